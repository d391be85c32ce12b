// The findings of a new report: each chosen exam measured through the Axial or Tangencial
// plug-in's Visualizar, and the boxes' opening texts (FindingsText.h) with those values.
#pragma once

#include "FindingsText.h"
#include "ReportFile.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace orvia {

namespace records {
class TDMPrincipal;
}

namespace reports {

inline const QString kNoExamEntry = QStringLiteral("Nenhum");
inline const QString kEmptyEntryMessage = QStringLiteral(
    "Por favor, verifique se umas das caixas está vazia. Se não desejar um dos olhos, escolha a opção \"Nenhum\".");
inline const QString kMapNotProcessedMessage1 = QStringLiteral("Não foi possível processar o mapa selecionado. 1");

// One exam of the explorer's list: its caption ("OD - 05/11/2004 10:32:07") and code.
struct ExamListItem {
    QString caption;
    int code = 0;
};

struct FindingsSettings {
    std::string examsDir;  // EXAMES
    QString mapDir;        // DIRMAPAS
    double correctionFactor = 0.0;
    QWidget *host = nullptr;  // the window handle handed to the plug-in, and the messages' parent
};

struct Findings {
    enum Outcome {
        Written,  // the boxes hold the texts
        Stopped,  // an exam or its files were missing: the boxes stay empty, the editor opens
        Refused,  // nothing chosen or an exam file did not read: the editor is not shown
    };
    Outcome outcome = Refused;
    BoxTexts boxes;                   // CE, OD, OS, CO (CM stays empty)
    bool rightEnabled = true;         // false when the right eye is "Nenhum"
    bool leftEnabled = true;
    int rightExam = -1, leftExam = -1;        // codes of the measured exams
    QString rightDescription, leftDescription;  // the entries, for printing
};

// Generates the findings for the right-eye and left-eye entries (captions of `items` or
// "Nenhum"; an empty entry is refused with its message).
Findings GenerateFindings(records::TDMPrincipal &data, const FindingsSettings &settings,
                          const std::vector<ExamListItem> &items, const QString &rightEntry, const QString &leftEntry,
                          MapKind kind);

}  // namespace reports
}  // namespace orvia

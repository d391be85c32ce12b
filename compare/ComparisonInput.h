// What a comparison module is handed by ProcessaMapas, copied into its own store before
// anything else, and the texts its windows and pages share.
#pragma once

#include "Difference.h"
#include "MapTypes.h"
#include "orvia_abi.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvia::compare {

inline constexpr int kMaxComparedExams = 4;
inline const QString kTooFewExamsMessage = QStringLiteral("Número insuficiente de exames para gerar o mapa desejado");
inline const QString kTooManyExamsMessage = QStringLiteral("São aceitos no máximo quatro exames neste mapa.");
inline const QString kNoDifferenceMessage =
    QStringLiteral("Não há anéis válidos comuns aos dois exames: não há diferença a mostrar.");

struct ComparisonInput {
    std::vector<ExamGrids> exams;
    std::vector<PupilBox> pupils;
    std::vector<QStringList> headers;  // seven PatientHeader lines each (fewer when not given)
    QStringList choice;                // the wizard's ChoiceList
    int model = 0;                     // device model code, truncated
    double mmPerPixel = 0.0;           // CorrectionFactor
    QString programDirectory;

    bool tangential() const { return !choice.isEmpty() && choice.first() == QStringLiteral("Tangencial"); }
    QString mapType() const { return choice.isEmpty() ? QString() : choice.first(); }
    // Header line `line` of exam `exam`, empty when there is none.
    QString header(int exam, int line) const;
    // Exam `exam`'s date and time joined by "-".
    QString dateTime(int exam) const;
};

// The message when `count` exams do not fit a view of `needed` (to 4) exams; empty when they do.
QString CountProblem(int count, int needed, int most = kMaxComparedExams);

// Copies `count` exams of the interface arrays (null arrays give zeros, a null header stream
// an empty header). The caller has checked `count`.
ComparisonInput CopyComparisonInput(OrviaStream *const *headers, const OrviaMeridianGrid *mGrids,
                                    const OrviaMeridianCounts *counts, const OrviaMeridianGrid *dGrids,
                                    const OrviaPupilBox *pupils, int32_t count, OrviaStream *choice,
                                    const OrviaDeviceParams *params);

// "ELMIR ", "ORVIA ", "VIRTA " or "SANDOR " (the trailing blank included); empty otherwise.
QString DeviceModelName(int model);

// Keratometry lines: steep and flat "43.25 (7.80) @ 90º" (`beforeRadius` goes before the
// parenthesis, `afterRadius` after it), the difference "1.25 (0.23)" or only "1.25".
QString SteepLine(const maps::KeratometryReading &k, const QString &beforeRadius = QStringLiteral(" "),
                  const QString &afterRadius = QString());
QString FlatLine(const maps::KeratometryReading &k, const QString &beforeRadius = QStringLiteral(" "),
                 const QString &afterRadius = QString());
QString DifferenceLine(const maps::KeratometryReading &k, bool withRadius);

}  // namespace orvia::compare

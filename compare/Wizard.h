// The exam-selection wizard of the comparison modules (TfrmWizard): the operator picks the
// exams to compare and the kind of map; each module has its own lists and rules.
#pragma once

#include "orvia_abi.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orvia::compare {

enum class ComparisonKind { Diferencial, Duplo, Mosaico };

// Base name of the module's help page in "ajuda".
QString HelpPageOf(ComparisonKind kind);

inline const QString kNoLaterExamMessage = QStringLiteral(
    "Não há exames com data posterior ao selecionado para pré-operatório.\n"
    "Não há como selecionar o mapa pós-operatório.");
inline const QString kTwoExamsNeededMessage = QStringLiteral("É necessário a escolha dos dois exames.");
inline const QString kTooFewLaterExamsMessage = QStringLiteral(
    "Não há exames suficientes com data posterior ao selecionado para pré-operatório\n"
    "para gerao o Mosaico");
inline const QString kRepeatedExamsMessage = QStringLiteral("Há exames repetidos para os mapas Pré, Pós e Acompanhamentos.");
inline const QString kRepeatedFollowUpsMessage = QStringLiteral("Há exames repetidos para os mapas de Acompanhamento.");

class TfrmWizard : public QDialog {
    Q_OBJECT
public:
    // `examList` as the host sends it (Diferencial's lines with their kind letter first).
    TfrmWizard(ComparisonKind kind, const QStringList &examList, int deviceModel, QWidget *parent = nullptr);

    ComparisonKind kind() const { return kind_; }
    // Set only when "&Processar" built the two lists.
    bool confirmed() const { return confirmed_; }
    const QStringList &selectionList() const { return selection_; }
    const QStringList &choiceList() const { return choice_; }

    // Diferencial and Duplo: first and second exam. Mosaico: the five lists.
    QComboBox *cmbPri = nullptr;
    QComboBox *cmbSeg = nullptr;
    QLabel *Label4 = nullptr;  // "Pós-Operatório:" (Diferencial)
    QComboBox *cmbPre = nullptr;
    QComboBox *cmbPos = nullptr;
    QComboBox *cmbAcomp1 = nullptr;
    QComboBox *cmbAcomp2 = nullptr;
    QComboBox *cmbCicat = nullptr;
    QLabel *lblpos = nullptr;
    QLabel *lblac1 = nullptr;
    QLabel *lblac2 = nullptr;
    QLabel *lblcat = nullptr;
    QRadioButton *rbAxial = nullptr;       // "Tipo de Mapa"
    QRadioButton *rbTangencial = nullptr;
    QRadioButton *rbAbsoluta = nullptr;    // "Escala" (Duplo)
    QRadioButton *rbRelativa = nullptr;
    QPushButton *btnProcessar = nullptr;
    QPushButton *btnCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QComboBox *AddList(QGridLayout *grid, int row, const QString &caption, QLabel **label = nullptr);
    QString MapType() const;
    void Fill(QComboBox *list, const QStringList &items);

    void cmbPriChange(int index);
    void cmbPreChange(int index);
    void cmbPosChange(int index);
    void cmbAcomp1Change(int index);
    void cmbAcomp2Change(int index);
    void ProcessarClick();
    void Finish(bool confirmed);

    ComparisonKind kind_;
    QStringList entries_;  // without kind letters
    int deviceModel_;
    bool confirmed_ = false;
    QStringList selection_;
    QStringList choice_;
};

// The Wizard entry point of a comparison module: shows the wizard modally, owned by the host
// window; on confirmation writes the SelectionList into `selection` from position 0 and the
// ChoiceList into `choice` at its position, and returns 1; otherwise writes nothing and
// returns 0 (-1 on an unexpected failure).
int32_t RunWizard(ComparisonKind kind, void *hostWindow, OrviaStream *examList, OrviaStream *selection,
                  OrviaStream *choice, int32_t deviceModel);

}  // namespace orvia::compare

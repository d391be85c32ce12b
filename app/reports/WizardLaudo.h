// The report wizard of the explorer's selected patient: a new report on chosen exams, a stored
// report opened read-only, or a stored report deleted with its file.
#pragma once

#include "Findings.h"
#include "ReportSettings.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orvia {

namespace records {
class TDMPrincipal;
}

namespace reports {

class TfrmLaudo;

inline const QString kChooseReportToOpenMessage = QStringLiteral("Por favor, selecione um laudo para ser aberto.");
inline const QString kChooseReportToDeleteMessage = QStringLiteral("Por favor, selecione um laudo para ser excluído.");

// "Laudo " + code + " - " + date + " " + time.
QString ReportEntry(int code, const QString &date, const QString &time);
// The code of a report entry: the characters from the seventh up to the blank before " - ";
// 0 when there is none.
int ReportEntryCode(const QString &entry);

class TfrmWizLaudo : public QDialog {
    Q_OBJECT
public:
    // `items` are the explorer's list of the patient's exams.
    TfrmWizLaudo(ReportSettings settings, records::TDMPrincipal &data, int patient, QString patientName,
                 std::vector<ExamListItem> items, QWidget *parent = nullptr);
    ~TfrmWizLaudo() override;

    enum Mode { kNew = 0, kOpen = 1, kDelete = 2 };
    void SetMode(Mode mode);
    // "&OK": runs the chosen mode.
    void Ok();

    QRadioButton *rbNovo() const { return rbNovo_; }
    QRadioButton *rbAbrir() const { return rbAbrir_; }
    QRadioButton *rbExcluir() const { return rbExcluir_; }
    QComboBox *cbOD() const { return cbOD_; }
    QComboBox *cbOS() const { return cbOS_; }
    QLabel *lblOD() const { return lblOD_; }
    QLabel *lblOS() const { return lblOS_; }
    QComboBox *cbAbrir() const { return cbAbrir_; }
    QComboBox *cbExcluir() const { return cbExcluir_; }
    QRadioButton *rbAxial() const { return rbAxial_; }
    QRadioButton *rbTangencial() const { return rbTangencial_; }
    QPushButton *btnOK() const { return btnOK_; }
    QPushButton *btnCancelar() const { return btnCancelar_; }

    // Called with the editor just before it is shown (tests drive it from here); the editor
    // is shown modally after.
    void SetEditorHook(std::function<void(TfrmLaudo &)> hook) { editorHook_ = std::move(hook); }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void FillReportLists();
    void RunEditor(TfrmLaudo &editor);
    void Delete();

    ReportSettings settings_;
    records::TDMPrincipal &data_;
    int patient_;
    QString patientName_;
    std::vector<ExamListItem> items_;
    QRadioButton *rbNovo_ = nullptr;
    QRadioButton *rbAbrir_ = nullptr;
    QRadioButton *rbExcluir_ = nullptr;
    QLabel *lblOD_ = nullptr;
    QLabel *lblOS_ = nullptr;
    QComboBox *cbOD_ = nullptr;
    QComboBox *cbOS_ = nullptr;
    QComboBox *cbAbrir_ = nullptr;
    QComboBox *cbExcluir_ = nullptr;
    QRadioButton *rbAxial_ = nullptr;
    QRadioButton *rbTangencial_ = nullptr;
    QPushButton *btnOK_ = nullptr;
    QPushButton *btnCancelar_ = nullptr;
    std::function<void(TfrmLaudo &)> editorHook_;
};

}  // namespace reports
}  // namespace orvia

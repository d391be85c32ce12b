// The report editor: five boxes (exam conditions, right eye, left eye, conclusion, comments),
// the first four with numbered slots filled by double-clicking a standard text of the tree,
// saved as a row of the reports table and a report file; or a stored report shown read-only.
// Printing and preview work in both.
#pragma once

#include "Findings.h"
#include "LauRelat.h"
#include "ReportFile.h"
#include "ReportSettings.h"

#include <QDialog>
#include <QDateTime>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvia {

namespace records {
class TDMPrincipal;
}

namespace reports {

inline const QString kReportSavedMessage = QStringLiteral("Laudo gravado com sucesso.");
inline const QString kReportNotSavedMessage = QStringLiteral("Não foi possível gravar o arquivo de laudo.");
inline const QString kDeletedExamMessage = QStringLiteral("Este laudo possui dados de exames já excluídos!");
inline const QString kReportFileMissingMessage = QStringLiteral("Arquivo de laudo não encontrado.");
inline const QString kNoTextsCaption = QStringLiteral("Textos Padrão");

// Data roles of the tree's text nodes.
inline constexpr int kTextCodeRole = Qt::UserRole;      // the standard text's Codigo
inline constexpr int kTextRole = Qt::UserRole + 1;      // its Texto (empty for "Em Branco")

// How many slots of a box are coloured.
inline constexpr int kColouredSlots = 18;

class TfrmLaudo : public QDialog {
    Q_OBJECT
public:
    TfrmLaudo(ReportSettings settings, records::TDMPrincipal &data, int patient, QWidget *parent = nullptr);
    ~TfrmLaudo() override;

    void SetPatientName(const QString &name);
    void SetMapKind(MapKind kind) { mapKind_ = kind; }
    void ClearTree();

    // A new report: the findings for the two entries, in the boxes. False when the generation
    // refused (the editor is then not to be shown).
    bool Generate(const std::vector<ExamListItem> &items, const QString &rightEntry, const QString &leftEntry);

    // A stored report, read-only: false (after its message) when its file is missing.
    void SetReadOnly();
    bool OpenReport(int code);

    // Box activation (a mouse press in a box), tree node selection and double click.
    void ActivateBox(Box box);
    void SelectNode(QTreeWidgetItem *node);
    void FillFromNode(QTreeWidgetItem *node);
    // "Salvar Laudo"; true when the report was stored.
    bool Salvar();
    void Imprimir();
    void Visualizar();

    // What the printed report shows now.
    PrintedReport Printed() const;
    // The finished texts of the five boxes.
    BoxTexts FinishedTexts() const;

    QTextEdit *box(Box box) const { return boxes_[static_cast<std::size_t>(box)]; }
    QLabel *boxCaption(Box box) const { return captions_[static_cast<std::size_t>(box)]; }
    QTreeWidget *trwTextos() const { return trwTextos_; }
    QLabel *lblTextos() const { return lblTextos_; }
    QLabel *lblPaciente() const { return lblPaciente_; }
    QCheckBox *chkAmbos() const { return chkAmbos_; }
    QPushButton *btnImprimir() const { return btnImprimir_; }
    QPushButton *btnVisualizar() const { return btnVisualizar_; }
    QPushButton *btnSalvar() const { return btnSalvar_; }
    QPushButton *btnFechar() const { return btnFechar_; }
    QToolButton *btnAjuda() const { return btnAjuda_; }
    int activeBox() const { return active_; }
    int savedReport() const { return report_; }
    int rightExam() const { return rightExam_; }
    int leftExam() const { return leftExam_; }
    const QString &rightDescription() const { return rightDescription_; }
    const QString &leftDescription() const { return leftDescription_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTree();
    // The slot the tree's selection belongs to, 0 when none.
    int SelectedSlot() const;
    void Recolour(int box, int selectedSlot);
    void SetBoxText(int box, const QString &text);
    void CloseTables();

    ReportSettings settings_;
    records::TDMPrincipal &data_;
    int patient_;
    MapKind mapKind_ = MapKind::Axial;
    std::array<QTextEdit *, kBoxCount> boxes_{};
    std::array<QLabel *, kBoxCount> captions_{};
    QTreeWidget *trwTextos_ = nullptr;
    QLabel *lblTextos_ = nullptr;
    QLabel *lblPaciente_ = nullptr;
    QCheckBox *chkAmbos_ = nullptr;
    QPushButton *btnImprimir_ = nullptr;
    QPushButton *btnVisualizar_ = nullptr;
    QPushButton *btnSalvar_ = nullptr;
    QPushButton *btnFechar_ = nullptr;
    QToolButton *btnAjuda_ = nullptr;
    int active_ = -1;  // CE, OD, OS or CO; -1 before any press
    bool readOnly_ = false;
    int report_ = 0;   // the stored report's code, 0 while unsaved
    QDateTime issued_;  // its date and time
    int rightExam_ = -1, leftExam_ = -1;
    QString rightDescription_, leftDescription_;
    bool tablesClosed_ = false;
};

}  // namespace reports
}  // namespace orvia

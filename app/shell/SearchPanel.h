// The explorer's search panel "Localizar Paciente": a patient by its whole name, part of its
// name or part of its RG, or an exam by part of its diagnosis; a picked result is handed to
// the explorer, which shows it in its tree.
#pragma once

#include "PatientSearch.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTableView;

namespace orvia {

namespace records {
class ExamResultsModel;
class PatientResultsModel;
class PatientsByNameModel;
}  // namespace records

inline const QString kEmptySearchMessage = QStringLiteral("Campo de busca vazio");
inline const QString kPickPatientMessage = QStringLiteral(
    "Por favor, selecione um paciente na listagem do resultado da busca para poder exibí-lo.");

// A result picked in the panel: the caption of its tree node (the patient's name, or the
// exam's "OD - dd/mm/yyyy hh:mm:ss"), its physician and patient, and the exam (0 for patients).
struct SearchPick {
    QString caption;
    int physician = 0;
    int patient = 0;
    int exam = 0;
};

class TPatientSearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPatientSearchPanel(records::TDMPrincipal &data, QWidget *parent = nullptr);
    ~TPatientSearchPanel() override;

    // Opens the panel: the tip box ticked (and the tip window shown) when `showTips`, the
    // text cleared, mode 0 with the grid of all patients by name.
    void Open(bool showTips);
    // Whether the operator asks for the tip next time ("Mostrar aviso ...").
    bool tipsWanted() const;

    int mode() const { return mode_; }
    void SetMode(int mode);
    void Localizar();
    // "Ver Paciente" / "Ver Exame".
    void Ver();
    bool picked() const { return picked_; }
    const SearchPick &pick() const { return pick_; }

    QRadioButton *modeButton(int mode) const;
    QLineEdit *edtFind() const { return edtFind_; }
    QPushButton *btnLocPac() const { return btnLocPac_; }
    QPushButton *btnLocTreeNode() const { return btnLocTreeNode_; }
    QTableView *dbGridPacLoc() const { return dbGridPacLoc_; }
    QTableView *sgPacLoc() const { return sgPacLoc_; }
    QCheckBox *cbDicas() const { return cbDicas_; }

    // A click on a row of the patients grid or of the exams grid: picks that result. A row
    // whose record is gone since the search picks nothing.
    void PickPatientRow(int row);
    void PickExamRow(int row);
    // The patient of the patients grid's highlighted row (modes 0 to 2): what "Excluir
    // Paciente" and "Alterar Paciente" act on while the panel is shown. Nothing when no row is
    // highlighted, in mode 3, or when its record is gone.
    std::optional<SearchPick> highlightedPatient() const;

signals:
    // The mode changed: the explorer enables its patient buttons for it.
    void modeChanged(int mode);
    // A patient (mode 0 to 2) was picked: the explorer makes it its current patient.
    void patientPicked(const SearchPick &pick);
    // The highlighted row of the patients grid moved (a click, the keys, "Localizar" in mode
    // 0, a new grid): the explorer makes its patient the current one.
    void patientHighlighted(const SearchPick &pick);
    // Show this result in the tree ("Ver", or a double click).
    void showRequested(const SearchPick &pick);

private:
    void ShowPatientGrid(QAbstractItemModel *model);
    std::optional<SearchPick> PatientAt(int row) const;
    void HighlightChanged();
    // The pick of an exams grid row; nothing for a row outside the grid or gone.
    std::optional<SearchPick> ExamPick(int row) const;
    void ExamDoubleClicked(int row);

    records::TDMPrincipal &data_;
    int mode_ = 0;
    bool picked_ = false;
    SearchPick pick_;
    int examRow_ = 0;  // the remembered row of the exams grid
    // The grids' models: all patients by name (mode 0), the found patients (modes 1 and 2)
    // and the found exams (mode 3); the two result models read their rows a page at a time.
    std::unique_ptr<records::PatientsByNameModel> byName_;
    std::unique_ptr<records::PatientResultsModel> found_;
    std::unique_ptr<records::ExamResultsModel> exams_;

    std::vector<QRadioButton *> modes_;
    QLineEdit *edtFind_ = nullptr;
    QPushButton *btnLocPac_ = nullptr;
    QPushButton *btnLocTreeNode_ = nullptr;
    QTableView *dbGridPacLoc_ = nullptr;
    QTableView *sgPacLoc_ = nullptr;
    QCheckBox *cbDicas_ = nullptr;
};

}  // namespace orvia

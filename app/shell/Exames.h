// The exam explorer: physicians, their patients and the patients' exams in a lazy tree, the
// content of the selected level in a list, the selected exam's information with its map
// thumbnail, and the toolbars that open maps, delete patients and exams. A second tab holds
// the fixed tree of the example exams.
#pragma once

#include "AppConfig.h"
#include "MapOpeners.h"
#include "MapScan.h"
#include "SearchPanel.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvia {

namespace records {
class TDMPrincipal;
}
class IniFile;
class TExamPacsSending;

inline const QString kSelectPhysicianMessage = QStringLiteral("Selecione o médico responsável");
inline const QString kNodeNotFoundMessage = QStringLiteral("Nó não encontrado");
inline const QString kSelectExamToExportMessage = QStringLiteral("Por favor, selecione o exame que deseja exportar.");
inline const QString kNoExamForReportMessage = QStringLiteral("Não há exames para gerar laudo!");
inline const QString kSelectExamMessage =
    QStringLiteral("Por favor, selecione um exame para que o mapa possa ser exibido.");
inline const QString kTooFewExamsMessage =
    QStringLiteral("Não há número suficiente de exames para gerar o mapa desejado.");

// Icons of the content list.
enum ExplorerIcon { kIconPatient = 0, kIconExam = 1, kIconOtherExam = 3 };

// What the tree nodes and list items carry: the physician's, patient's or exam's code and,
// for exams, the kind ("T" or "O").
struct TInfoNode {
    int code = 0;
    QString kind;
};

// The first patient code the tree lists: 0 for at most 600 patients, else the code of the
// patient 600 places before the last in key order (the 601 most recent patients are listed).
int FirstListedPatientCode(records::TDMPrincipal &data);

class TfrmExames : public QDialog {
    Q_OBJECT
public:
    // `scan` gives the map toolbar's buttons.
    TfrmExames(const QString &programDir, const AppConfig &config, records::TDMPrincipal &data,
               const MapScanResult &scan, QWidget *parent = nullptr);
    ~TfrmExames() override;

    // The configuration file open for the whole run, where the search's tip setting lives.
    void SetConfigFile(IniFile *file) { configFile_ = file; }

    // The controls and state, for the windows that work with the explorer and for tests.
    QTreeWidget *trwExplorar() const { return trwExplorar_; }
    QTreeWidget *trwExplorar2() const { return trwExplorar2_; }
    QListWidget *lswPrincipal() const { return lswPrincipal_; }
    QTabWidget *pcExames() const { return pcExames_; }
    QToolButton *button(const QString &objectName) const;  // any tool button by its name
    QToolBar *tlbPaciente() const { return tlbPaciente_; }
    QToolBar *tlbExame() const { return tlbExame_; }
    QToolBar *mapToolBar() const { return tlbMapas_; }
    QWidget *pnlInfoExame() const { return pnlInfoExame_; }
    QLabel *pnlPrincipalAtual() const { return pnlPrincipalAtual_; }
    QLabel *lblNomeExame() const { return lblNomeExame_; }
    QLabel *lblData() const { return lblData_; }
    QLabel *lblHora() const { return lblHora_; }
    QLabel *lblNomeMedico() const { return lblNomeMedico_; }
    QPlainTextEdit *dbDiag() const { return dbDiag_; }
    QPlainTextEdit *dbObs() const { return dbObs_; }
    int shownExam() const { return shownExam_; }
    QPushButton *saveDiagButton() const { return saveDiag_; }
    QPushButton *saveObsButton() const { return saveObs_; }
    QLabel *imgVisualizar() const { return imgVisualizar_; }
    QCheckBox *chkAutomatico() const { return chkAutomatico_; }
    QPushButton *closeButton() const { return btnFechar_; }
    TPatientSearchPanel *pnlFindPac() const { return pnlFindPac_; }

    bool examplesMode() const { return examplesMode_; }
    int currentPhysician() const { return currentPhysician_; }
    int currentPatient() const { return currentPatient_; }
    const QString &currentPatientName() const { return currentPatientName_; }
    int firstListedPatient() const { return firstListedPatient_; }
    const QString &selectedCaption() const { return selectedCaption_; }
    MapOpeners &openers() { return *openers_; }

    static TInfoNode InfoOf(const QTreeWidgetItem *node);
    static TInfoNode InfoOf(const QListWidgetItem *item);
    static int Level(const QTreeWidgetItem *node);
    // The node's position among all nodes of its tree, top to bottom, collapsed ones counted.
    static int AbsoluteIndex(const QTreeWidgetItem *node);
    static QTreeWidgetItem *NodeAt(QTreeWidget *tree, int absoluteIndex);

    // Actions of the toolbars, as their buttons run them.
    void UmNivelAcima();
    // F5: the tree and the list read again from the tables at the level shown (another
    // workstation may have added, changed or deleted rows), the same node current when it is
    // still there.
    void Atualizar();
    void NovoPaciente();
    void AlterarPaciente();
    void Exportador();
    // "Exportar DICOM": the selected exam's DICOM objects (ExportDicom.h).
    void ExportarDicom();
    // "Enviar ao PACS": the selected exam's DICOM objects sent to the PACS (ExplorerPacs.h).
    void EnviarPacs();
    void NovoExame();
    // The search toggle pressed (opens the panel) or raised by the operator (closes it).
    void ToggleSearch(bool open);
    // Shows a result of the search in the tree: its patient, or its exam.
    void ShowSearchResult(const SearchPick &pick);
    // Rebuilds the tree for the current physician and patient and selects the node whose
    // caption equals `caption` ignoring case; false (and "Nó não encontrado") when none does.
    // `exam`: the caption is an exam's, among the current patient's exams.
    bool SelectNodeByCaption(const QString &caption, bool exam, bool reportMissing = true);
    // The registered patient of this name (ignoring case), shown as a search result; false when
    // there is none. Used when a new patient's name is already registered.
    bool ShowRegisteredPatient(const QString &name);
    void ExcluirPaciente();
    void ExcluirExame();
    void Laudo();
    void OpenMapButton(const MapButton &button);
    // Sort orders: "Criação" (true) or "Alfabética" (false).
    void SetCreationOrder(bool creation);
    // A double click on a list item.
    void ListDoubleClicked(QListWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    QWidget *CreateLeftPanel();
    QWidget *CreateInfoPanel();
    void CreateMapButtons(const MapScanResult &scan);
    // Captions beside the map pictures while the row of buttons fits the toolbar's width, the
    // pictures alone (the hint names the map) when it does not, so no map hides behind "»".
    void FitMapButtons();
    void Prepare();

    void TreeChanged(QTreeWidgetItem *node);
    void ShowPhysicianLevel(int physician);
    void ShowPatientLevel(int patient);
    void ShowExamLevel(QTreeWidgetItem *node);
    // Rebuilds the tree: the physicians and, under the current physician, the listed patients;
    // under the current patient (when `patient` is not 0) its exams, which also fill the list.
    void RebuildTree(int patient);
    QTreeWidgetItem *PhysicianNode(int code) const;
    QTreeWidgetItem *ChildWithCode(QTreeWidgetItem *parent, int code) const;
    void FillListWithChildren(QTreeWidgetItem *node, int icon);
    void AddListItem(const QString &caption, const TInfoNode &info, int icon);
    void SelectNode(QTreeWidget *tree, QTreeWidgetItem *node);

    void ListSelectionChanged();
    void ShowExamInformation(const TInfoNode &info);
    void DrawThumbnail();
    void ClearThumbnail();
    // Makes exam `code` and its patient the current rows; false when the exam is gone.
    bool LocateExam(int code);
    bool LocatePatient(int code);
    // Stores the memos typed into the exam the panel shows (by its code, wherever the tables
    // stand); `always` stores them even when untouched (the save buttons).
    void StoreMemos(bool always = false);
    void SaveMemo();
    // Puts the tables back on the exam the panel shows, after something else moved them.
    void RelocateShownExam();
    // The patient "Excluir Paciente" and "Alterar Paciente" act on: the search grid's
    // highlighted patient while the search panel is shown, else the selected list item's
    // patient (or the exam item's), else the patient picked last; 0 when there is none.
    int ActingPatient() const;
    void MakeCurrentPatient(const SearchPick &pick);

    void TabChanged(int index);
    void BuildExamplesTree();
    void ExamplesTreeChanged(QTreeWidgetItem *node);
    void SetPatientButtonsEnabled(bool enabled);
    void SearchModeChanged(int mode);
    void HideSearchPanel();
    void UpdateItemButtons();
    void ShowToolbars(bool patientBar, bool examBar, bool infoPanel);

    QString programDir_;
    const AppConfig &config_;
    records::TDMPrincipal &data_;
    std::unique_ptr<MapOpeners> openers_;
    std::vector<MapButton> mapButtons_;

    bool examplesMode_ = false;
    bool guard_ = false;
    bool fillingMemos_ = false;
    int shownExam_ = 0;      // the exam whose data the information panel shows
    bool diagTyped_ = false;  // the memos hold text not yet stored into shownExam_
    bool obsTyped_ = false;
    int currentPhysician_ = 0;
    int currentPatient_ = 0;
    QString currentPatientName_;
    int firstListedPatient_ = 0;
    QString selectedCaption_;

    QToolButton *tbOrdemCriacao_ = nullptr;
    QToolButton *tbOrdemAlfa_ = nullptr;
    QTabWidget *pcExames_ = nullptr;
    QTreeWidget *trwExplorar_ = nullptr;
    QTreeWidget *trwExplorar2_ = nullptr;
    QPushButton *btnAjuda_ = nullptr;
    QPushButton *btnFechar_ = nullptr;
    QLabel *pnlPrincipalAtual_ = nullptr;
    QToolBar *tlbPaciente_ = nullptr;
    QToolBar *tlbExame_ = nullptr;
    QToolBar *tlbMulti_ = nullptr;
    QToolBar *tlbMapas_ = nullptr;
    QScrollArea *mapScroller_ = nullptr;
    int mapButtonsWithCaptions_ = 0;  // the width the map buttons take with their captions
    QListWidget *lswPrincipal_ = nullptr;
    QWidget *pnlInfoExame_ = nullptr;
    TPatientSearchPanel *pnlFindPac_ = nullptr;
    IniFile *configFile_ = nullptr;
    bool searchMark_ = false;  // the current patient was reached through the search
    QLabel *lblNomeExame_ = nullptr;
    QLabel *lblData_ = nullptr;
    QLabel *lblHora_ = nullptr;
    QLabel *lblNomeMedico_ = nullptr;
    QPlainTextEdit *dbDiag_ = nullptr;
    QPlainTextEdit *dbObs_ = nullptr;
    QPushButton *saveDiag_ = nullptr;
    QPushButton *saveObs_ = nullptr;
    QLabel *imgVisualizar_ = nullptr;
    QCheckBox *chkAutomatico_ = nullptr;
    TExamPacsSending *pacsSending_ = nullptr;
};

}  // namespace orvia

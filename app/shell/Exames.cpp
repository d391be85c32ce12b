/*
 * Runs the explorer window: a navigation panel with two trees (physicians, their patients and the
 * patients' exams on one tab; fixed example categories on the other) beside a content list,
 * toolbars, a patient search panel and an information panel for the selected exam. A change of
 * tree node goes through TreeChanged to one of the Show*Level methods, which rebuild the tree from
 * the database with RebuildTree and refill the list. Selecting a list item locates its row and
 * fills the information panel. The guard_ flag makes the tree handlers ignore changes the code
 * itself causes, and examplesMode_ switches every action to the examples tab. Typed memo text is
 * kept per shown exam and stored by StoreMemos before any other action runs.
 */
#include "Exames.h"

#include "DataModule.h"
#include "Desktop.h"
#include "CadastroPacientes.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "ExamFiles.h"
#include "ExamStore.h"
#include "ExplorerArt.h"
#include "ExplorerPacs.h"
#include "ExportDicom.h"
#include "ExportExam.h"
#include "IniFile.h"
#include "NovoExame.h"
#include "ProcessFormats.h"
#include "WizardLaudo.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <filesystem>

namespace orvia {

namespace {

// Roles kept on tree nodes and list items: the row code (of a physician, patient or exam), and the
// exam kind, which is empty for physicians, patients and the example nodes.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kExamItemRole = Qt::UserRole + 2;  // list items: true for exams and examples
// Used as the OFFSET in FirstListedPatientCode. With codes 1 to 1000 the query returns 400, and
// the tree then lists codes 400 to 1000, which is 601 patients. The cut is counted over all
// patients, not per physician.
constexpr int kListedPatients = 600;             // patients before the last one that the tree lists
constexpr int kToolIconSize = 24;
constexpr int kListIconSize = 40;

// The captions pnlPrincipalAtual_ shows for the physician level, the patient level and the
// examples tab.
const QString kPatientsCaption = QStringLiteral("Painel de Conteúdo: Pacientes");
const QString kExamsCaption = QStringLiteral("Painel de Conteúdo: Exames");
const QString kExamplesCaption = QStringLiteral("Painel de Conteúdo: Exemplos");

// Tree nodes sort by caption ignoring case while the tree is sorted.
class ExplorerNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Called by QTreeWidget only while sorting is enabled. With sorting off (creation order) the
    // nodes keep the order in which RebuildTree's queries add them, which is by code.
    bool operator<(const QTreeWidgetItem &other) const override {
        return QString::compare(text(0), other.text(0), Qt::CaseInsensitive) < 0;
    }
};

// The node carries its caption in column 0 and its code and kind in the roles. The caller adds it
// to a tree or to a parent node, which then owns it.
QTreeWidgetItem *NewNode(const QString &caption, const TInfoNode &info) {
    auto *node = new ExplorerNode(QStringList{caption});
    node->setData(0, kCodeRole, info.code);
    node->setData(0, kKindRole, info.kind);
    return node;
}

// Runs `sql` with its values bound; a failure is a database error with the engine's text.
QSqlQuery Run(records::TDMPrincipal &data, const QString &sql, const QVariantList &values) {
    // Forward-only, because callers read each result once with next(). The values are bound in
    // order to the '?' marks, and a failure to prepare or to run throws with the engine's text.
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw records::DatabaseError(query.lastError().text());
    for (const QVariant &value : values) query.addBindValue(value);
    if (!query.exec()) throw records::DatabaseError(query.lastError().text());
    return query;
}

// Only "O" marks the second kind; anything else is held as "T".
QString ExamKind(const QString &stored) { return stored == QLatin1String("O") ? stored : QStringLiteral("T"); }

// "OD - 31/12/2004 10:00:00": eye, date and time of the stored texts.
QString StoredExamCaption(const QString &eye, const QString &storedDate, const QString &storedTime) {
    // The stored date is read as "yyyy-MM-dd" and the time with kTimeFormat. A text that does not
    // parse gives an invalid date or time to ExamCaption.
    return ExamCaption(eye, QDate::fromString(storedDate, QStringLiteral("yyyy-MM-dd")),
                       QTime::fromString(storedTime, kTimeFormat));
}

// The placeholder has the same 120x90 size that DrawThumbnail scales pictures to.
QPixmap BlackThumbnail() {
    QPixmap black(120, 90);
    black.fill(Qt::black);
    return black;
}

}  // namespace

// With codes in descending order, OFFSET 600 skips the 600 newest patients and returns the next
// code. RebuildTree lists only codes at or above it, and 0 lets every code through.
int FirstListedPatientCode(records::TDMPrincipal &data) {
    // The OFFSET query finds nothing when there are at most 600 patients.
    QSqlQuery query = Run(data, QStringLiteral("SELECT \"Codigo\" FROM \"Pacientes\".\"Pacientes\" ORDER BY \"Codigo\" DESC LIMIT 1 OFFSET ?"),
                          {kListedPatients});
    return query.next() ? query.value(0).toInt() : 0;
}

// The constructor builds the map openers from the configured folders and device parameters, then
// the controls and the map buttons. It reads no rows: that happens in Prepare, each time the
// dialog is shown. The window has no frame and is deleted when it closes.
TfrmExames::TfrmExames(const QString &programDir, const AppConfig &config, records::TDMPrincipal &data,
                       const MapScanResult &scan, QWidget *parent)
    : QDialog(parent), programDir_(programDir), config_(config), data_(data) {
    setObjectName(QStringLiteral("frmExames"));
    setWindowTitle(QStringLiteral("Navegador do ELMIR"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    OpenerSettings settings;
    settings.mapDir = QString::fromStdString(config.mapDir);
    settings.examsDir = QString::fromStdString(config.examsDir);
    settings.examplesDir = QString::fromStdString(config.examplesDir);
    settings.device = config.deviceParams;
    settings.host = this;
    openers_ = std::make_unique<MapOpeners>(settings, data_);
    CreateControls();
    CreateMapButtons(scan);
}

TfrmExames::~TfrmExames() = default;

// ---------------------------------------------------------------------------------------------
// Controls

void TfrmExames::CreateControls() {
    // The style sheet selects widgets by object name, so the names given below to
    // pnlPrincipalAtual, pnlInfoExame and lblNomeExame must stay as they are.
    setStyleSheet(QStringLiteral(
        "#pnlPrincipalAtual { background: #243B55; color: white; font-weight: bold; padding: 6px 10px; }"
        "#pnlInfoExame { background: #F4F7FA; border-top: 1px solid #B8C4D0; }"
        "#lblNomeExame { font-size: 15px; font-weight: bold; color: #243B55; }"
        "QToolBar { border: none; spacing: 2px; }"));
    // Left: the navigation panel, 300 pixels wide. Right: everything else, which takes the
    // remaining width.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateLeftPanel());

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    pnlPrincipalAtual_ = new QLabel(kPatientsCaption, right);
    pnlPrincipalAtual_->setObjectName(QStringLiteral("pnlPrincipalAtual"));
    rightLayout->addWidget(pnlPrincipalAtual_);

    // Makes a flat tool button with its icon beside the caption, and uses the caption as the
    // tooltip too. Object names matter: button() looks the buttons up by them later.
    auto makeButton = [this](QToolBar *bar, const QString &name, const QString &caption, art::ExplorerPicture picture) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(caption);
        button->setIcon(art::ExplorerIcon(picture, kToolIconSize));
        button->setIconSize(QSize(kToolIconSize, kToolIconSize));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        bar->addWidget(button);
        return button;
    };

    // Patient toolbar. Editing and deleting start disabled; UpdateItemButtons enables them once a
    // list item is selected.
    tlbPaciente_ = new QToolBar(right);
    tlbPaciente_->setObjectName(QStringLiteral("tlbPaciente"));
    auto *up1 = makeButton(tlbPaciente_, QStringLiteral("ToolButton3"), QStringLiteral("Um nível acima"), art::ExplorerPicture::Up);
    auto *newPatient = makeButton(tlbPaciente_, QStringLiteral("tbtCadPaciente"), QStringLiteral("Novo Paciente"),
                                  art::ExplorerPicture::NewPatient);
    auto *editPatient = makeButton(tlbPaciente_, QStringLiteral("tbtAlterarPaciente"), QStringLiteral("Alterar Paciente"),
                                   art::ExplorerPicture::EditPatient);
    editPatient->setEnabled(false);
    auto *deletePatient = makeButton(tlbPaciente_, QStringLiteral("tbtExcluirPaciente"), QStringLiteral("Excluir Paciente"),
                                     art::ExplorerPicture::DeletePatient);
    deletePatient->setEnabled(false);
    auto *find = makeButton(tlbPaciente_, QStringLiteral("tbLocPacExam"), QStringLiteral("Localizar Paciente"),
                            art::ExplorerPicture::FindPatient);
    // Checkable, so each click passes the new checked state to ToggleSearch as `open`.
    find->setCheckable(true);
    rightLayout->addWidget(tlbPaciente_);

    // The exam toolbar and the map scroller share this wrapper. ShowToolbars shows and hides the
    // wrapper, which it finds through the "bar" property, so the maps come and go with the exam
    // toolbar.
    auto *examBar = new QWidget(right);
    auto *examBarLayout = new QHBoxLayout(examBar);
    examBarLayout->setContentsMargins(0, 0, 0, 0);
    examBarLayout->setSpacing(0);
    tlbExame_ = new QToolBar(examBar);
    tlbExame_->setObjectName(QStringLiteral("tlbExame"));
    auto *up2 = makeButton(tlbExame_, QStringLiteral("ToolButton1"), QStringLiteral("Um nível acima"), art::ExplorerPicture::Up);
    auto *newExam = makeButton(tlbExame_, QStringLiteral("ToolButton2"), QStringLiteral("Novo Exame"), art::ExplorerPicture::NewExam);
    auto *deleteExam = makeButton(tlbExame_, QStringLiteral("tbtExcluirExame"), QStringLiteral("Excluir Exame"),
                                  art::ExplorerPicture::DeleteExam);
    deleteExam->setEnabled(false);
    tlbExame_->addSeparator();
    // tlbMulti_ groups report and export inside the exam toolbar, so SetPatientButtonsEnabled can
    // switch both with one call.
    tlbMulti_ = new QToolBar(tlbExame_);
    tlbMulti_->setObjectName(QStringLiteral("tlbMulti"));
    auto *report = makeButton(tlbMulti_, QStringLiteral("ToolButton6"), QStringLiteral("Laudo"), art::ExplorerPicture::Report);
    report->setToolTip(QStringLiteral("Gerar Laudos"));
    auto *exporter =
        makeButton(tlbMulti_, QStringLiteral("tbExportador"), QStringLiteral("Exportador "), art::ExplorerPicture::Export);
    tlbExame_->addWidget(tlbMulti_);
    tlbExame_->addSeparator();
    examBarLayout->addWidget(tlbExame_);
    // The map toolbar is created without a parent; the scroll area takes it over in setWidget.
    tlbMapas_ = new QToolBar;
    tlbMapas_->setObjectName(QStringLiteral("tlbMapas"));
    mapScroller_ = new QScrollArea(examBar);
    mapScroller_->setObjectName(QStringLiteral("sbMapas"));
    mapScroller_->setWidget(tlbMapas_);
    mapScroller_->setWidgetResizable(true);
    mapScroller_->setFrameShape(QFrame::NoFrame);
    mapScroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mapScroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    examBarLayout->addWidget(mapScroller_, 1);
    // A resize of the scroller reaches eventFilter, which calls FitMapButtons to switch between
    // captions and icons only.
    mapScroller_->installEventFilter(this);
    // The map buttons scroll sideways within the height of the exam toolbar.
    mapScroller_->setFixedHeight(tlbExame_->sizeHint().height());
    // The wrapper gets the same fixed height as the exam toolbar, so the map row never grows
    // taller than it.
    examBar->setFixedHeight(tlbExame_->sizeHint().height());
    rightLayout->addWidget(examBar);
    tlbExame_->setProperty("bar", QVariant::fromValue<QWidget *>(examBar));

    // Icon view on a fixed 170x84 grid, with static placement and single selection. Items cannot
    // be edited; their codes and kinds live in the roles.
    lswPrincipal_ = new QListWidget(right);
    lswPrincipal_->setObjectName(QStringLiteral("lswPrincipal"));
    lswPrincipal_->setViewMode(QListView::IconMode);
    lswPrincipal_->setIconSize(QSize(kListIconSize, kListIconSize));
    lswPrincipal_->setGridSize(QSize(170, 84));
    lswPrincipal_->setResizeMode(QListView::Adjust);
    lswPrincipal_->setMovement(QListView::Static);
    lswPrincipal_->setWordWrap(true);
    lswPrincipal_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lswPrincipal_->setSelectionMode(QAbstractItemView::SingleSelection);
    rightLayout->addWidget(lswPrincipal_, 1);

    // The search panel covers the content list while it is shown.
    pnlFindPac_ = new TPatientSearchPanel(data_, right);
    // Hidden until ToggleSearch opens it. It stretches like the list so it can take the list's
    // place, and HideSearchPanel shows the list again.
    pnlFindPac_->hide();
    rightLayout->addWidget(pnlFindPac_, 1);
    // The search mode decides whether the patient edit and delete buttons apply
    // (SearchModeChanged).
    connect(pnlFindPac_, &TPatientSearchPanel::modeChanged, this, [this](int mode) { SearchModeChanged(mode); });
    // The patient picked or highlighted in the search grid is the current patient.
    connect(pnlFindPac_, &TPatientSearchPanel::patientPicked, this, [this](const SearchPick &pick) { MakeCurrentPatient(pick); });
    connect(pnlFindPac_, &TPatientSearchPanel::patientHighlighted, this,
            [this](const SearchPick &pick) { MakeCurrentPatient(pick); });
    // Asking to show a search result leaves the search for the tree, with the picked patient or
    // exam selected there.
    connect(pnlFindPac_, &TPatientSearchPanel::showRequested, this,
            [this](const SearchPick &pick) { ui::RunGuarded(this, [this, pick] { ShowSearchResult(pick); }); });

    rightLayout->addWidget(CreateInfoPanel());
    layout->addWidget(right, 1);

    // Every action runs through ui::RunGuarded with this dialog as the parent window.
    connect(up1, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { UmNivelAcima(); }); });
    connect(up2, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { UmNivelAcima(); }); });
    connect(newExam, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { NovoExame(); }); });
    connect(newPatient, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { NovoPaciente(); }); });
    connect(editPatient, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { AlterarPaciente(); }); });
    connect(find, &QToolButton::clicked, this, [this](bool open) { ui::RunGuarded(this, [this, open] { ToggleSearch(open); }); });
    connect(exporter, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Exportador(); }); });
    // "Exportar DICOM" in the list's context menu: the exam toolbar has no room left beside the maps.
    auto *dicomExport = new QAction(kExportDicomTitle, lswPrincipal_);
    dicomExport->setObjectName(QStringLiteral("actExportarDicom"));
    // With ActionsContextMenu the list's right-click menu lists exactly the actions added to the
    // list.
    lswPrincipal_->setContextMenuPolicy(Qt::ActionsContextMenu);
    lswPrincipal_->addAction(dicomExport);
    connect(dicomExport, &QAction::triggered, this, [this] { ui::RunGuarded(this, [this] { ExportarDicom(); }); });
    // "Enviar ao PACS" beside it: the export and the send of ExplorerPacs.h.
    pacsSending_ = new TExamPacsSending(this, programDir_, config_);
    auto *pacsSend = new QAction(kSendToPacsTitle, lswPrincipal_);
    pacsSend->setObjectName(QStringLiteral("actEnviarPacs"));
    lswPrincipal_->addAction(pacsSend);
    connect(pacsSend, &QAction::triggered, this, [this] { ui::RunGuarded(this, [this] { EnviarPacs(); }); });
    connect(deletePatient, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { ExcluirPaciente(); }); });
    connect(deleteExam, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { ExcluirExame(); }); });
    connect(report, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Laudo(); }); });
    connect(lswPrincipal_, &QListWidget::itemSelectionChanged, this,
            [this] { ui::RunGuarded(this, [this] { ListSelectionChanged(); }); });
    connect(lswPrincipal_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { ui::RunGuarded(this, [this, item] { ListDoubleClicked(item); }); });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // btnAjuda_ already exists here because CreateLeftPanel ran above. Moving this connect before
    // that call would connect a null button.
    connect(help, &QShortcut::activated, btnAjuda_, &QPushButton::click);
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 rereads the tables and redraws the current level (Atualizar).
    connect(refresh, &QShortcut::activated, this, [this] { ui::RunGuarded(this, [this] { Atualizar(); }); });
}

// The navigation panel holds the order buttons, the tabs with the two trees, and the Help and
// Close buttons.
QWidget *TfrmExames::CreateLeftPanel() {
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlNavegacao"));
    panel->setAccessibleName(QStringLiteral("Painel de Navegação"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedWidth(300);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *title = new QLabel(QStringLiteral("Painel de Navegação"), panel);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #243B55;"));
    layout->addWidget(title);

    auto *sortBar = new QHBoxLayout;
    sortBar->addWidget(new QLabel(QStringLiteral("Ordem:"), panel));
    tbOrdemCriacao_ = new QToolButton(panel);
    tbOrdemCriacao_->setObjectName(QStringLiteral("tbOrdemCriacao"));
    tbOrdemCriacao_->setText(QStringLiteral("Criação"));
    tbOrdemAlfa_ = new QToolButton(panel);
    tbOrdemAlfa_->setObjectName(QStringLiteral("tbOrdemAlfa"));
    tbOrdemAlfa_->setText(QStringLiteral("Alfabética"));
    // An exclusive group, so exactly one order button is checked. TabChanged lifts the exclusivity
    // for a moment to uncheck both.
    auto *group = new QButtonGroup(panel);
    for (QToolButton *button : {tbOrdemCriacao_, tbOrdemAlfa_}) {
        button->setCheckable(true);
        group->addButton(button);
        sortBar->addWidget(button);
    }
    // Alphabetical by default, which matches sorting being enabled on the patients tree just
    // below.
    tbOrdemAlfa_->setChecked(true);
    sortBar->addStretch();
    layout->addLayout(sortBar);
    connect(tbOrdemCriacao_, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { SetCreationOrder(true); }); });
    connect(tbOrdemAlfa_, &QToolButton::clicked, this, [this] { ui::RunGuarded(this, [this] { SetCreationOrder(false); }); });

    pcExames_ = new QTabWidget(panel);
    pcExames_->setObjectName(QStringLiteral("pcExames"));
    // Each tree's viewport is filtered, so a mouse press clears guard_ in eventFilter before the
    // click changes the current node.
    auto makeTree = [this](const QString &name) {
        auto *tree = new QTreeWidget(pcExames_);
        tree->setObjectName(name);
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->viewport()->installEventFilter(this);
        return tree;
    };
    trwExplorar_ = makeTree(QStringLiteral("trwExplorar"));
    // The patients tree sorts with ExplorerNode::operator<. The examples tree is never sorted and
    // keeps the order in which BuildExamplesTree adds its categories.
    trwExplorar_->setSortingEnabled(true);
    trwExplorar_->sortByColumn(0, Qt::AscendingOrder);
    trwExplorar2_ = makeTree(QStringLiteral("trwExplorar2"));
    auto *tsAtivos = trwExplorar_;
    pcExames_->addTab(tsAtivos, QStringLiteral("Pacientes"));
    pcExames_->addTab(trwExplorar2_, QStringLiteral("Exemplos"));
    pcExames_->widget(0)->setProperty("tab", QStringLiteral("tsAtivos"));
    pcExames_->widget(1)->setProperty("tab", QStringLiteral("tsExemplos"));
    layout->addWidget(pcExames_, 1);
    connect(trwExplorar_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { ui::RunGuarded(this, [this, node] { TreeChanged(node); }); });
    connect(trwExplorar2_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { ui::RunGuarded(this, [this, node] { ExamplesTreeChanged(node); }); });
    // Opening a node that is not the current one makes it current, which loads its children.
    connect(trwExplorar_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        // Skipped while the code itself is rebuilding or selecting (guard_), and when the node is
        // already current, since selecting it again would change nothing.
        if (!guard_ && node != trwExplorar_->currentItem()) SelectNode(trwExplorar_, node);
    });
    // TabChanged switches between patients mode and examples mode.
    connect(pcExames_, &QTabWidget::currentChanged, this,
            [this](int index) { ui::RunGuarded(this, [this, index] { TabChanged(index); }); });

    auto *buttons = new QHBoxLayout;
    btnAjuda_ = new QPushButton(QStringLiteral("Ajuda"), panel);
    btnAjuda_->setObjectName(QStringLiteral("btnAjuda"));
    btnFechar_ = new QPushButton(QStringLiteral("Fechar"), panel);
    btnFechar_->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(btnAjuda_);
    buttons->addStretch();
    buttons->addWidget(btnFechar_);
    layout->addLayout(buttons);
    connect(btnAjuda_, &QPushButton::clicked, this,
            [this] { ui::Desktop::OpenHelp(this, programDir_, QStringLiteral("AjudaNavegador")); });
    // Closing goes through closeEvent, which stores typed memos before the tables close.
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::close);
    return panel;
}

// The information panel has no layout: its children are placed with move(). On a resize,
// eventFilter moves the thumbnail and the check box to the right edge and stretches the memos. The
// fixed 250-pixel height holds rows down to the second memo, at y 196 plus 44.
QWidget *TfrmExames::CreateInfoPanel() {
    pnlInfoExame_ = new QWidget(this);
    pnlInfoExame_->setObjectName(QStringLiteral("pnlInfoExame"));
    pnlInfoExame_->setAttribute(Qt::WA_StyledBackground);
    pnlInfoExame_->setFixedHeight(250);
    pnlInfoExame_->installEventFilter(this);
    QWidget *p = pnlInfoExame_;
    // Field captions are bold by default. The value labels pass false and get their text later
    // from ShowExamInformation.
    auto label = [p](const QString &text, int x, int y, bool bold = true) {
        auto *l = new QLabel(text, p);
        if (bold) l->setStyleSheet(QStringLiteral("font-weight: bold; color: #3B4A5A;"));
        l->move(x, y);
        return l;
    };
    lblNomeExame_ = label(QStringLiteral("Olho Direito"), 10, 8, false);
    lblNomeExame_->setObjectName(QStringLiteral("lblNomeExame"));
    lblNomeExame_->setMinimumWidth(300);
    label(QStringLiteral("Data:"), 10, 40);
    lblData_ = label(QString(), 52, 40, false);
    lblData_->setObjectName(QStringLiteral("lblData"));
    lblData_->setMinimumWidth(90);
    label(QStringLiteral("Hora:"), 150, 40);
    lblHora_ = label(QString(), 192, 40, false);
    lblHora_->setObjectName(QStringLiteral("lblHora"));
    lblHora_->setMinimumWidth(80);
    label(QStringLiteral("Responsável pelo Exame:"), 10, 64);
    lblNomeMedico_ = label(QString(), 190, 64, false);
    lblNomeMedico_->setObjectName(QStringLiteral("lblNomeMedico"));
    lblNomeMedico_->setMinimumWidth(300);

    // The memos start at x 10 and are 44 pixels high. Their width is set on each resize of the
    // panel, as the panel's width minus 20.
    auto memo = [p](const QString &name, int y) {
        auto *m = new QPlainTextEdit(p);
        m->setObjectName(name);
        m->move(10, y);
        m->setFixedHeight(44);
        return m;
    };
    // The Salvar buttons sit at x 110, beside their captions, just above their memos.
    auto saveButton = [p](const QString &name, int y) {
        auto *b = new QPushButton(QStringLiteral("Salvar"), p);
        b->setObjectName(name);
        b->move(110, y);
        b->setFixedHeight(20);
        return b;
    };
    label(QStringLiteral("Diagnóstico:"), 10, 106);
    saveDiag_ = saveButton(QStringLiteral("btnSalvarDiag"), 102);
    dbDiag_ = memo(QStringLiteral("dbDiag"), 126);
    label(QStringLiteral("Observações:"), 10, 176);
    saveObs_ = saveButton(QStringLiteral("btnSalvarObs"), 172);
    dbObs_ = memo(QStringLiteral("dbObs"), 196);

    // A click on the thumbnail draws it on demand (eventFilter), for when Automático is off.
    imgVisualizar_ = new QLabel(p);
    imgVisualizar_->setObjectName(QStringLiteral("imgVisualizar"));
    imgVisualizar_->setFixedSize(122, 92);
    imgVisualizar_->setFrameShape(QFrame::Box);
    imgVisualizar_->setAlignment(Qt::AlignCenter);
    imgVisualizar_->setPixmap(BlackThumbnail());
    imgVisualizar_->setCursor(Qt::PointingHandCursor);
    imgVisualizar_->installEventFilter(this);
    chkAutomatico_ = new QCheckBox(QStringLiteral("Automático"), p);
    chkAutomatico_->setObjectName(QStringLiteral("chkAutomatico"));
    // Checked, so ShowExamInformation draws the thumbnail of each exam it shows.
    chkAutomatico_->setChecked(true);
    // The memos belong to the exam the panel shows: what is typed is stored into that exam,
    // by its code, when the selection moves, before any action, or by a save button. The
    // tables' current rows are never trusted for it: comparisons and the new-exam window move them.
    connect(dbDiag_, &QPlainTextEdit::textChanged, this, [this] { diagTyped_ = diagTyped_ || !fillingMemos_; });
    connect(dbObs_, &QPlainTextEdit::textChanged, this, [this] { obsTyped_ = obsTyped_ || !fillingMemos_; });
    // Either button stores both memos, typed or not (SaveMemo passes always).
    connect(saveDiag_, &QPushButton::clicked, this, [this] { SaveMemo(); });
    connect(saveObs_, &QPushButton::clicked, this, [this] { SaveMemo(); });
    // clicked comes only from the user. Checking the box draws the thumbnail of the selected exam
    // at once; unchecking leaves the current picture in place.
    connect(chkAutomatico_, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) ui::RunGuarded(this, [this] { DrawThumbnail(); });
    });
    return pnlInfoExame_;
}

// One button per scanned map. The button's own images replace the default map icon, and the
// highlighted one is used in QIcon's Active mode. Each button captures its own copy of the
// MapButton, so the handler does not depend on mapButtons_.
void TfrmExames::CreateMapButtons(const MapScanResult &scan) {
    mapButtons_ = scan.buttons;
    for (const MapButton &map : mapButtons_) {
        auto *button = new QToolButton(tlbMapas_);
        button->setObjectName(QStringLiteral("btnMapa") + map.caption);
        button->setText(map.caption);
        button->setToolTip(map.hint);
        QIcon icon = art::ExplorerIcon(art::ExplorerPicture::Map, kToolIconSize);
        if (!map.normal.isNull()) {
            icon = QIcon(QPixmap::fromImage(map.normal));
            if (!map.highlighted.isNull()) icon.addPixmap(QPixmap::fromImage(map.highlighted), QIcon::Active);
        }
        button->setIcon(icon);
        button->setIconSize(QSize(kToolIconSize, kToolIconSize));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        tlbMapas_->addWidget(button);
        const MapButton copy = map;
        connect(button, &QToolButton::clicked, this, [this, copy] { ui::RunGuarded(this, [&] { OpenMapButton(copy); }); });
    }
    // Measured once, with all captions shown, before FitMapButtons can switch any button to icons
    // only; FitMapButtons compares the scroller's width against this value.
    mapButtonsWithCaptions_ = tlbMapas_->sizeHint().width();
}

void TfrmExames::FitMapButtons() {
    // For example, if the captions need 900 pixels and the scroller is 700 wide, only icons are
    // shown; at 900 or more the captions come back.
    const Qt::ToolButtonStyle style = mapScroller_->width() >= mapButtonsWithCaptions_ ? Qt::ToolButtonTextBesideIcon
                                                                                      : Qt::ToolButtonIconOnly;
    for (QToolButton *button : tlbMapas_->findChildren<QToolButton *>())
        if (button->objectName().startsWith(QStringLiteral("btnMapa"))) button->setToolButtonStyle(style);
}

// Looks a button up by object name. The callers pass names set in CreateControls, and several of
// them use the result without a null check.
QToolButton *TfrmExames::button(const QString &objectName) const { return findChild<QToolButton *>(objectName); }

bool TfrmExames::eventFilter(QObject *watched, QEvent *event) {
    if (watched == mapScroller_ && event->type() == QEvent::Resize) {
        FitMapButtons();
    } else if (watched == pnlInfoExame_ && event->type() == QEvent::Resize) {
        const int width = pnlInfoExame_->width();
        // 131 pixels from the right edge: the label is 122 wide, which leaves a 9-pixel margin.
        imgVisualizar_->move(width - 131, 8);
        // 85 pixels from the right edge, as long as the whole box stays inside the panel.
        chkAutomatico_->move(std::min(width - 85, width - chkAutomatico_->sizeHint().width() - 4), 104);
        // The memos lie below the thumbnail and its check box and take the whole width.
        dbDiag_->setFixedWidth(width - 20);
        dbObs_->setFixedWidth(width - 20);
    } else if (watched == imgVisualizar_ && event->type() == QEvent::MouseButtonRelease) {
        ui::RunGuarded(this, [this] { DrawThumbnail(); });
    } else if ((watched == trwExplorar_->viewport() || watched == trwExplorar2_->viewport()) &&
               event->type() == QEvent::MouseButtonPress) {
        guard_ = false;  // a click on the tree is always the user's
    }
    // The filter only reacts and never consumes: every event goes on to the widget.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TfrmExames::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only a show asked for by the program runs Prepare; a spontaneous one from the window system,
    // such as a restore from minimized, keeps the state. Each real opening starts again from the
    // patients tab.
    if (!event->spontaneous()) ui::RunGuarded(this, [this] { Prepare(); });
}

// Prepare resets the state, reopens three tables and computes the listing cut once for this
// showing. It rebuilds the tree with no physician current, so only physicians appear, and then
// selects the first one. That selection fires TreeChanged, which brings up the physician level.
void TfrmExames::Prepare() {
    examplesMode_ = false;
    currentPhysician_ = currentPatient_ = 0;
    currentPatientName_.clear();
    selectedCaption_.clear();
    openers_->ForgetThumbnail();
    for (records::TTable *table : {&data_.tblPacientes, &data_.tblExames, &data_.tblMedicos}) table->Reopen();
    if (QToolButton *find = button(QStringLiteral("tbLocPacExam"))) find->setChecked(false);
    firstListedPatient_ = data_.tblPacientes.active() ? FirstListedPatientCode(data_) : 0;
    {
        // With the tab signals blocked, TabChanged does not run for this reset: it would rebuild
        // the tree and store memos on its own.
        const QSignalBlocker blockTabs(pcExames_);
        pcExames_->setCurrentIndex(0);
    }
    SetPatientButtonsEnabled(true);
    tbOrdemAlfa_->setChecked(true);
    trwExplorar_->setSortingEnabled(true);
    // guard_ is set so the clear and rebuild are not taken for user moves; the selection after it
    // is meant to reach TreeChanged.
    guard_ = true;
    lswPrincipal_->clear();
    RebuildTree(0);
    guard_ = false;
    if (trwExplorar_->topLevelItemCount() > 0) SelectNode(trwExplorar_, trwExplorar_->topLevelItem(0));
}

void TfrmExames::closeEvent(QCloseEvent *event) {
    // The memos are stored first, because StoreMemos writes through tblExames, which closes a few
    // steps later.
    StoreMemos();
    examplesMode_ = false;
    QCoreApplication::processEvents();
    for (records::TTable *table : {&data_.tblPacientes, &data_.tblExames, &data_.tblMedicos, &data_.tblLaudos,
                                   &data_.tblLaudoTextos})
        if (table->active()) table->Close();
    QCoreApplication::processEvents();
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The patients tree

TInfoNode TfrmExames::InfoOf(const QTreeWidgetItem *node) {
    // A null node gives the empty TInfoNode: code 0 and no kind.
    if (!node) return {};
    return {node->data(0, kCodeRole).toInt(), node->data(0, kKindRole).toString()};
}

TInfoNode TfrmExames::InfoOf(const QListWidgetItem *item) {
    if (!item) return {};
    return {item->data(kCodeRole).toInt(), item->data(kKindRole).toString()};
}

// Counts the node's ancestors. In the patients tree 0 is a physician, 1 a patient and 2 an exam;
// in the examples tree 0 is a category, 1 a group and 2 an example.
int TfrmExames::Level(const QTreeWidgetItem *node) {
    int level = 0;
    for (const QTreeWidgetItem *up = node ? node->parent() : nullptr; up; up = up->parent()) ++level;
    return level;
}

// The node's position among all nodes in depth-first order, collapsed ones included; -1 for a null
// or detached node. Together with NodeAt it finds "the node at the same place" after a rebuild,
// when the old pointers are gone.
int TfrmExames::AbsoluteIndex(const QTreeWidgetItem *node) {
    if (!node || !node->treeWidget()) return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(node->treeWidget()); *it; ++it, ++index)
        if (*it == node) return index;
    return -1;
}

QTreeWidgetItem *TfrmExames::NodeAt(QTreeWidget *tree, int absoluteIndex) {
    // A negative index, or one past the last node, gives null.
    if (absoluteIndex < 0) return nullptr;
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index)
        if (index == absoluteIndex) return *it;
    return nullptr;
}

void TfrmExames::SelectNode(QTreeWidget *tree, QTreeWidgetItem *node) {
    if (!node) return;
    // The change handler may rebuild the tree: `node` is gone then, the current node is its twin.
    tree->setCurrentItem(node);
    if (QTreeWidgetItem *current = tree->currentItem()) tree->scrollToItem(current);
}

// Looks only at top-level nodes; null when the physician is not in the tree.
QTreeWidgetItem *TfrmExames::PhysicianNode(int code) const {
    for (int i = 0; i < trwExplorar_->topLevelItemCount(); ++i)
        if (InfoOf(trwExplorar_->topLevelItem(i)).code == code) return trwExplorar_->topLevelItem(i);
    return nullptr;
}

// Looks only at direct children; a null parent gives null, so lookups can be chained.
QTreeWidgetItem *TfrmExames::ChildWithCode(QTreeWidgetItem *parent, int code) const {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i)
        if (InfoOf(parent->child(i)).code == code) return parent->child(i);
    return nullptr;
}

// Rebuilds the patients tree from the database. Every physician gets a node, but only the current
// physician gets its patients. When `patient` is one of them, it also gets its exams, and the list
// is refilled with those exams. Any node pointer held before the call is then stale.
void TfrmExames::RebuildTree(int patient) {
    // Clearing the tree would announce a new current node for every node it removes.
    const QSignalBlocker block(trwExplorar_);
    trwExplorar_->clear();
    QSqlQuery physicians = Run(data_, QStringLiteral("SELECT \"Codigo\", \"Nome\" FROM \"Medicos\".\"Medicos\" ORDER BY \"Codigo\""), {});
    QTreeWidgetItem *current = nullptr;
    while (physicians.next()) {
        const int code = physicians.value(0).toInt();
        QTreeWidgetItem *node = NewNode(physicians.value(1).toString(), {code, {}});
        // The indicator shows even before children are loaded. Expanding such a node makes it
        // current (see the itemExpanded handler), and that loads its children.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        trwExplorar_->addTopLevelItem(node);
        if (code == currentPhysician_) current = node;
    }
    // With no current physician (code 0 after Prepare) the tree stops at the physicians.
    if (!current) return;
    QList<QTreeWidgetItem *> patients;
    QSqlQuery listed = Run(data_,
                           QStringLiteral("SELECT \"Codigo\", \"Nome\" FROM \"Pacientes\".\"Pacientes\" WHERE \"CodMedico\" = ? AND \"Codigo\" >= ? "
                                          "ORDER BY \"Codigo\""),
                           {currentPhysician_, firstListedPatient_});
    bool patientListed = false;
    while (listed.next()) {
        const int code = listed.value(0).toInt();
        QTreeWidgetItem *node = NewNode(listed.value(1).toString(), {code, {}});
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        patients.append(node);
        patientListed = patientListed || code == patient;
    }
    // A patient older than the listed ones, reached through the search, joins its physician's.
    if (patient != 0 && !patientListed) {
        // The patient is added only if its row belongs to the current physician. Otherwise no node
        // is added, and ChildWithCode below returns null, ending the call.
        QSqlQuery older = Run(data_, QStringLiteral("SELECT \"Codigo\", \"Nome\" FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" = ? AND \"CodMedico\" = ?"),
                              {patient, currentPhysician_});
        if (older.next()) {
            QTreeWidgetItem *node = NewNode(older.value(1).toString(), {patient, {}});
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            patients.append(node);
        }
    }
    // Added in one call. While sorting is enabled the tree places them by caption; otherwise they
    // keep the query's order by code.
    current->addChildren(patients);
    current->setExpanded(true);
    if (patient == 0) return;
    QTreeWidgetItem *patientNode = ChildWithCode(current, patient);
    if (!patientNode) return;
    // The list is refilled in the query's code order, whatever the tree's sort order.
    // ListDoubleClicked therefore matches exams by code, not by position.
    lswPrincipal_->clear();
    QList<QTreeWidgetItem *> exams;
    QSqlQuery rows = Run(data_,
                         // The date and time as their ISO texts on either engine (the server gives them typed).
                         QStringLiteral("SELECT \"Codigo\", \"Olho\", CAST(\"Data\" AS TEXT), CAST(\"Hora\" AS TEXT), \"TipoExame\" "
                                        "FROM \"Exames\".\"Exames\" WHERE \"CodPaciente\" = ? "
                                        "ORDER BY \"CodPaciente\", \"Codigo\""),
                         {patient});
    while (rows.next()) {
        const TInfoNode info{rows.value(0).toInt(), ExamKind(rows.value(4).toString())};
        const QString caption = StoredExamCaption(rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString());
        exams.append(NewNode(caption, info));
        // Kind "O" gets the other-exam icon; everything else gets the exam icon.
        AddListItem(caption, info, info.kind == QLatin1String("O") ? kIconOtherExam : kIconExam);
    }
    patientNode->addChildren(exams);
    patientNode->setExpanded(true);
}

void TfrmExames::TreeChanged(QTreeWidgetItem *node) {
    // Ignored during changes the code makes itself (guard_), while the examples tab is active, and
    // for a null node, which clearing the tree can report.
    if (guard_ || examplesMode_ || !node) return;
    StoreMemos();
    // Any move in the tree leaves the search, whatever its level.
    HideSearchPanel();
    switch (Level(node)) {
    case 0: ShowPhysicianLevel(InfoOf(node).code); break;
    case 1: ShowPatientLevel(InfoOf(node).code); break;
    default: ShowExamLevel(node); break;
    }
}

// The tree is rebuilt without any patient's exams. The physician's node is then found again by
// code, since the node that raised the change was deleted. guard_ stays set across the selection
// and the list fill, so they do not come back into TreeChanged.
void TfrmExames::ShowPhysicianLevel(int physician) {
    ShowToolbars(true, false, false);
    pnlPrincipalAtual_->setText(kPatientsCaption);
    // A new patient can be registered from the physician level; the search disables this button.
    button(QStringLiteral("tbtCadPaciente"))->setEnabled(true);
    currentPhysician_ = physician;
    guard_ = true;
    RebuildTree(0);
    QTreeWidgetItem *node = PhysicianNode(physician);
    SelectNode(trwExplorar_, node);
    lswPrincipal_->clear();
    FillListWithChildren(node, kIconPatient);
    guard_ = false;
    UpdateItemButtons();
}

void TfrmExames::ShowPatientLevel(int patient) {
    // The patient is located before and after the rebuild. It must be a child of
    // currentPhysician_'s node; otherwise ChildWithCode gives null and SelectNode does nothing.
    // RebuildTree fills the list with the patient's exams itself.
    LocatePatient(patient);
    ShowToolbars(false, true, false);
    pnlPrincipalAtual_->setText(kExamsCaption);
    currentPatient_ = patient;
    guard_ = true;
    RebuildTree(patient);
    LocatePatient(patient);
    SelectNode(trwExplorar_, ChildWithCode(PhysicianNode(currentPhysician_), patient));
    guard_ = false;
    UpdateItemButtons();
}

// ShowExamLevel does not rebuild the tree. It refills the list from the exam node's siblings and
// selects the item at the node's index: the list takes the nodes in tree order, so the index
// matches. That selection is not blocked, so ListSelectionChanged locates the exam and fills the
// information panel.
void TfrmExames::ShowExamLevel(QTreeWidgetItem *node) {
    QTreeWidgetItem *patientNode = node->parent();
    currentPatient_ = InfoOf(patientNode).code;
    LocatePatient(currentPatient_);
    // The toolbars change only the first time an exam is reached; afterwards the panel is already
    // shown.
    if (!pnlInfoExame_->isVisibleTo(this)) {
        ShowToolbars(false, true, true);
        tlbExame_->setEnabled(true);
    }
    lswPrincipal_->clear();
    FillListWithChildren(patientNode, kIconExam);
    QListWidgetItem *item = lswPrincipal_->item(patientNode->indexOfChild(node));
    if (item) {
        lswPrincipal_->setCurrentItem(item);
        item->setSelected(true);
    }
}

// With kIconPatient every item gets the patient icon. Otherwise each item's icon follows its
// node's kind. The list's signals are blocked while it fills, and the remembered caption is
// cleared, since nothing is selected yet.
void TfrmExames::FillListWithChildren(QTreeWidgetItem *node, int icon) {
    if (!node) return;
    const QSignalBlocker block(lswPrincipal_);
    lswPrincipal_->clear();
    for (int i = 0; i < node->childCount(); ++i) {
        const TInfoNode info = InfoOf(node->child(i));
        const int itemIcon = icon == kIconPatient ? kIconPatient : (info.kind == QLatin1String("O") ? kIconOtherExam : kIconExam);
        AddListItem(node->child(i)->text(0), info, itemIcon);
    }
    selectedCaption_.clear();
    UpdateItemButtons();
}

void TfrmExames::AddListItem(const QString &caption, const TInfoNode &info, int icon) {
    const art::ExplorerPicture picture = icon == kIconPatient ? art::ExplorerPicture::Patient
                                         : icon == kIconOtherExam ? art::ExplorerPicture::OtherExam
                                                                  : art::ExplorerPicture::Exam;
    auto *item = new QListWidgetItem(art::ExplorerIcon(picture, kListIconSize), caption);
    item->setData(kCodeRole, info.code);
    item->setData(kKindRole, info.kind);
    // Anything not shown with the patient icon counts as an exam item, example groups and examples
    // included.
    item->setData(kExamItemRole, icon != kIconPatient);
    // The icon id is kept in the next role after kExamItemRole.
    item->setData(Qt::UserRole + 3, icon);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const QSignalBlocker block(lswPrincipal_);
    lswPrincipal_->addItem(item);
}

void TfrmExames::ShowToolbars(bool patientBar, bool examBar, bool infoPanel) {
    tlbPaciente_->setVisible(patientBar);
    // The exam toolbar is reached through its wrapper, so the map scroller hides with it.
    tlbExame_->property("bar").value<QWidget *>()->setVisible(examBar);
    pnlInfoExame_->setVisible(infoPanel);
}

// SetCreationOrder rebuilds the whole tree in the chosen order: sorted by caption for alphabetical
// order, or in query order (by code) for creation order. The clear runs with signals blocked.
// After the rebuild the first physician is selected.
void TfrmExames::SetCreationOrder(bool creation) {
    if (examplesMode_) return;
    StoreMemos();
    (creation ? tbOrdemCriacao_ : tbOrdemAlfa_)->setChecked(true);
    guard_ = true;
    {
        const QSignalBlocker block(trwExplorar_);
        trwExplorar_->clear();
        trwExplorar_->setSortingEnabled(!creation);
        if (!creation) trwExplorar_->sortByColumn(0, Qt::AscendingOrder);
    }
    RebuildTree(0);
    guard_ = false;
    if (trwExplorar_->topLevelItemCount() > 0) {
        // A new current node announces itself; the first node may already be current.
        QTreeWidgetItem *first = trwExplorar_->topLevelItem(0);
        // If the first physician was current before the rebuild, setting it again raises no change
        // signal, so TreeChanged is called directly.
        if (trwExplorar_->currentItem() == first) TreeChanged(first);
        else SelectNode(trwExplorar_, first);
    }
}

void TfrmExames::UmNivelAcima() {
    // Moves one level up in whichever tree the active tab shows; at the top level nothing happens.
    QTreeWidget *tree = examplesMode_ ? trwExplorar2_ : trwExplorar_;
    QTreeWidgetItem *node = tree->currentItem();
    if (node && node->parent()) SelectNode(tree, node->parent());
}

// Atualizar rereads the tables and redraws the same level. A patient or exam is shown again
// through its patient's level, then the exam is reselected by its code.
void TfrmExames::Atualizar() {
    if (examplesMode_) return;
    StoreMemos();
    // The current rows too: the information panel and the windows read them.
    for (records::TTable *table : {&data_.tblPacientes, &data_.tblExames})
        if (table->active() && table->state() == records::TableState::Browse) table->Refresh();
    QTreeWidgetItem *node = trwExplorar_->currentItem();
    const int level = node ? Level(node) : 0;
    // With no current node the current physician is redrawn.
    const int code = node ? InfoOf(node).code : currentPhysician_;
    if (level == 0) {
        ShowPhysicianLevel(code);
        return;
    }
    const int patient = level == 1 ? code : InfoOf(node->parent()).code;
    ShowPatientLevel(patient);
    QTreeWidgetItem *patientNode = ChildWithCode(PhysicianNode(currentPhysician_), patient);
    // A patient deleted meanwhile: its physician's level.
    if (!patientNode) {
        ShowPhysicianLevel(currentPhysician_);
        return;
    }
    if (level > 1) SelectNode(trwExplorar_, ChildWithCode(patientNode, code));
}

// ---------------------------------------------------------------------------------------------
// The content list

void TfrmExames::ListSelectionChanged() {
    // With no selected item only the buttons change. A patient item becomes the current patient,
    // with its physician and name read from its row. An exam item is located, and its row fills
    // the information panel.
    QListWidgetItem *item = lswPrincipal_->currentItem();
    const bool selected = item && item->isSelected();
    UpdateItemButtons();
    if (!selected) return;
    // Kept for the examples: OpenMapButton opens an example by this caption.
    selectedCaption_ = item->text();
    if (examplesMode_) return;
    // Memos typed for the previously shown exam are stored before the panel is refilled with the
    // new one.
    StoreMemos();
    const TInfoNode info = InfoOf(item);
    if (!item->data(kExamItemRole).toBool()) {
        if (LocatePatient(info.code)) {
            currentPatient_ = info.code;
            currentPhysician_ = data_.tblPacientes.AsInteger(QStringLiteral("CodMedico"));
            currentPatientName_ = data_.tblPacientes.AsString(QStringLiteral("Nome"));
        }
        return;
    }
    if (LocateExam(info.code)) ShowExamInformation(info);
}

void TfrmExames::UpdateItemButtons() {
    QListWidgetItem *item = lswPrincipal_->currentItem();
    // Any selected item enables all three buttons, patient or exam alike, outside the examples
    // tab.
    const bool selected = !examplesMode_ && item && item->isSelected();
    button(QStringLiteral("tbtExcluirExame"))->setEnabled(selected);
    button(QStringLiteral("tbtExcluirPaciente"))->setEnabled(selected);
    button(QStringLiteral("tbtAlterarPaciente"))->setEnabled(selected);
}

bool TfrmExames::LocatePatient(int code) {
    if (!data_.tblPacientes.active()) return false;
    // Skips the search when the table already stands on a row with this code.
    if (data_.tblPacientes.Key() == code && !data_.tblPacientes.IsEmpty()) return true;
    return data_.tblPacientes.Locate(code);
}

bool TfrmExames::LocateExam(int code) {
    if (!data_.tblExames.active()) return false;
    // Exams not already current are found through the openers.
    return (data_.tblExames.Key() == code && !data_.tblExames.IsEmpty()) || openers_->LocateExam(code);
}

// The search grid's pick becomes the current patient. Its name is also the one ListDoubleClicked
// compares captions with.
void TfrmExames::MakeCurrentPatient(const SearchPick &pick) {
    currentPatientName_ = pick.caption;
    currentPhysician_ = pick.physician;
    currentPatient_ = pick.patient;
    LocatePatient(pick.patient);
}

// ActingPatient gives the patient an action applies to, in this order: the search grid's
// highlighted patient while the search is shown; then the selected list item (a patient item
// directly, an exam item through its row's owner); then the current patient, if a name is known
// for it. 0 means none.
int TfrmExames::ActingPatient() const {
    if (examplesMode_) return 0;
    if (pnlFindPac_->isVisibleTo(this)) {
        const std::optional<SearchPick> highlighted = pnlFindPac_->highlightedPatient();
        return highlighted ? highlighted->patient : 0;
    }
    const QListWidgetItem *item = lswPrincipal_->currentItem();
    if (item && item->isSelected()) {
        if (!item->data(kExamItemRole).toBool()) return InfoOf(item).code;
        QSqlQuery owner = Run(data_, QStringLiteral("SELECT \"CodPaciente\" FROM \"Exames\".\"Exames\" WHERE \"Codigo\" = ?"), {InfoOf(item).code});
        return owner.next() ? owner.value(0).toInt() : 0;
    }
    return currentPatientName_.isEmpty() ? 0 : currentPatient_;
}

void TfrmExames::RelocateShownExam() {
    // Comparisons and the new-exam window move tblExames; this puts it back on the exam the panel
    // shows.
    if (shownExam_ != 0 && !examplesMode_) LocateExam(shownExam_);
}

// Fills the panel from the row tblExames currently stands on; the caller must have located it. The
// row's code becomes shownExam_, the exam that typed memo text will be stored into. "OD" shows as
// the right eye; any other value shows as the left eye.
void TfrmExames::ShowExamInformation(const TInfoNode &info) {
    records::TTable &exams = data_.tblExames;
    shownExam_ = exams.Key();
    lblNomeExame_->setText(exams.AsString(QStringLiteral("Olho")) == QLatin1String("OD") ? QStringLiteral("Olho Direito")
                                                                                         : QStringLiteral("Olho Esquerdo"));
    lblData_->setText(ShortDateText(exams.AsDate(QStringLiteral("Data"))));
    lblHora_->setText(TimeText(exams.AsTime(QStringLiteral("Hora"))));
    // fillingMemos_ keeps these writes from counting as typing, and both flags are cleared
    // afterwards, so the new exam starts with nothing to store.
    fillingMemos_ = true;
    dbDiag_->setPlainText(exams.AsString(QStringLiteral("Diag")));
    dbObs_->setPlainText(exams.AsString(QStringLiteral("Observacao")));
    fillingMemos_ = false;
    diagTyped_ = obsTyped_ = false;
    if (chkAutomatico_->isChecked()) DrawThumbnail();
    else ClearThumbnail();
    // A responsible physician who is no longer registered leaves the name empty (the same
    // rule as the map headers and the export).
    const int physician = exams.AsInteger(QStringLiteral("CodResp"));
    if (data_.tblMedicos.active()) {
        data_.tblMedicos.Locate(physician);
        lblNomeMedico_->setText(data_.PhysicianName(physician));
    } else {
        lblNomeMedico_->clear();
    }
    // `info` is not used: everything comes from the located row.
    Q_UNUSED(info);
}

void TfrmExames::DrawThumbnail() {
    // Draws only for a selected exam item while the panel is visible. A null picture leaves
    // whatever picture was there.
    if (examplesMode_ || !pnlInfoExame_->isVisibleTo(this)) return;
    QListWidgetItem *item = lswPrincipal_->currentItem();
    if (!item || !item->isSelected() || !item->data(kExamItemRole).toBool()) return;
    const QImage picture = openers_->OpenThumbnail(InfoOf(item).code);
    if (picture.isNull()) return;
    imgVisualizar_->setPixmap(
        QPixmap::fromImage(picture.scaled(120, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmExames::ClearThumbnail() {
    imgVisualizar_->setPixmap(BlackThumbnail());
    openers_->ForgetThumbnail();
}

// StoreMemos writes only the memos flagged as typed, or both when `always` is set. Example: with
// only the diagnosis typed, only "Diag" is written. The flags are cleared before the early return,
// so text typed while no exam was shown is dropped. The write goes by shownExam_'s code, not the
// table's current row.
void TfrmExames::StoreMemos(bool always) {
    const bool diag = diagTyped_ || always;
    const bool obs = obsTyped_ || always;
    diagTyped_ = obsTyped_ = false;
    if ((!diag && !obs) || shownExam_ == 0 || examplesMode_ || !data_.tblExames.active()) return;
    std::vector<std::pair<QString, QVariant>> values;
    if (diag) values.emplace_back(QStringLiteral("Diag"), dbDiag_->toPlainText());
    if (obs) values.emplace_back(QStringLiteral("Observacao"), dbObs_->toPlainText());
    try {
        // An exam deleted meanwhile has nowhere to keep the text.
        data_.tblExames.StoreFields(shownExam_, values);
    } catch (const std::exception &error) {
        // The typed text stays in the memo; a save button tries again.
        ui::ReportError(this, error);
    }
}

void TfrmExames::SaveMemo() { StoreMemos(true); }

void TfrmExames::ListDoubleClicked(QListWidgetItem *item) {
    if (!item) return;
    // In the examples tab the list holds tree children, so a list row maps to the child with the
    // same index. Only an example (level 2) is opened, with the Axial map.
    if (examplesMode_) {
        QTreeWidgetItem *node = trwExplorar2_->currentItem();
        if (!node) return;
        const int row = lswPrincipal_->row(item);
        // The list holds the current node's children, or at the examples' level its siblings.
        QTreeWidgetItem *target = Level(node) == 2 ? node->parent()->child(row) : node->child(row);
        if (!target) return;
        SelectNode(trwExplorar2_, target);
        if (Level(target) == 2) {
            selectedCaption_ = target->text(0);
            openers_->OpenSingleMapExample(QDir(QString::fromStdString(config_.mapDir)).filePath(QStringLiteral("Axial") + LibrarySuffix()),
                                           selectedCaption_);
        }
        return;
    }
    QTreeWidgetItem *node = trwExplorar_->currentItem();
    if (!node) return;
    const TInfoNode info = InfoOf(item);
    // An exam item selects the tree node with the same code under the patient node, whether the
    // current node is the patient or one of its exams.
    if (item->data(kExamItemRole).toBool()) {
        // Matched by code: the list keeps the table's order while the tree may be sorted.
        QTreeWidgetItem *patientNode = Level(node) == 1 ? node : node->parent();
        if (QTreeWidgetItem *target = ChildWithCode(patientNode, info.code)) SelectNode(trwExplorar_, target);
        return;
    }
    // A patient item is looked up under the current physician. The tree node's caption must also
    // match currentPatientName_, which ListSelectionChanged took from the row; otherwise the
    // node-not-found message is shown.
    QTreeWidgetItem *target = ChildWithCode(Level(node) == 0 ? node : PhysicianNode(currentPhysician_), info.code);
    if (!target || target->text(0).compare(currentPatientName_, Qt::CaseInsensitive) != 0) {
        ui::Dialogs::Information(this, kNodeNotFoundMessage);
        return;
    }
    SelectNode(trwExplorar_, target);
}

// ---------------------------------------------------------------------------------------------
// Deleting

void TfrmExames::ExcluirPaciente() {
    if (examplesMode_) return;
    StoreMemos();
    // The patient the screen highlights, located by its code: the table may stand elsewhere.
    records::TTable &patients = data_.tblPacientes;
    // The patient comes from ActingPatient, so the search grid's highlight counts as well as the
    // list. The confirmation names it with its current name.
    const int acting = ActingPatient();
    if (acting == 0 || !LocatePatient(acting)) return;
    const int code = patients.Key();
    const int physician = patients.AsInteger(QStringLiteral("CodMedico"));
    const QString name = patients.AsString(QStringLiteral("Nome"));
    const QString question = QStringLiteral("Confirma a exclusão do paciente '") + name + QStringLiteral("' ?") +
                             QLatin1Char('\n') +
                             QStringLiteral("Atenção! Todos os Exames e Laudos vinculados a esse paciente também serão excluídos!");
    if (!ui::Dialogs::Confirm(this, question)) return;

    // The rows first, in one transaction; the files once no row names them.
    DeletePatient(data_, config_.examsDir, config_.reportsDir, code);
    // If the shown exam belonged to the deleted patient it can no longer be located, and it is
    // dropped so StoreMemos has nothing to write into.
    if (shownExam_ != 0 && !LocateExam(shownExam_)) shownExam_ = 0;
    currentPatientName_.clear();
    currentPatient_ = 0;
    if (pnlFindPac_->isVisibleTo(this)) {
        // Setting the same mode again reruns the search.
        pnlFindPac_->SetMode(pnlFindPac_->mode());  // the results no longer list the patient
        // Nor does the tree beside the panel.
        if (QTreeWidgetItem *node = ChildWithCode(PhysicianNode(physician), code)) {
            // guard_ keeps the change of current node caused by the delete from reaching
            // TreeChanged.
            guard_ = true;
            delete node;
            guard_ = false;
        }
    } else if (!examplesMode_) {
        // The deleted patient's node is gone: its physician is shown.
        ShowPhysicianLevel(currentPhysician_);
    }
}

// ExcluirExame removes the three exam files first, then the patient's directory if it is now
// empty, then the row. The tree is then rebuilt and the node at the old place selected. Memos are
// stored before the confirmation, so typed text is kept even if the user declines.
void TfrmExames::ExcluirExame() {
    QListWidgetItem *item = lswPrincipal_->currentItem();
    if (examplesMode_ || !item || !item->isSelected() || !item->data(kExamItemRole).toBool()) return;
    StoreMemos();
    const QString question = QStringLiteral("Confirma a exclusão do exame '") + item->text() + QStringLiteral("' ?");
    if (!ui::Dialogs::Confirm(this, question)) return;
    const int code = InfoOf(item).code;
    if (!LocateExam(code)) return;
    const int patient = data_.tblExames.AsInteger(QStringLiteral("CodPaciente"));
    const ExamPaths paths = PatientExamPaths(config_.examsDir, patient, code);
    for (const std::string &path : {paths.a, paths.d, paths.m}) QFile::remove(QString::fromStdString(path));
    QDir().rmdir(QString::fromStdString(PatientDirectory(config_.examsDir, patient)));  // only when empty
    data_.tblExames.Delete();
    if (code == shownExam_) shownExam_ = 0;
    openers_->ForgetThumbnail();
    if (examplesMode_) return;
    QTreeWidgetItem *node = trwExplorar_->currentItem();
    // At the patient level this is the patient's own index. At an exam it is the node just above.
    // Example: physician 0, patient 1, exams 2 and 3: deleting the exam at 3 gives 2, the
    // remaining exam; deleting the one at 2 gives 1, the patient.
    const int position = AbsoluteIndex(node) - Level(node) + 1;
    guard_ = true;
    RebuildTree(currentPatient_);
    guard_ = false;
    QTreeWidgetItem *target = NodeAt(trwExplorar_, position);
    // If nothing is at that place, the current patient's node is used.
    if (!target) target = ChildWithCode(PhysicianNode(currentPhysician_), currentPatient_);
    // Selecting the node that is already current raises no signal, so the level is redrawn through
    // TreeChanged directly.
    if (trwExplorar_->currentItem() == target) TreeChanged(target);
    else SelectNode(trwExplorar_, target);
}

void TfrmExames::Laudo() {
    // An empty list warns even in the examples tab, before the mode is checked.
    if (lswPrincipal_->count() == 0) {
        ui::Dialogs::Show({this, ui::kInformationCaption, kNoExamForReportMessage, ui::DialogIcon::Warning,
                           ui::DialogButtons::Ok});
        return;
    }
    if (examplesMode_) return;
    StoreMemos();
    // The report is the shown patient's, on the exams of the list.
    if (currentPatient_ == 0 || !LocatePatient(currentPatient_)) return;
    std::vector<reports::ExamListItem> exams;
    for (int i = 0; i < lswPrincipal_->count(); ++i) {
        const QListWidgetItem *item = lswPrincipal_->item(i);
        // Only exam items go to the wizard, each with its caption and code, in list order.
        if (item->data(kExamItemRole).toBool()) exams.push_back({item->text(), InfoOf(item).code});
    }
    const reports::ReportSettings settings{programDir_, config_.reportsDir, config_.examsDir,
                                           QString::fromStdString(config_.mapDir), config_.deviceParams.correctionFactor};
    reports::TfrmWizLaudo wizard(settings, data_, currentPatient_, data_.tblPacientes.AsString(QStringLiteral("Nome")),
                                 std::move(exams), this);
    wizard.exec();
}

// ---------------------------------------------------------------------------------------------
// Maps

void TfrmExames::OpenMapButton(const MapButton &map) {
    // A single map needs a selected item: an example in the examples tab, or an exam item
    // otherwise. A patient item gets the same request to select an exam.
    if (map.singleMap) {
        QListWidgetItem *item = lswPrincipal_->currentItem();
        if (!item || !item->isSelected()) {
            ui::Dialogs::Information(this, kSelectExamMessage);
            return;
        }
        const QString path = QDir(QString::fromStdString(config_.mapDir)).filePath(map.caption + LibrarySuffix());
        if (examplesMode_) {
            openers_->OpenSingleMapExample(path, selectedCaption_);
        } else if (item->data(kExamItemRole).toBool()) {
            StoreMemos();
            openers_->OpenSingleMapPatient(path, InfoOf(item).code);
            RelocateShownExam();
        } else {
            ui::Dialogs::Information(this, kSelectExamMessage);  // a patient item is no exam
        }
        return;
    }
    // A comparison takes every item in the list, selected or not, and needs at least two.
    if (lswPrincipal_->count() < 2) {
        ui::Dialogs::Information(this, kTooFewExamsMessage);
        return;
    }
    std::vector<ExplorerItem> items;
    for (int i = 0; i < lswPrincipal_->count(); ++i) {
        const QListWidgetItem *item = lswPrincipal_->item(i);
        items.push_back({item->text(), InfoOf(item).code, InfoOf(item).kind});
    }
    const QString fileName = map.caption + LibrarySuffix();
    if (examplesMode_) {
        openers_->OpenComparisonExample(fileName, items);
        return;
    }
    StoreMemos();
    // The comparison locates each chosen exam; afterwards the tables stand on the shown one again.
    openers_->OpenComparisonPatient(fileName, items);
    RelocateShownExam();
}

// ---------------------------------------------------------------------------------------------
// The examples tab

void TfrmExames::SetPatientButtonsEnabled(bool enabled) {
    // SetPatientButtonsEnabled switches the report and export group together. The three item
    // buttons are always disabled first; with `enabled` set, UpdateItemButtons turns them back on
    // if an item is selected.
    tlbMulti_->setEnabled(enabled);
    for (const char *name : {"tbtExcluirExame", "tbtExcluirPaciente", "tbtAlterarPaciente"})
        button(QString::fromLatin1(name))->setEnabled(false);
    for (const char *name : {"tbtCadPaciente", "tbLocPacExam", "ToolButton2"}) button(QString::fromLatin1(name))->setEnabled(enabled);
    tbOrdemCriacao_->setEnabled(enabled);
    tbOrdemAlfa_->setEnabled(enabled);
    if (enabled) UpdateItemButtons();
}

void TfrmExames::TabChanged(int index) {
    // Memos are stored on every tab change.
    StoreMemos();
    // Index 1 is the examples tab. There the patient actions are disabled and neither order button
    // stays checked.
    if (index == 1) {
        examplesMode_ = true;
        SetPatientButtonsEnabled(false);
        {
            // Raised: no sort order applies to the examples.
            auto *group = tbOrdemAlfa_->group();
            if (group) group->setExclusive(false);
            tbOrdemAlfa_->setChecked(false);
            tbOrdemCriacao_->setChecked(false);
            if (group) group->setExclusive(true);
        }
        BuildExamplesTree();
        return;
    }
    examplesMode_ = false;
    SetPatientButtonsEnabled(true);
    // Back on the patients tab the tree is rebuilt in alphabetical order and its first physician
    // is selected.
    SetCreationOrder(false);
    ShowToolbars(true, false, false);
}

// BuildExamplesTree builds a fixed tree of three categories, each with its groups. Every group
// holds six examples: 1 to 4 for the right eye, 5 and 6 for the left. Example: the fifth of
// "Regular" is captioned "OS - Regular05".
void TfrmExames::BuildExamplesTree() {
    struct Category {
        const char *name;
        std::vector<const char *> groups;
    };
    const Category categories[] = {
        {"Ceratocone", {"Central", "Periférico"}},
        {"Astigmatismo", {"Regular", "Irregular"}},
        {"Normal", {"Normal"}},
    };
    {
        const QSignalBlocker block(trwExplorar2_);
        trwExplorar2_->clear();
        for (const Category &category : categories) {
            QTreeWidgetItem *top = NewNode(QString::fromUtf8(category.name), {});
            trwExplorar2_->addTopLevelItem(top);
            for (const char *group : category.groups) {
                const QString name = QString::fromUtf8(group);
                QTreeWidgetItem *groupNode = NewNode(name, {});
                top->addChild(groupNode);
                for (int i = 1; i <= 6; ++i)
                    groupNode->addChild(NewNode(QStringLiteral("%1 - %2%3").arg(i <= 4 ? QStringLiteral("OD") : QStringLiteral("OS"), name)
                                                    .arg(i, 2, 10, QLatin1Char('0')),
                                                {}));
            }
        }
    }
    // Clearing the current node first makes the next selection a real change, so
    // ExamplesTreeChanged runs for it.
    trwExplorar2_->setCurrentItem(nullptr);
    SelectNode(trwExplorar2_, trwExplorar2_->topLevelItem(0));
}

void TfrmExames::ExamplesTreeChanged(QTreeWidgetItem *node) {
    // The handler does nothing outside the examples tab; BuildExamplesTree's first selection comes
    // after TabChanged has set examplesMode_.
    if (!examplesMode_ || !node) return;
    pnlPrincipalAtual_->setText(kExamplesCaption);
    // A category lists its groups with the patient icon; a group lists its examples. An example
    // shows its siblings and selects itself, remembering its caption for OpenMapButton.
    switch (Level(node)) {
    case 0:
        ShowToolbars(true, false, false);
        FillListWithChildren(node, kIconPatient);
        break;
    case 1:
        ShowToolbars(false, true, false);
        FillListWithChildren(node, kIconExam);
        break;
    default: {
        ShowToolbars(false, true, false);
        tlbExame_->setEnabled(true);
        FillListWithChildren(node->parent(), kIconExam);
        QListWidgetItem *item = lswPrincipal_->item(node->parent()->indexOfChild(node));
        if (item) {
            lswPrincipal_->setCurrentItem(item);
            item->setSelected(true);
            selectedCaption_ = item->text();
        }
        break;
    }
    }
}

}  // namespace orvia

namespace orvia {

// ---------------------------------------------------------------------------------------------
// Patients: registration

void TfrmExames::NovoPaciente() {
    // NovoPaciente registers a patient under the top-level physician above the current node. A new
    // row is appended with CodMedico set before the registration window opens, and that window
    // edits it. A row left in editing afterwards is cancelled.
    QTreeWidgetItem *node = trwExplorar_->currentItem();
    if (examplesMode_ || !node) {
        ui::Dialogs::Information(this, kSelectPhysicianMessage);
        return;
    }
    StoreMemos();
    while (node->parent()) node = node->parent();
    const int physician = InfoOf(node).code;
    TfrmCadastroPacientes form(programDir_, data_, this);
    data_.tblPacientes.Reopen();
    data_.tblMedicos.Locate(physician);
    data_.tblPacientes.Append();
    data_.tblPacientes.SetValue(QStringLiteral("CodMedico"), physician);
    // The registration window can ask the explorer to show an existing patient by name
    // (ShowRegisteredPatient).
    form.SetLocateHandler([this](const QString &name) { return ShowRegisteredPatient(name); });
    form.exec();
    if (data_.tblPacientes.state() != records::TableState::Browse) data_.tblPacientes.Cancel();
    if (!form.stored()) return;
    // The new row, when it was stored, is found by its name (the table keeps one row per name).
    QSqlQuery stored = Run(data_, QStringLiteral("SELECT \"Codigo\", \"CodMedico\" FROM \"Pacientes\".\"Pacientes\" WHERE \"Nome\" = ?"),
                           {form.typedName()});
    currentPhysician_ = physician;
    // Found by the typed name: the new patient's level is shown, under the physician its row
    // names. When no row matches, the physician's level is shown instead.
    if (stored.next()) {
        currentPatient_ = stored.value(0).toInt();
        currentPhysician_ = stored.value(1).toInt();
        currentPatientName_ = form.typedName();
        lswPrincipal_->clear();
        ShowPatientLevel(currentPatient_);
    } else {
        ShowPhysicianLevel(currentPhysician_);
    }
}

// AlterarPaciente edits the patient ActingPatient picks. After a save, the search results or the
// tree are redrawn with the new data.
void TfrmExames::AlterarPaciente() {
    if (examplesMode_) return;
    StoreMemos();
    // The patient the screen highlights, located by its code: the table may stand elsewhere.
    const int patient = ActingPatient();
    if (patient == 0) return;
    TfrmCadastroPacientes form(programDir_, data_, this);
    if (!LocatePatient(patient)) return;
    form.SetLocateHandler([this](const QString &name) { return ShowRegisteredPatient(name); });
    form.exec();
    if (data_.tblPacientes.state() != records::TableState::Browse) data_.tblPacientes.Cancel();
    if (!form.stored()) return;
    if (pnlFindPac_->isVisibleTo(this)) {
        pnlFindPac_->SetMode(pnlFindPac_->mode());  // the results show the new data
        return;
    }
    // The position is taken before ShowPhysicianLevel rebuilds the tree. The node found there
    // again is selected under guard_, so the tree moves back to it while the list keeps the
    // physician's patients.
    const int position = AbsoluteIndex(trwExplorar_->currentItem());
    ShowPhysicianLevel(currentPhysician_);
    if (QTreeWidgetItem *same = NodeAt(trwExplorar_, position); same && same != trwExplorar_->currentItem()) {
        guard_ = true;
        SelectNode(trwExplorar_, same);
        guard_ = false;
    }
}

// Names are compared through orvia_fold on both sides. searchMark_ stays set while the tree moves
// to the found patient.
bool TfrmExames::ShowRegisteredPatient(const QString &name) {
    // The registered patient may belong to another physician or be older than the listed
    // ones: it is shown as a search result is.
    QSqlQuery patient = Run(
        data_, QStringLiteral("SELECT \"Codigo\", \"CodMedico\" FROM \"Pacientes\".\"Pacientes\" WHERE orvia_fold(\"Nome\") = orvia_fold(?)"),
        {name});
    if (!patient.next()) return false;
    searchMark_ = true;
    currentPatient_ = patient.value(0).toInt();
    currentPhysician_ = patient.value(1).toInt();
    currentPatientName_ = name;
    // The registration window says "Nó não encontrado" itself.
    const bool found = SelectNodeByCaption(name, false, false);
    searchMark_ = false;
    return found;
}

// ---------------------------------------------------------------------------------------------
// The search panel

void TfrmExames::ToggleSearch(bool open) {
    if (examplesMode_) return;
    if (open) {
        StoreMemos();
        // With a settings file, "DICAS" in "OPCOES" decides the tips; otherwise the configured
        // value does. 0 means the tips are shown.
        const int tips = configFile_ ? configFile_->ReadInteger("OPCOES", "DICAS", 0) : config_.showTips;
        lswPrincipal_->hide();
        pnlInfoExame_->hide();
        button(QStringLiteral("tbtCadPaciente"))->setEnabled(false);
        pnlFindPac_->Open(tips == 0);
        return;
    }
    // The tips choice is written back: 0 when tips are wanted, 1 when not.
    if (configFile_) configFile_->WriteInteger("OPCOES", "DICAS", pnlFindPac_->tipsWanted() ? 0 : 1);
    HideSearchPanel();
    button(QStringLiteral("tbtCadPaciente"))->setEnabled(true);
    UpdateItemButtons();
}

void TfrmExames::HideSearchPanel() {
    pnlFindPac_->hide();
    if (QToolButton *find = button(QStringLiteral("tbLocPacExam"))) find->setChecked(false);
    lswPrincipal_->show();
}

void TfrmExames::SearchModeChanged(int mode) {
    // Mode 3 disables editing and deleting a patient; every other mode enables them. Registering
    // stays off while the search is open.
    const bool patients = mode != 3;
    button(QStringLiteral("tbtExcluirPaciente"))->setEnabled(patients);
    button(QStringLiteral("tbtAlterarPaciente"))->setEnabled(patients);
    button(QStringLiteral("tbtCadPaciente"))->setEnabled(false);
}

// ShowSearchResult leaves the search for the tree. A pick of a patient (exam 0) sets the current
// name; a pick of an exam leaves the name as it is. The node is then found by its caption under
// the picked physician and patient.
void TfrmExames::ShowSearchResult(const SearchPick &pick) {
    searchMark_ = true;
    HideSearchPanel();
    button(QStringLiteral("tbtCadPaciente"))->setEnabled(true);
    ShowToolbars(false, true, false);
    pnlPrincipalAtual_->setText(kExamsCaption);
    currentPhysician_ = pick.physician;
    currentPatient_ = pick.patient;
    if (pick.exam == 0) currentPatientName_ = pick.caption;
    SelectNodeByCaption(pick.caption, pick.exam != 0);
    searchMark_ = false;
}

// SelectNodeByCaption rebuilds the tree with the current patient's exams, then compares captions
// without case: among the patient's exams for an exam, among the physician's patients for a
// patient. When several captions are equal, the first one wins.
bool TfrmExames::SelectNodeByCaption(const QString &caption, bool exam, bool reportMissing) {
    guard_ = true;
    RebuildTree(currentPatient_);
    guard_ = false;
    // Exams: among the current patient's; patients: among the current physician's.
    QTreeWidgetItem *physician = PhysicianNode(currentPhysician_);
    QTreeWidgetItem *parent = exam ? ChildWithCode(physician, currentPatient_) : physician;
    QTreeWidgetItem *found = nullptr;
    for (int i = 0; parent && !found && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0).compare(caption, Qt::CaseInsensitive) == 0) found = parent->child(i);
    if (!found) {
        if (reportMissing) ui::Dialogs::Information(this, kNodeNotFoundMessage);
        return false;
    }
    // Selecting the node that is already current raises no signal, so TreeChanged is called
    // directly.
    if (trwExplorar_->currentItem() == found) TreeChanged(found);
    else SelectNode(trwExplorar_, found);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Export

void TfrmExames::Exportador() {
    // Export needs a selected exam item outside the examples tab; the exam's row is located before
    // its header is read.
    QListWidgetItem *item = lswPrincipal_->currentItem();
    if (examplesMode_ || !item || !item->isSelected() || !item->data(kExamItemRole).toBool()) {
        ui::Dialogs::Information(this, kSelectExamToExportMessage);
        return;
    }
    StoreMemos();
    const int code = InfoOf(item).code;
    if (!LocateExam(code)) return;
    const QStringList lines = openers_->PatientExamHeader();
    std::array<std::string, 7> header;
    // The header has seven lines; any the openers do not give stay empty.
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = lines.value(static_cast<int>(i)).toStdString();
    const int patient = data_.tblExames.AsInteger(QStringLiteral("CodPaciente"));
    // The calibration data is read from the data folder.
    const std::string calibration = (std::filesystem::path(config_.dataDir) / "Calibração").string();
    ExportExam(this, header, PatientExamPaths(config_.examsDir, patient, code), calibration);
}

void TfrmExames::ExportarDicom() {
    // Same checks as Exportador; the DICOM export needs only the exam's code.
    QListWidgetItem *item = lswPrincipal_->currentItem();
    if (examplesMode_ || !item || !item->isSelected() || !item->data(kExamItemRole).toBool()) {
        ui::Dialogs::Information(this, kSelectExamToExportMessage);
        return;
    }
    StoreMemos();
    ExportExamDicom(this, config_, InfoOf(item).code);
}

void TfrmExames::EnviarPacs() {
    // Same checks as Exportador; sending needs only the exam's code.
    QListWidgetItem *item = lswPrincipal_->currentItem();
    if (examplesMode_ || !item || !item->isSelected() || !item->data(kExamItemRole).toBool()) {
        ui::Dialogs::Information(this, kSelectExamToSendMessage);
        return;
    }
    StoreMemos();
    pacsSending_->Send(InfoOf(item).code);
}

}  // namespace orvia

namespace orvia {

// ---------------------------------------------------------------------------------------------
// New exam

void TfrmExames::NovoExame() {
    // NovoExame opens the new-exam window for the current patient. After a save the tree is
    // rebuilt with that patient's exams, and the node at the computed place is selected.
    if (examplesMode_) return;
    StoreMemos();
    // The new exam is the shown patient's: located by its code, wherever the table stands.
    if (currentPatient_ == 0 || !LocatePatient(currentPatient_)) return;
    QTreeWidgetItem *node = trwExplorar_->currentItem();
    // At the patient level this points to its first exam. At an exam it is the same index.
    // Example: physician 0, patient 1: from the patient, 1 - 1 + 2 gives 2; from the exam at 3, 3
    // - 2 + 2 gives 3.
    const int position = AbsoluteIndex(node) - Level(node) + 2;
    TfrmNovoExame form(programDir_, config_, data_, this);
    form.exec();
    if (form.saved() && !examplesMode_) {
        // With a patient selected, its first exam; with an exam selected, the node at its place.
        guard_ = true;
        RebuildTree(currentPatient_);
        guard_ = false;
        QTreeWidgetItem *target = NodeAt(trwExplorar_, position);
        // When no node is at that place, the patient's own node is selected.
        if (!target) target = ChildWithCode(PhysicianNode(currentPhysician_), currentPatient_);
        if (target && trwExplorar_->currentItem() == target) TreeChanged(target);
        else if (target) SelectNode(trwExplorar_, target);
    }
    data_.tblExames.Reopen();
    // The reopened table stands on the patient's first exam: back to the one the panel shows.
    RelocateShownExam();
}

}  // namespace orvia

/*
 * Runs the report editor dialog: five plain-text boxes (exam conditions, right eye, left eye,
 * conclusion and comments) beside a tree of standard texts for the box last clicked. Generate
 * fills a new report and OpenReport fills a stored one. Showing the dialog opens the
 * standard-texts table, and closing, done() or destruction closes it and the reports table once.
 * Double-clicking a text fills its numbered slot in the active box, and Recolour marks the slots
 * in colour. Salvar stores the finished texts through StoreReport, and Imprimir and Visualizar
 * paint them through PrintedReport.
 */
#include "Laudo.h"

#include "ClinicFiles.h"
#include "DataModule.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "ProcessFormats.h"
#include "ReportSlots.h"
#include "ReportStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QSqlError>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace orvia::reports {

namespace {

// The active box's background; slots are painted blue, and the slot picked in the tree red.
const QColor kActiveBackground(255, 255, 230);
const QColor kSlotColour(Qt::blue);
const QColor kSelectedSlotColour(Qt::red);

// One row per box; slotCount is the highest slot number the tree lists for it.
struct BoxInfo {
    const char *name;      // the control's name
    const char *caption;   // above the box
    const char *code;      // its standard texts' Local; null for the comments
    int slotCount;
    const char *treeCaption;
};

// Indexed by the Box value, so the order must follow kCE to kCM. Both eyes share the "DS" standard
// texts. The comments row's null code and tree caption are never read, because ActivateBox returns
// before reaching them for kCM.
const BoxInfo kBoxes[kBoxCount] = {
    {"rchCE", "Condições do Exame", "CE", 3, "Textos para Condições do Exame"},
    {"rchOD", "Olho Direito", "DS", 7, "Textos para o Olho Direito"},
    {"rchOS", "Olho Esquerdo", "DS", 7, "Textos para o Olho Esquerdo"},
    {"rchCO", "Conclusão", "CO", 16, "Textos para a Conclusão"},
    {"rchCM", "Comentários", nullptr, 0, nullptr},
};

void SetBackground(QTextEdit *edit, const QColor &colour) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

QString Text(const char *text) { return QString::fromUtf8(text); }

}  // namespace

TfrmLaudo::TfrmLaudo(ReportSettings settings, records::TDMPrincipal &data, int patient, QWidget *parent)
    : QDialog(parent), settings_(std::move(settings)), data_(data), patient_(patient) {
    setObjectName(QStringLiteral("frmLaudo"));
    setWindowTitle(QStringLiteral("Laudo"));
    setWindowState(Qt::WindowMaximized);
    // Gives the window its normal size for when it leaves the maximized state.
    resize(800, 600);

    auto *title = new QLabel(QStringLiteral("Edição de Laudo  "), this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    QFont titleFont = title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title->setFont(titleFont);
    lblPaciente_ = new QLabel(this);
    lblPaciente_->setObjectName(QStringLiteral("lblPaciente"));
    lblPaciente_->setFont(titleFont);
    btnAjuda_ = new QToolButton(this);
    btnAjuda_->setObjectName(QStringLiteral("btnAjuda"));
    btnAjuda_->setText(QStringLiteral("?"));
    btnAjuda_->setToolTip(QStringLiteral("Ajuda"));
    auto *header = new QHBoxLayout;
    header->addWidget(title);
    header->addWidget(lblPaciente_, 1);
    header->addWidget(btnAjuda_);

    lblTextos_ = new QLabel(kNoTextsCaption, this);
    lblTextos_->setObjectName(QStringLiteral("lblTextos"));
    trwTextos_ = new QTreeWidget(this);
    trwTextos_->setObjectName(QStringLiteral("trwTextos"));
    trwTextos_->setHeaderHidden(true);
    trwTextos_->setExpandsOnDoubleClick(false);
    auto *treeColumn = new QVBoxLayout;
    treeColumn->addWidget(lblTextos_);
    treeColumn->addWidget(trwTextos_, 1);

    auto *boxColumn = new QVBoxLayout;
    for (int i = 0; i < kBoxCount; ++i) {
        auto *caption = new QLabel(Text(kBoxes[i].caption), this);
        // "rchCE" becomes "lblCE": the box name without its three-letter prefix.
        caption->setObjectName(QStringLiteral("lbl") + Text(kBoxes[i].name).mid(3));
        auto *edit = new QTextEdit(this);
        edit->setObjectName(Text(kBoxes[i].name));
        edit->setAcceptRichText(false);
        SetBackground(edit, Qt::white);
        // Mouse presses reach the viewport, not the QTextEdit itself, so the filter is installed
        // there and eventFilter compares against viewport().
        edit->viewport()->installEventFilter(this);
        captions_[static_cast<std::size_t>(i)] = caption;
        boxes_[static_cast<std::size_t>(i)] = edit;
        boxColumn->addWidget(caption);
        boxColumn->addWidget(edit, i == kCE || i == kCM ? 2 : 3);
    }

    chkAmbos_ = new QCheckBox(QStringLiteral("Mesmo laudo para ambos os olhos"), this);
    chkAmbos_->setObjectName(QStringLiteral("chkAmbos"));
    btnImprimir_ = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir_->setObjectName(QStringLiteral("btnImprimir"));
    btnVisualizar_ = new QPushButton(QStringLiteral("Vi&sualizar Impressão"), this);
    btnVisualizar_->setObjectName(QStringLiteral("btnVisualizar"));
    btnSalvar_ = new QPushButton(QStringLiteral("Salvar Laudo"), this);
    btnSalvar_->setObjectName(QStringLiteral("btnSalvar"));
    btnFechar_ = new QPushButton(QStringLiteral("Fecha&r"), this);
    btnFechar_->setObjectName(QStringLiteral("btnFechar"));
    // No button becomes an auto-default one, so Enter pressed in the dialog does not trigger a
    // button.
    for (QPushButton *button : {btnImprimir_, btnVisualizar_, btnSalvar_, btnFechar_}) button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkAmbos_);
    buttons->addStretch(1);
    for (QPushButton *button : {btnImprimir_, btnVisualizar_, btnSalvar_, btnFechar_}) buttons->addWidget(button);

    auto *body = new QHBoxLayout;
    body->addLayout(treeColumn, 2);
    body->addLayout(boxColumn, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(trwTextos_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { ui::RunGuarded(this, [&] { SelectNode(node); }); });
    connect(trwTextos_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node) { ui::RunGuarded(this, [&] { FillFromNode(node); }); });
    connect(btnSalvar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Salvar(); }); });
    connect(btnImprimir_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Imprimir(); }); });
    connect(btnVisualizar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Visualizar(); }); });
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::close);
    const auto help = [this] { ui::Desktop::OpenHelp(this, settings_.programDir, QStringLiteral("AjudaLaudo")); };
    connect(btnAjuda_, &QToolButton::clicked, this, help);
    // F1 and the ? button open the same help page.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
}

// Closes the tables if neither closeEvent nor done did; the flag in CloseTables keeps this to
// once.
TfrmLaudo::~TfrmLaudo() { CloseTables(); }

void TfrmLaudo::SetPatientName(const QString &name) { lblPaciente_->setText(name); }

void TfrmLaudo::ClearTree() {
    trwTextos_->clear();
    lblTextos_->setText(kNoTextsCaption);
}

// A Refused outcome returns false and leaves the dialog untouched; a Stopped one still applies its
// empty boxes and its exam codes.
bool TfrmLaudo::Generate(const std::vector<ExamListItem> &items, const QString &rightEntry, const QString &leftEntry) {
    const Findings findings = GenerateFindings(
        data_, {settings_.examsDir, settings_.mapDir, settings_.correctionFactor, this}, items, rightEntry, leftEntry,
        mapKind_);
    if (findings.outcome == Findings::Refused) return false;
    rightDescription_ = findings.rightDescription;
    leftDescription_ = findings.leftDescription;
    rightExam_ = findings.rightExam;
    leftExam_ = findings.leftExam;
    for (int i = 0; i < kBoxCount; ++i) SetBoxText(i, findings.boxes[static_cast<std::size_t>(i)]);
    // An eye entered as "Nenhum" has its box and caption disabled.
    for (const auto &[box, enabled] : {std::pair{kOD, findings.rightEnabled}, std::pair{kOS, findings.leftEnabled}}) {
        this->box(box)->setEnabled(enabled);
        boxCaption(box)->setEnabled(enabled);
    }
    // Copying to both eyes needs both boxes, so the check box is disabled when either eye is
    // absent; nothing here enables it again.
    if (!findings.rightEnabled || !findings.leftEnabled) chkAmbos_->setEnabled(false);
    return true;
}

// Printing and preview stay available; readOnly_ also stops FillFromNode and Salvar.
void TfrmLaudo::SetReadOnly() {
    readOnly_ = true;
    trwTextos_->setEnabled(false);
    for (QTextEdit *edit : boxes_) edit->setEnabled(false);
    btnSalvar_->setEnabled(false);
}

// Loads stored report `code`. Returns false when no row has that code, or when its text file
// cannot be opened (with a message), and throws on a failed query. Exam codes and descriptions are
// set before the file is read.
bool TfrmLaudo::OpenReport(int code) {
    records::TTable &reports = data_.tblLaudos;
    if (!reports.active()) reports.Open();
    QSqlQuery query(data_.database());
    query.prepare(QStringLiteral("SELECT \"MedidaOD\", \"MedidaOS\", \"Data\", \"Hora\" FROM %1 WHERE \"Codigo\" = ?")
                      .arg(reports.Qualified()));
    query.addBindValue(code);
    if (!query.exec()) throw records::DatabaseError(query.lastError().text());
    if (!query.next()) return false;
    report_ = code;
    // Date and time are stored as separate ISO strings and joined into issued_, which printing
    // then uses instead of the current time.
    issued_ = QDateTime(QDate::fromString(query.value(2).toString(), Qt::ISODate),
                        QTime::fromString(query.value(3).toString(), Qt::ISODate));
    bool examMissing = false;
    const auto describe = [&](const QVariant &value, const QString &eye, int &exam) {
        // A null measurement column means no exam for that eye (-1 and an empty description); a
        // code whose exam row is gone also gives an empty description and sets examMissing.
        exam = value.isNull() ? -1 : qRound(value.toDouble());
        if (exam == -1) return QString();
        QSqlQuery row(data_.database());
        row.prepare(QStringLiteral("SELECT \"Data\", \"Hora\" FROM %1 WHERE \"Codigo\" = ?").arg(data_.tblExames.Qualified()));
        row.addBindValue(exam);
        if (!row.exec()) throw records::DatabaseError(row.lastError().text());
        if (!row.next()) {
            examMissing = true;
            return QString();
        }
        return ExamCaption(eye, QDate::fromString(row.value(0).toString(), Qt::ISODate),
                           QTime::fromString(row.value(1).toString(), Qt::ISODate));
    };
    rightDescription_ = describe(query.value(0), QStringLiteral("OD"), rightExam_);
    leftDescription_ = describe(query.value(1), QStringLiteral("OS"), leftExam_);

    QFile file(QString::fromStdString(ReportFilePath(settings_.reportsDir, patient_, code)));
    if (!file.open(QIODevice::ReadOnly)) {
        ui::Dialogs::Error(this, kReportFileMissingMessage);
        return false;
    }
    const BoxTexts texts = ParseReportFile(QString::fromUtf8(file.readAll()));
    for (int i = 0; i < kBoxCount; ++i) SetBoxText(i, texts[static_cast<std::size_t>(i)]);
    // The deleted-exam notice comes only after the boxes are filled, so the report still opens.
    if (examMissing) ui::Dialogs::Information(this, kDeletedExamMessage);
    return true;
}

void TfrmLaudo::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!data_.tblLaudoTextos.active()) data_.tblLaudoTextos.Open();
    // Reset on each showing, so a dialog shown again after being closed closes its tables again.
    tablesClosed_ = false;
}

void TfrmLaudo::CloseTables() {
    // closeEvent, done() and the destructor can each run for one closing; the flag lets only the
    // first of them close the tables.
    if (tablesClosed_) return;
    tablesClosed_ = true;
    data_.tblLaudoTextos.Close();
    data_.tblLaudos.Close();
}

void TfrmLaudo::closeEvent(QCloseEvent *event) {
    CloseTables();
    QDialog::closeEvent(event);
}

void TfrmLaudo::done(int result) {
    CloseTables();
    QDialog::done(result);
}

bool TfrmLaudo::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kBoxCount; ++i)
            if (watched == boxes_[static_cast<std::size_t>(i)]->viewport()) ActivateBox(static_cast<Box>(i));
    }
    // The press is passed on, so the click still places the cursor in the box.
    return QDialog::eventFilter(watched, event);
}

// Clicking the comments box only clears the coloured backgrounds and recolours the previous box;
// active_ and the tree stay as they were. Any other box becomes active_, gets the tree caption and
// the active background, and the tree is rebuilt for it.
void TfrmLaudo::ActivateBox(Box box) {
    const int previous = active_;
    // Only CE to CO are reset; the comments box is never coloured.
    for (int i = 0; i < kCM; ++i) SetBackground(boxes_[static_cast<std::size_t>(i)], Qt::white);
    if (box == kCM) {
        if (previous >= 0) Recolour(previous, 0);
        return;
    }
    active_ = box;
    lblTextos_->setText(Text(kBoxes[box].treeCaption));
    SetBackground(this->box(box), kActiveBackground);
    BuildTree();
    if (previous >= 0) Recolour(previous, 0);
    Recolour(box, 0);
}

// Adds one top node per slot, "1" to slotCount, then walks the whole standard-texts table. Each
// text whose Local matches the box code hangs under the node of its PosCaixa. For the right eye (7
// slots) a row with PosCaixa 3 goes under node "3", and one with PosCaixa 8 is skipped.
void TfrmLaudo::BuildTree() {
    trwTextos_->clear();
    if (active_ < 0) return;
    const BoxInfo &info = kBoxes[active_];
    std::vector<QTreeWidgetItem *> slotNodes;
    for (int n = 1; n <= info.slotCount; ++n) {
        auto *node = new QTreeWidgetItem(trwTextos_, {QString::number(n)});
        slotNodes.push_back(node);
    }
    records::TTable &texts = data_.tblLaudoTextos;
    // When the table cannot be opened, the tree keeps only its empty slot nodes.
    if (!texts.active() && !texts.Open()) return;
    // Clears any filter so every row is visited.
    texts.ClearFilter();
    for (texts.First(); !texts.IsEmpty() && !texts.Eof(); texts.Next()) {
        if (texts.AsString(QStringLiteral("Local")) != Text(info.code)) continue;
        const int slot = texts.AsInteger(QStringLiteral("PosCaixa"));
        if (slot < 1 || slot > info.slotCount) continue;
        const QString text = texts.AsString(QStringLiteral("Texto"));
        auto *node = new QTreeWidgetItem(slotNodes[static_cast<std::size_t>(slot - 1)],
                                         {text.isEmpty() ? QStringLiteral("\"Em Branco\"") : text});
        node->setData(0, kTextCodeRole, texts.Key());
        node->setData(0, kTextRole, text);
    }
    trwTextos_->expandAll();
}

// A text node counts as its parent's slot; 0 means nothing is selected and matches no slot, since
// slots start at 1.
int TfrmLaudo::SelectedSlot() const {
    const QTreeWidgetItem *node = trwTextos_->currentItem();
    if (!node) return 0;
    if (node->parent()) node = node->parent();
    return node->text(0).toInt();
}

void TfrmLaudo::SelectNode(QTreeWidgetItem *node) {
    if (active_ < 0 || !node) return;
    // Recolours the active box with the current node's slot in red.
    Recolour(active_, SelectedSlot());
    SetBackground(box(static_cast<Box>(active_)), kActiveBackground);
}

void TfrmLaudo::FillFromNode(QTreeWidgetItem *node) {
    // Only text nodes, which have a slot node as parent, fill anything; double-clicking a slot
    // number does nothing.
    if (readOnly_ || active_ < 0 || !node || !node->parent()) return;
    const int slot = node->parent()->text(0).toInt();
    const QString text = node->data(0, kTextRole).toString();
    SetBoxText(active_, FillSlot(box(static_cast<Box>(active_))->toPlainText(), slot, text));
    Recolour(active_, slot);
    // With "Mesmo laudo para ambos os olhos" checked and enabled, a text filled in one eye also
    // fills the same slot of the other eye.
    if (chkAmbos_->isChecked() && chkAmbos_->isEnabled() && (active_ == kOD || active_ == kOS)) {
        const int other = active_ == kOD ? kOS : kOD;
        SetBoxText(other, FillSlot(boxes_[static_cast<std::size_t>(other)]->toPlainText(), slot, text));
    }
}

void TfrmLaudo::SetBoxText(int box, const QString &text) {
    boxes_[static_cast<std::size_t>(box)]->setPlainText(text);
    // setPlainText drops character formats, so the slots are coloured again with none selected.
    Recolour(box, 0);
}

void TfrmLaudo::Recolour(int box, int selectedSlot) {
    // Only CE to CO are coloured; -1 (no active box) and the comments box are ignored.
    if (box < 0 || box >= kCM) return;
    QTextEdit *edit = boxes_[static_cast<std::size_t>(box)];
    const QString text = edit->toPlainText();
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    // Every character is first reset to the palette's text colour, so slots that were filled lose
    // their old colour.
    cursor.mergeCharFormat(plain);
    int coloured = 0;
    for (const Slot &slot : FindSlots(text)) {
        // At most kColouredSlots slots are coloured, counted from the first one FindSlots returns.
        if (++coloured > kColouredSlots) break;
        cursor.setPosition(slot.open);
        // close is the index of the slot's closing character, so the selection ends at close + 1:
        // a "#2#" at 10 to 12 selects from 10 up to 13.
        cursor.setPosition(slot.close + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(slot.number == selectedSlot ? kSelectedSlotColour : kSlotColour);
        cursor.mergeCharFormat(format);
    }
}

// Each box's text goes through FinishedText; saving and printing both use these instead of the raw
// box texts.
BoxTexts TfrmLaudo::FinishedTexts() const {
    BoxTexts texts;
    for (int i = 0; i < kBoxCount; ++i) texts[static_cast<std::size_t>(i)] = FinishedText(boxes_[static_cast<std::size_t>(i)]->toPlainText());
    return texts;
}

bool TfrmLaudo::Salvar() {
    // After a successful save the button is disabled, so a second call returns false.
    if (readOnly_ || !btnSalvar_->isEnabled()) return false;
    const QString question = MandatorySlotsQuestion(EmptyMandatorySlots(box(kOD)->toPlainText()),
                                                    EmptyMandatorySlots(box(kOS)->toPlainText()),
                                                    EmptyMandatorySlots(box(kCO)->toPlainText()));
    // A Yes answer to the empty-slot question leaves without saving; No, or no empty mandatory
    // slot, goes on.
    if (!question.isEmpty() &&
        ui::Dialogs::Show({this, ui::kInformationCaption, question, ui::DialogIcon::Question, ui::DialogButtons::YesNo}) ==
            ui::DialogAnswer::Yes)
        return false;
    records::TTable &reports = data_.tblLaudos;
    if (!reports.active()) reports.Open();
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped, so the stored time and issued_ hold the same whole second.
    const QDateTime when(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    try {
        // report_ changes only when StoreReport returns; any std::exception shows the not-saved
        // message and leaves report_ and issued_ as they were.
        report_ = StoreReport(data_, settings_.reportsDir, {patient_, rightExam_, leftExam_, when},
                              ReportFileText(FinishedTexts()));
    } catch (const std::exception &) {
        ui::Dialogs::Information(this, kReportNotSavedMessage);
        return false;
    }
    issued_ = when;
    ui::Dialogs::Information(this, kReportSavedMessage);
    btnSalvar_->setEnabled(false);
    return true;
}

PrintedReport TfrmLaudo::Printed() const {
    PrintedReport printed;
    const std::string programDir = settings_.programDir.toStdString();
    // A logo with no width or height is skipped, and the page prints without one.
    if (const std::optional<Bitmap> logo = ReadClinicLogo(programDir); logo && logo->width > 0 && logo->height > 0) {
        QImage image(logo->width, logo->height, QImage::Format_RGB32);
        // Each row is copied into scanLine(y); the pixels of row y start at index y × width, so a
        // 120-pixel-wide logo copies 480 bytes per row.
        for (int y = 0; y < logo->height; ++y)
            std::memcpy(image.scanLine(y), &logo->pixels[static_cast<std::size_t>(y) * logo->width],
                        static_cast<std::size_t>(logo->width) * sizeof(uint32_t));
        printed.logo = image;
    }
    const ClinicData clinic = ReadClinicData(programDir);
    printed.clinicName = QString::fromStdString(clinic.name);
    printed.clinicAddress = QString::fromStdString(clinic.address);
    printed.clinicCityState = QString::fromStdString(clinic.cityState);
    printed.clinicPhone = QString::fromStdString(clinic.phone);

    QSqlQuery patient(data_.database());
    patient.prepare(QStringLiteral("SELECT \"Nome\", \"CodMedico\" FROM %1 WHERE \"Codigo\" = ?").arg(data_.tblPacientes.Qualified()));
    patient.addBindValue(patient_);
    // When the patient row is not found, patient and physician print empty.
    if (patient.exec() && patient.next()) {
        printed.patient = patient.value(0).toString();
        printed.physician = data_.PhysicianName(qRound(patient.value(1).toDouble()));
    }
    printed.exams = rightDescription_ + QStringLiteral("  ") + leftDescription_;
    // An unsaved report is issued at the moment it is printed.
    const QDateTime issued = issued_.isValid() ? issued_ : QDateTime::currentDateTime();
    printed.issued = ShortDateText(issued.date()) + QLatin1Char(' ') + TimeText(issued.time());
    printed.mapKind = mapKind_ == MapKind::Tangential ? QStringLiteral("Mapa Tipo Tangencial") : QStringLiteral("Mapa Tipo Axial");
    printed.texts = FinishedTexts();
    return printed;
}

void TfrmLaudo::Imprimir() { PrintReport(this, Printed()); }

void TfrmLaudo::Visualizar() { PreviewReport(this, Printed()); }

}  // namespace orvia::reports

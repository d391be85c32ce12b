/*
 * Runs the report wizard dialog, where one of three radio modes decides whether OK builds a new
 * report from the chosen right and left exams, opens a stored report read-only, or deletes one.
 * The constructor lays out the widgets and links the mode group to SetMode. showEvent then
 * refills, on every show, the exam lists from items_ and the report lists from the reports table
 * filtered to the patient. Ok dispatches on the checked button: the editing modes hand a
 * stack-owned TfrmLaudo to RunEditor, which accepts the wizard once the editor closes, and Delete
 * goes through DeleteReport and then trims both lists. reject closes the reports table.
 */
#include "WizardLaudo.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "Laudo.h"
#include "ProcessFormats.h"
#include "ReportStore.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orvia::reports {

// Builds the list text that ReportEntryCode parses back. The six characters of "Laudo " are the
// offset that parsing relies on; code 12, for example, gives "Laudo 12 - " followed by the date
// and time.
QString ReportEntry(int code, const QString &date, const QString &time) {
    return QStringLiteral("Laudo ") + QString::number(code) + QStringLiteral(" - ") + date + QLatin1Char(' ') + time;
}

// Example: in "Laudo 12 - d t", indexOf finds " - " at 8, so mid(6, 2) is "12". A text without " -
// " gives -1 and so returns 0, as does one whose " - " starts before the seventh character.
// Non-digits between the two make toInt return 0 as well.
int ReportEntryCode(const QString &entry) {
    const int end = entry.indexOf(QStringLiteral(" - "));
    if (end < 6) return 0;
    return entry.mid(6, end - 6).toInt();
}

namespace {

// Each exam and report list is a non-editable combo box, so its currentText is one of its items,
// or empty while no item is current.
QComboBox *List(QWidget *parent, const char *name) {
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromUtf8(name));
    list->setEditable(false);
    list->setMinimumWidth(260);
    return list;
}

}  // namespace

// The dialog keeps its own copies of the settings, the name and the exam items, but only refers to
// data, which must outlive it.
TfrmWizLaudo::TfrmWizLaudo(ReportSettings settings, records::TDMPrincipal &data, int patient, QString patientName,
                           std::vector<ExamListItem> items, QWidget *parent)
    : QDialog(parent),
      settings_(std::move(settings)),
      data_(data),
      patient_(patient),
      patientName_(std::move(patientName)),
      items_(std::move(items)) {
    setObjectName(QStringLiteral("frmWizLaudo"));
    setWindowTitle(QStringLiteral("Assistente de Laudo"));

    auto *title = new QLabel(QStringLiteral("Seleção de Exames e Laudos"), this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    QFont titleFont = title->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    title->setFont(titleFont);

    rbNovo_ = new QRadioButton(QStringLiteral("Gerar novo laudo"), this);
    rbNovo_->setObjectName(QStringLiteral("rbNovo"));
    rbAbrir_ = new QRadioButton(QStringLiteral("Abrir laudo existente"), this);
    rbAbrir_->setObjectName(QStringLiteral("rbAbrir"));
    rbExcluir_ = new QRadioButton(QStringLiteral("Excluir laudo"), this);
    rbExcluir_->setObjectName(QStringLiteral("rbExcluir"));
    auto *modes = new QButtonGroup(this);
    // The button ids equal the Mode values, which the idToggled handler casts back.
    modes->addButton(rbNovo_, kNew);
    modes->addButton(rbAbrir_, kOpen);
    modes->addButton(rbExcluir_, kDelete);
    // Checked before the group is connected, so no idToggled reaches SetMode here; the final
    // SetMode(kNew) call sets the initial enabled state instead.
    rbNovo_->setChecked(true);

    lblOD_ = new QLabel(QStringLiteral("Olho Direito"), this);
    lblOS_ = new QLabel(QStringLiteral("Olho Esquerdo"), this);
    cbOD_ = List(this, "cbOD");
    cbOS_ = List(this, "cbOS");
    cbAbrir_ = List(this, "cbAbrir");
    cbExcluir_ = List(this, "cbExcluir");

    auto *kind = new QGroupBox(QStringLiteral("Tipo Mapa  "), this);
    kind->setObjectName(QStringLiteral("rgTipoMapa"));
    rbAxial_ = new QRadioButton(QStringLiteral("Axial"), kind);
    rbAxial_->setObjectName(QStringLiteral("rbAxial"));
    rbTangencial_ = new QRadioButton(QStringLiteral("Tangencial"), kind);
    rbTangencial_->setObjectName(QStringLiteral("rbTangencial"));
    rbAxial_->setChecked(true);
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(rbAxial_);
    kindLayout->addWidget(rbTangencial_);

    auto *newReport = new QFormLayout;
    newReport->addRow(lblOD_, cbOD_);
    newReport->addRow(lblOS_, cbOS_);
    newReport->addRow(kind);

    btnOK_ = new QPushButton(QStringLiteral("&OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar_->setObjectName(QStringLiteral("btnCancelar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancelar_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(rbNovo_);
    auto *indentedNew = new QHBoxLayout;
    indentedNew->addSpacing(24);
    indentedNew->addLayout(newReport);
    layout->addLayout(indentedNew);
    layout->addWidget(rbAbrir_);
    auto *indentedOpen = new QHBoxLayout;
    indentedOpen->addSpacing(24);
    indentedOpen->addWidget(cbAbrir_);
    layout->addLayout(indentedOpen);
    layout->addWidget(rbExcluir_);
    auto *indentedDelete = new QHBoxLayout;
    indentedDelete->addSpacing(24);
    indentedDelete->addWidget(cbExcluir_);
    layout->addLayout(indentedDelete);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Only the newly checked button acts, because the group also signals the button being
    // unchecked.
    connect(modes, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) SetMode(static_cast<Mode>(id));
    });
    connect(btnOK_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Ok(); }); });
    connect(btnCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    SetMode(kNew);
}

TfrmWizLaudo::~TfrmWizLaudo() = default;

// The lists are rebuilt on every show rather than in the constructor, so a wizard shown again
// reads the current reports table.
void TfrmWizLaudo::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    cbOD_->clear();
    cbOS_->clear();
    // A caption starting with "OD" goes to the right-eye list; every other caption, whatever its
    // prefix, goes to the left-eye list.
    for (const ExamListItem &item : items_)
        (item.caption.startsWith(QStringLiteral("OD")) ? cbOD_ : cbOS_)->addItem(item.caption);
    // kNoExamEntry comes last in both lists, so either eye can be left without an exam.
    cbOD_->addItem(kNoExamEntry);
    cbOS_->addItem(kNoExamEntry);
    // Nothing is preselected, so Ok passes an empty text to Generate until the user picks an
    // entry.
    cbOD_->setCurrentIndex(-1);
    cbOS_->setCurrentIndex(-1);
    FillReportLists();
}

// Opens the reports table when needed and leaves it filtered to the patient. When the patient has
// no report, the filter is cleared again, the open and delete modes are disabled, and the wizard
// falls back to the new-report mode.
void TfrmWizLaudo::FillReportLists() {
    cbAbrir_->clear();
    cbExcluir_->clear();
    records::TTable &reports = data_.tblLaudos;
    if (!reports.active()) reports.Open();
    reports.SetFilter({{QStringLiteral("CodPaciente"), records::FilterOp::Equal, patient_}});
    QStringList entries;
    for (reports.First(); !reports.IsEmpty() && !reports.Eof(); reports.Next())
        entries << ReportEntry(reports.Key(), ShortDateText(reports.AsDate(QStringLiteral("Data"))),
                               TimeText(reports.AsTime(QStringLiteral("Hora"))));
    const bool any = !entries.isEmpty();
    if (!any) reports.ClearFilter();
    cbAbrir_->addItems(entries);
    cbExcluir_->addItems(entries);
    cbAbrir_->setCurrentIndex(-1);
    cbExcluir_->setCurrentIndex(-1);
    rbAbrir_->setEnabled(any);
    rbExcluir_->setEnabled(any);
    if (!any && !rbNovo_->isChecked()) rbNovo_->setChecked(true);
}

// Enables only the controls of the chosen mode; the radio buttons themselves are not touched.
void TfrmWizLaudo::SetMode(Mode mode) {
    for (QWidget *control : std::initializer_list<QWidget *>{lblOD_, lblOS_, cbOD_, cbOS_, rbAxial_, rbTangencial_})
        control->setEnabled(mode == kNew);
    cbAbrir_->setEnabled(mode == kOpen);
    cbExcluir_->setEnabled(mode == kDelete);
}

void TfrmWizLaudo::RunEditor(TfrmLaudo &editor) {
    // The hook runs before exec because exec blocks until the editor closes.
    if (editorHook_) editorHook_(editor);
    editor.exec();
    // Closing the editor closes the wizard too.
    accept();
}

// In both editor modes the map kind comes from the Axial/Tangential choice, even though those
// buttons are only enabled in the new mode.
void TfrmWizLaudo::Ok() {
    if (rbNovo_->isChecked()) {
        TfrmLaudo editor(settings_, data_, patient_, this);
        editor.SetPatientName(patientName_);
        editor.SetMapKind(rbTangencial_->isChecked() ? MapKind::Tangential : MapKind::Axial);
        editor.ClearTree();
        // When Generate returns false, the wizard stays open and no editor is shown.
        if (editor.Generate(items_, cbOD_->currentText(), cbOS_->currentText())) RunEditor(editor);
    } else if (rbAbrir_->isChecked()) {
        // Opening needs a chosen entry; the report code is then taken from the entry's text
        // through ReportEntryCode.
        if (cbAbrir_->currentIndex() < 0) {
            ui::Dialogs::Information(this, kChooseReportToOpenMessage);
            return;
        }
        TfrmLaudo editor(settings_, data_, patient_, this);
        editor.SetPatientName(patientName_);
        editor.SetMapKind(rbTangencial_->isChecked() ? MapKind::Tangential : MapKind::Axial);
        // Read-only is set before OpenReport loads the stored text.
        editor.SetReadOnly();
        if (editor.OpenReport(ReportEntryCode(cbAbrir_->currentText()))) RunEditor(editor);
    } else if (rbExcluir_->isChecked()) {
        Delete();
    }
}

// Asks for confirmation naming the entry, then deletes the row and the file through DeleteReport.
// Any std::exception it throws shows an error and leaves the lists and the table as they were.
void TfrmWizLaudo::Delete() {
    if (cbExcluir_->currentIndex() < 0) {
        ui::Dialogs::Information(this, kChooseReportToDeleteMessage);
        return;
    }
    const QString entry = cbExcluir_->currentText();
    if (!ui::Dialogs::Confirm(this, QStringLiteral("Confirma exclusão do ") + entry + QStringLiteral("?"))) return;
    ReportDeletion deletion;
    try {
        deletion = DeleteReport(data_, settings_.reportsDir, patient_, ReportEntryCode(entry));
    } catch (const std::exception &) {
        ui::Dialogs::Error(this, QStringLiteral("Não foi possível excluir o ") + entry + QStringLiteral("."));
        return;
    }
    // Reopened so that the table reflects the deletion.
    data_.tblLaudos.Reopen();
    // The row is gone either way: its entry leaves both lists.
    for (QComboBox *list : {cbAbrir_, cbExcluir_}) {
        const int at = list->findText(entry);
        if (at >= 0) list->removeItem(at);
        list->setCurrentIndex(-1);
    }
    // FileMissing still means the row was removed, so the entry is reported as not found rather
    // than as a failure.
    ui::Dialogs::Information(this, entry + (deletion == ReportDeletion::Deleted ? QStringLiteral(" excluído com sucesso.")
                                                                                : QStringLiteral(" não encontrado.")));
    // When the last entry goes, the wizard returns to the new mode and disables the other two, as
    // FillReportLists does for a patient with no reports.
    if (cbExcluir_->count() == 0) {
        rbNovo_->setChecked(true);
        rbAbrir_->setEnabled(false);
        rbExcluir_->setEnabled(false);
    }
}

// Cancel closes the reports table; accepting the wizard after an editor does not pass through
// here.
void TfrmWizLaudo::reject() {
    data_.tblLaudos.Close();
    QDialog::reject();
}

}  // namespace orvia::reports

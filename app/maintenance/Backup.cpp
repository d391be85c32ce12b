/*
 * Shows the backup dialog: a summary of the backup library, the counts of exams and reports
 * without backup, the destination folder, the backup and restore buttons, and the automatic backup
 * rule. Each button runs its action through ui::RunGuarded. Backup and restore call RunBackup and
 * RunRestore with hooks that move the progress bar and ask for a new medium, then rebuild the
 * summary. The automatic rule is loaded from the settings passed in and written to the INI at
 * configPath only when Fechar is pressed. Each non-spontaneous show rebuilds the summary and, when
 * autoStart_ is set, starts a backup once the event loop runs.
 */
#include "Backup.h"

#include "BackupIni.h"
#include "DataModule.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "FileDialogs.h"
#include "IniFile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace orvia::maintenance {

namespace {

// One-button message box; its answer is ignored.
void Tell(QWidget *parent, const QString &caption, const QString &text, ui::DialogIcon icon) {
    ui::Dialogs::Show({parent, caption, text, icon, ui::DialogButtons::Ok});
}

// True only for an Ok answer; any other answer counts as cancel.
bool AskOkCancel(QWidget *parent, const QString &caption, const QString &text, ui::DialogIcon icon) {
    return ui::Dialogs::Show({parent, caption, text, icon, ui::DialogButtons::OkCancel}) == ui::DialogAnswer::Ok;
}

// An empty count is shown as the kTableNotFound text instead of a number.
QString CountText(const std::optional<int> &count) { return count ? QString::number(*count) : kTableNotFound; }

}  // namespace

// ShowSettings runs after CreateControls because it sets the radio buttons, spin boxes and combo
// box made there; the summary and counts are not filled here but on the first show.
TfrmBackup::TfrmBackup(const BackupPlace &place, const AutoBackupSettings &settings, const QString &configPath,
                       records::TDMPrincipal &data, QWidget *parent)
    : QDialog(parent), place_(place), configPath_(configPath), data_(data) {
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(kBackupCaption);
    setModal(true);
    CreateControls();
    ShowSettings(settings);
}

// Every widget gets the dialog or the group box as parent, so Qt deletes it with the dialog;
// object names let the widgets be found by name.
void TfrmBackup::CreateControls() {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Resumo do backup:"), this));
    memResumo_ = new QPlainTextEdit(this);
    memResumo_->setObjectName(QStringLiteral("memResumo"));
    memResumo_->setReadOnly(true);
    memResumo_->setMinimumSize(440, 150);
    layout->addWidget(memResumo_);

    auto *counts = new QGridLayout;
    lblExames_ = new QLabel(this);
    lblExames_->setObjectName(QStringLiteral("lblExames"));
    lblLaudos_ = new QLabel(this);
    lblLaudos_->setObjectName(QStringLiteral("lblLaudos"));
    counts->addWidget(new QLabel(QStringLiteral("Exames sem backup:"), this), 0, 0);
    counts->addWidget(lblExames_, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Laudos sem backup:"), this), 1, 0);
    counts->addWidget(lblLaudos_, 1, 1);
    // Stretching the empty third column keeps the captions and counts packed to the left.
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);
    lblAviso_ = new QLabel(kMissingFilesNotice, this);
    lblAviso_->setObjectName(QStringLiteral("lblAviso"));
    lblAviso_->setWordWrap(true);
    lblAviso_->setStyleSheet(QStringLiteral("color: #B00000;"));
    // The notice stays hidden until a backup reports files dropped from its lists.
    lblAviso_->setVisible(false);
    layout->addWidget(lblAviso_);

    auto *destination = new QHBoxLayout;
    destination->addWidget(new QLabel(QStringLiteral("Destino do backup:"), this));
    edtDestino_ = new QLineEdit(this);
    edtDestino_->setObjectName(QStringLiteral("edtDestino"));
    // The path is only displayed; it changes through the "..." button and ChooseDestination.
    edtDestino_->setReadOnly(true);
    destination->addWidget(edtDestino_, 1);
    auto *choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("btnDestino"));
    choose->setToolTip(QStringLiteral("Escolher a pasta do disco de backup"));
    // With autoDefault off, no button becomes the default one, so Enter does not start an action.
    choose->setAutoDefault(false);
    destination->addWidget(choose);
    layout->addLayout(destination);

    pbCopia_ = new QProgressBar(this);
    pbCopia_->setObjectName(QStringLiteral("pbCopia"));
    pbCopia_->setRange(0, 100);
    pbCopia_->setValue(0);
    layout->addWidget(pbCopia_);

    auto *actions = new QHBoxLayout;
    btnIniciar_ = new QPushButton(QStringLiteral("Iniciar Backup"), this);
    btnIniciar_->setObjectName(QStringLiteral("btnIniciar"));
    btnRestaurar_ = new QPushButton(QStringLiteral("Restaurar"), this);
    btnRestaurar_->setObjectName(QStringLiteral("btnRestaurar"));
    for (QPushButton *button : {btnIniciar_, btnRestaurar_}) button->setAutoDefault(false);
    actions->addWidget(btnIniciar_);
    actions->addWidget(btnRestaurar_);
    actions->addStretch();
    layout->addLayout(actions);

    auto *automatic = new QGroupBox(QStringLiteral("Backup automático"), this);
    auto *grid = new QGridLayout(automatic);
    rbNunca_ = new QRadioButton(QStringLiteral("Nunca"), automatic);
    rbNunca_->setObjectName(QStringLiteral("rbNunca"));
    rbPeriodo_ = new QRadioButton(QStringLiteral("No período de..."), automatic);
    rbPeriodo_->setObjectName(QStringLiteral("rbPeriodo"));
    rbExames_ = new QRadioButton(QStringLiteral("Efetuar backup a cada..."), automatic);
    rbExames_->setObjectName(QStringLiteral("rbExames"));
    spnPeriodo_ = new QSpinBox(automatic);
    spnPeriodo_->setObjectName(QStringLiteral("spnPeriodo"));
    // QSpinBox clamps values set outside these ranges, so a stored period above 30 shows as 30.
    spnPeriodo_->setRange(1, 30);
    cbUnidade_ = new QComboBox(automatic);
    cbUnidade_->setObjectName(QStringLiteral("cbUnidade"));
    // The order is part of the stored format: settings() reads index 1 as months and any other as
    // days.
    cbUnidade_->addItems({QStringLiteral("Dias"), QStringLiteral("Meses")});
    spnExames_ = new QSpinBox(automatic);
    spnExames_->setObjectName(QStringLiteral("spnExames"));
    spnExames_->setRange(1, 10000);
    grid->addWidget(rbNunca_, 0, 0);
    grid->addWidget(rbPeriodo_, 1, 0);
    grid->addWidget(spnPeriodo_, 1, 1);
    grid->addWidget(cbUnidade_, 1, 2);
    grid->addWidget(rbExames_, 2, 0);
    grid->addWidget(spnExames_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("exames sem backup"), automatic), 2, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(automatic);

    auto *bottom = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("btnAjuda"));
    help->setToolTip(QStringLiteral("Ajuda"));
    help->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    close->setAutoDefault(false);
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(btnIniciar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { StartBackup(); }); });
    connect(btnRestaurar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Restore(); }); });
    connect(choose, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { ChooseDestination(); }); });
    // The automatic rule is written only here, so closing the dialog any other way leaves the
    // stored rule unchanged.
    connect(close, &QPushButton::clicked, this, [this] {
        ui::RunGuarded(this, [this] { WriteSettings(); });
        accept();
    });
    // The backup's page of the help while the dialog is open; the program's page otherwise.
    const auto openHelp = [this] { ui::Desktop::OpenHelp(this, place_.programDir, QStringLiteral("AjudaBackup")); };
    connect(help, &QPushButton::clicked, this, openHelp);
    // F1 opens the same page as the ? button while the dialog's window is active.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, openHelp);
}

void TfrmBackup::ShowSettings(const AutoBackupSettings &settings) {
    // Any mode other than period or exam count, unknown values included, shows as Nunca.
    rbNunca_->setChecked(settings.mode != kAutoPeriod && settings.mode != kAutoExamCount);
    rbPeriodo_->setChecked(settings.mode == kAutoPeriod);
    rbExames_->setChecked(settings.mode == kAutoExamCount);
    // Zero or negative stored values fall back to the defaults, so a periodLength of 0 shows
    // kDefaultPeriodLength.
    spnPeriodo_->setValue(settings.periodLength > 0 ? settings.periodLength : kDefaultPeriodLength);
    cbUnidade_->setCurrentIndex(settings.periodUnit == kPeriodMonths ? 1 : 0);
    spnExames_->setValue(settings.examCount > 0 ? settings.examCount : kDefaultExamCount);
}

AutoBackupSettings TfrmBackup::settings() const {
    AutoBackupSettings settings;
    // Nunca is the result whenever neither of the other two buttons is checked.
    settings.mode = rbPeriodo_->isChecked() ? kAutoPeriod : rbExames_->isChecked() ? kAutoExamCount : kAutoNever;
    settings.periodLength = spnPeriodo_->value();
    settings.periodUnit = cbUnidade_->currentIndex() == 1 ? kPeriodMonths : kPeriodDays;
    settings.examCount = spnExames_->value();
    return settings;
}

// Mode, period length, unit and exam count go to keys AUTO, AUTO_OP1_1, AUTO_OP1_2 and AUTO_OP2 of
// the BACKUP section, the same values ShowSettings takes back.
void TfrmBackup::WriteSettings() {
    const AutoBackupSettings chosen = settings();
    IniFile ini(configPath_.toStdString());
    ini.WriteInteger("BACKUP", "AUTO", chosen.mode);
    ini.WriteInteger("BACKUP", "AUTO_OP1_1", chosen.periodLength);
    ini.WriteInteger("BACKUP", "AUTO_OP1_2", chosen.periodUnit);
    ini.WriteInteger("BACKUP", "AUTO_OP2", chosen.examCount);
}

// Rebuilds the summary text, the destination field, the pending counts and the Iniciar button; it
// runs on show and after every action that can change them.
void TfrmBackup::ShowSummary() {
    const LibrarySummary summary = AskLibrarySummary(place_, this);
    const QString destination = place_.destination();
    edtDestino_->setText(QDir::toNativeSeparators(destination));
    QString text;
    if (summary.loaded) {
        text = summary.text;
        // A last line without a newline gets CRLF so the Drive line starts on its own line; an
        // empty summary gets none, and an unloaded summary leaves the box empty.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QStringLiteral("\r\n");
        text += QStringLiteral("Drive: ") + QDir::toNativeSeparators(destination);
    }
    memResumo_->setPlainText(text);
    const PendingCounts counts = CountWithoutBackup(place_, data_);
    lblExames_->setText(CountText(counts.exams));
    lblLaudos_->setText(CountText(counts.reports));
    // Iniciar is enabled only when both counts are known and at least one is above zero: exams 0
    // and reports 3 enables it, an unknown exam count disables it.
    btnIniciar_->setEnabled(counts.exams && counts.reports && (*counts.exams > 0 || *counts.reports > 0));
}

// freeSpace_ is copied into the hooks as set on the dialog; the callbacks capture this, so the
// hooks must not be used after the dialog is gone.
BackupHooks TfrmBackup::Hooks() {
    BackupHooks hooks;
    hooks.freeSpace = freeSpace_;
    hooks.newMedium = [this] { return AskOkCancel(this, kBackupCaption, kNewMediumQuestion, ui::DialogIcon::Question); };
    hooks.progress = [this](int percent) {
        pbCopia_->setValue(percent);
        // RunBackup and RunRestore run on the dialog's thread and return only when finished, so
        // the bar is repainted at once instead of waiting for the event loop.
        pbCopia_->repaint();
    };
    return hooks;
}

// The summary is rebuilt after every run, finished or not, so the counts show what was marked as
// saved.
void TfrmBackup::StartBackup() {
    pbCopia_->setValue(0);
    const BackupOutcome outcome = RunBackup(place_, data_, this, Hooks());
    // The notice follows the latest backup: shown when files were dropped from its lists, hidden
    // again otherwise.
    lblAviso_->setVisible(outcome.lists.dropped());
    ShowSummary();
    switch (outcome.status) {
    case BackupStatus::Done:
        Tell(this, kBackupCaption, kBackupDoneMessage, ui::DialogIcon::Information);
        break;
    case BackupStatus::Failed:
        // The medium identity error is shown as it is under the BackUp caption; other failures add
        // that nothing was marked as saved.
        if (outcome.message == kMediumIdentityError)
            Tell(this, QStringLiteral("BackUp"), outcome.message, ui::DialogIcon::Error);
        else
            Tell(this, kBackupCaption,
                 QStringLiteral("O backup não foi concluído: %1\r\nNenhum exame ou laudo foi marcado como salvo; o "
                                "próximo backup copiará os mesmos arquivos.")
                     .arg(outcome.message),
                 ui::DialogIcon::Error);
        break;
    case BackupStatus::NoLibrary:
    case BackupStatus::LibraryFailed:  // the library has said why
        break;
    }
}

// Nothing happens unless the user confirms; afterwards only Done and Failed show a message, other
// statuses stay silent.
void TfrmBackup::Restore() {
    if (!AskOkCancel(this, ui::kInformationCaption, kRestoreQuestion, ui::DialogIcon::Warning)) return;
    pbCopia_->setValue(0);
    const RestoreOutcome outcome = RunRestore(place_, data_, this, Hooks());
    ShowSummary();
    if (outcome.status == BackupStatus::Done)
        Tell(this, kBackupCaption, outcome.message, ui::DialogIcon::Information);
    else if (outcome.status == BackupStatus::Failed)
        Tell(this, kBackupCaption, QStringLiteral("A restauração não foi concluída: %1").arg(outcome.message),
             ui::DialogIcon::Error);
}

void TfrmBackup::ChooseDestination() {
    const QString chosen = ui::FileDialogs::ExistingDirectory(this, QStringLiteral("Destino do Backup"));
    // An empty path means no folder was chosen, and the stored destination stays as it was.
    if (chosen.isEmpty()) return;
    backup::BackupIni ini{place_.backupIniPath()};
    // The INI's folder is created first so SetDestination has a place to write.
    QDir().mkpath(QFileInfo(ini.path).absolutePath());
    // cleanPath removes repeated separators and "." or ".." parts before the path is stored.
    ini.SetDestination(QDir::cleanPath(chosen));
    ShowSummary();
}

void TfrmBackup::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows started by the program refresh the summary and may start a backup.
    if (event->spontaneous()) return;
    ui::RunGuarded(this, [this] { ShowSummary(); });
    // A zero-delay timer defers the backup until the event loop runs, so the dialog is drawn
    // before the copy takes over the thread.
    if (autoStart_)
        QTimer::singleShot(0, this, [this] { ui::RunGuarded(this, [this] { StartBackup(); }); });
}

void TfrmBackup::done(int result) {
    // Clearing autoStart_ keeps a later show of the same dialog from starting another automatic
    // backup.
    autoStart_ = false;
    QDialog::done(result);
}

}  // namespace orvia::maintenance

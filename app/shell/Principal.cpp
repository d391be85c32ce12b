/*
 * Drives the main window. The constructor installs the process formats, builds seven picture
 * buttons and two pictures, then reads the configuration and opens the tables. All drawing uses a
 * fixed design area that resizeEvent scales and centres into the window, and DesignRect maps
 * rectangles through it. The first WindowActivate queues StartUp, which runs the start-up
 * sequence, keeps its result for the explorer and tools dialog, and only then enables the exams
 * button. Each button handler opens a modal dialog, and the calibration and backup handlers copy
 * changed settings back into config_.
 */
#include "Principal.h"

#include "Errors.h"
#include "Calibracao.h"
#include "CadastroMedicos.h"
#include "DataModule.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "AutoBackup.h"
#include "Backup.h"
#include "Exames.h"
#include "Ferramentas.h"
#include "Sobre.h"
#include "PictureWidgets.h"
#include "ProcessFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

namespace orvia {

namespace {

// Banner height in design units. resizeEvent makes Image2 reach this far below the design area's
// top, and Image2's painter puts the banner content at its bottom edge.
constexpr double kBannerHeight = 104;

struct ButtonSpec {
    art::Emblem emblem;
    const char *caption;
    const char *detail;
};

// BtnImage1..7 in order.
const ButtonSpec kButtons[] = {
    {art::Emblem::Exams, "Exames", "Pacientes, exames e mapas"},
    {art::Emblem::Physicians, "Médicos", "Cadastro de médicos"},
    {art::Emblem::Calibration, "Calibração", "Esferas de referência"},
    {art::Emblem::Tools, "Ferramentas", "Dados da clínica e do sistema"},
    {art::Emblem::Backup, "Backup", "Cópia de segurança dos exames"},
    {art::Emblem::Help, "Ajuda", "Manual do sistema (F1)"},
    {art::Emblem::Exit, "Sair", "Fechar o sistema"},
};

// Maps a model constant to the name shown on the status line; an unknown model shows as its plain
// number.
QString ModelName(int model) {
    switch (model) {
    case kModelElmir: return QStringLiteral("ELMIR");
    case kModelOrvia: return QStringLiteral("ORVIA");
    case kModelVirta: return QStringLiteral("VIRTA (simulador)");
    case kModelSandor: return QStringLiteral("SANDOR");
    default: return QString::number(model);
    }
}

}  // namespace

const QString TfrmPrincipal::kMakerAddress = QStringLiteral("https://www.orvia.com.br");

TfrmPrincipal::TfrmPrincipal(const QString &programDir, QWidget *parent)
    : QWidget(parent), programDir_(programDir) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Topógrafo de Córnea"));
    InstallProcessFormats();
    CreateControls();
    ReadConfiguration();
}

TfrmPrincipal::~TfrmPrincipal() = default;

QString TfrmPrincipal::helpFile() const { return ui::Desktop::HelpPath(programDir_, QStringLiteral("AjudaPrincipal")); }

// With the file missing, the error box has no parent because the window is not shown yet, and
// configFile_ and data_ stay null. The null data_ stops event() from queueing StartUp, so button 1
// stays disabled; BtnImage1Click relies on that because it does not check data_ itself.
void TfrmPrincipal::ReadConfiguration() {
    const QString path = QDir(programDir_).filePath(QString::fromLatin1(kConfigFileName));
    if (!QFileInfo::exists(path)) {
        ui::Dialogs::Error(nullptr, kMissingConfigMessage);
        terminationRequested_ = true;
        return;
    }
    configFile_ = std::make_unique<IniFile>(path.toStdString());
    // A calibration date that does not parse is reported and the program goes on; the
    // settings after it stay at their defaults.
    ui::RunGuarded(nullptr, [this] { ReadAppConfig(*configFile_, config_); });
    // The tables are created even when ReadAppConfig threw, from whatever config_.database holds
    // at that point.
    data_ = std::make_unique<records::TDMPrincipal>(config_.database);
}

void TfrmPrincipal::CreateControls() {
    // buttons_ has seven slots, one per kButtons entry. The object names and button(n) both count
    // from one, so buttons_[0] is BtnImage1 and button(1).
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ButtonSpec &spec = kButtons[i];
        auto *button = new BtnImage(spec.emblem, QString::fromUtf8(spec.caption), QString::fromUtf8(spec.detail), this);
        button->setObjectName(QStringLiteral("BtnImage%1").arg(i + 1));
        buttons_[i] = button;
    }
    // The explorer waits for the start-up sequence.
    button(1)->setEnabled(false);
    connect(button(1), &QAbstractButton::clicked, this, [this] { ui::RunGuarded(this, [this] { BtnImage1Click(); }); });
    connect(button(2), &QAbstractButton::clicked, this, [this] { ui::RunGuarded(this, [this] { BtnImage2Click(); }); });
    connect(button(3), &QAbstractButton::clicked, this, [this] { ui::RunGuarded(this, [this] { BtnImage3Click(); }); });
    connect(button(4), &QAbstractButton::clicked, this, [this] { ui::RunGuarded(this, [this] { BtnImage4Click(); }); });
    connect(button(5), &QAbstractButton::clicked, this, [this] { ui::RunGuarded(this, [this] { BtnImage5Click(); }); });
    // Help and exit are connected directly, without RunGuarded around them.
    connect(button(6), &QAbstractButton::clicked, this, &TfrmPrincipal::BtnImage6Click);
    connect(button(7), &QAbstractButton::clicked, this, &TfrmPrincipal::BtnImage7Click);

    image1_ = new TImage([](QPainter &p, const QRectF &r) { art::PaintMakerMark(p, r); }, this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setCursor(Qt::PointingHandCursor);
    image1_->setToolTip(kMakerAddress);
    connect(image1_, &TImage::clicked, this, &TfrmPrincipal::Image1Click);

    // Reads scale_ and offset_ at paint time, so the content rectangle follows the design area: it
    // starts at the design area's left edge, spans the full design width, and fills the last
    // kBannerHeight*scale_ pixels of Image2. The backdrop still covers the widget's full width.
    image2_ = new TImage([this](QPainter &p, const QRectF &r) {
        const QRectF content(offset_.x(), r.bottom() - kBannerHeight * scale_, art::kDesignWidth * scale_,
                             kBannerHeight * scale_);
        art::PaintBanner(p, r, content);
    }, this);
    image2_->setObjectName(QStringLiteral("Image2"));
    connect(image2_, &TImage::clicked, this, [this] { ui::RunGuarded(this, [this] { Image2Click(); }); });

    // F1 opens the same help as BtnImage6 from anywhere in the window.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TfrmPrincipal::BtnImage6Click);
}

// Converts a design-unit rectangle to window pixels. With scale 1.5 and offset (0,0), the
// rectangle (36,132,270,54) becomes (54,198,405,81).
QRectF TfrmPrincipal::DesignRect(double x, double y, double w, double h) const {
    return QRectF(offset_.x() + x * scale_, offset_.y() + y * scale_, w * scale_, h * scale_);
}

void TfrmPrincipal::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The smaller ratio makes the whole design area fit, and the offset centres it. For an 800 x
    // 600 design in a 1280 x 800 window, scale = min(1.6, 1.333) = 1.333, the scaled width is
    // 1066.7, so offset x = 106.7 and offset y = 0.
    scale_ = std::min(width() / double(art::kDesignWidth), height() / double(art::kDesignHeight));
    offset_ = QPointF((width() - art::kDesignWidth * scale_) / 2, (height() - art::kDesignHeight * scale_) / 2);

    // Image2 spans the full window width from the top edge down to the banner's lower edge, so it
    // also covers any margin above the design area.
    image2_->setGeometry(QRect(0, 0, width(), qRound(offset_.y() + kBannerHeight * scale_)));
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(DesignRect(36, 132 + 62.0 * static_cast<double>(i), 270, 54).toRect());
    image1_->setGeometry(DesignRect(606, 548, 170, 40).toRect());
}

QString TfrmPrincipal::StatusText() const {
    // Empty while the configuration is missing, so nothing is drawn on the status line.
    if (!configFile_) return {};
    QString text = QStringLiteral("Aparelho: %1").arg(ModelName(config_.model));
    if (config_.lastCalibration.isValid())
        text += QStringLiteral("     Última calibração: %1").arg(config_.lastCalibration.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    return text;
}

void TfrmPrincipal::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    art::PaintBackground(painter, rect());
    art::PaintPlacidoEye(painter, DesignRect(350, 136, 410, 360));

    QFont font(QStringLiteral("DejaVu Sans"));
    // The font grows with the window but never goes below 9 pixels.
    font.setPixelSize(std::max(9, qRound(12 * scale_)));
    const QRectF status = DesignRect(350, 504, 410, 22);
    // The line keeps to its place: a font that would make it wider than the place is reduced.
    const int wide = QFontMetrics(font).horizontalAdvance(StatusText());
    if (wide > status.width())
        font.setPixelSize(std::max(8, static_cast<int>(font.pixelSize() * status.width() / wide)));
    painter.setFont(font);
    painter.setPen(QColor(0xA9, 0xC3, 0xD6));
    painter.drawText(status, Qt::AlignCenter, StatusText());
}

bool TfrmPrincipal::event(QEvent *event) {
    // The start-up sequence runs on the first activation only, once the window is on screen.
    if (event->type() == QEvent::WindowActivate && !started_ && data_) {
        started_ = true;
        QMetaObject::invokeMethod(this, &TfrmPrincipal::StartUp, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void TfrmPrincipal::StartUp() {
    // Paints the window at once, before the modal start-up box opens over it.
    repaint();
    TfrmIniciando box(this);
    // The automatic backup check is handed to the sequence as a callback, wrapped in RunGuarded
    // like the button handlers.
    startup_ = RunStartupSequence(box, config_, *data_, [this] { ui::RunGuarded(this, [this] { AutomaticBackupCheck(); }); });
    // Enabled only after the sequence returns, so the explorer never opens before startup_ holds
    // the map scan.
    button(1)->setEnabled(true);
}

TfrmExames *TfrmPrincipal::explorer() const { return explorer_.data(); }

void TfrmPrincipal::BtnImage1Click() {
    records::TTable &physicians = data_->tblMedicos;
    // A table that cannot be opened is an error, not an empty table.
    if (!physicians.Reopen()) {
        ui::Dialogs::Plain(this, kTableErrorMessage);
        return;
    }
    if (physicians.IsEmpty()) {
        ui::Dialogs::Information(this, kRegisterPhysicianFirstMessage);
        return;
    }
    // explorer_ is a QPointer, so it becomes null once the explorer frees itself, and the next
    // click builds a new one. The first explorer reuses startup_.scan; every later one scans
    // config_.mapDir again.
    if (!explorer_) {
        const MapScanResult scan =
            explorerCreated_ ? ScanMapDirectory(QString::fromStdString(config_.mapDir)) : startup_.scan;
        explorerCreated_ = true;
        explorer_ = new TfrmExames(programDir_, config_, *data_, scan, this);
        // The explorer gets a non-owning pointer; configFile_ keeps the file for the whole run.
        explorer_->SetConfigFile(configFile_.get());
    }
    // The explorer takes this window's geometry before being maximised, then runs modally.
    explorer_->setGeometry(geometry());
    explorer_->setWindowState(Qt::WindowMaximized);
    explorer_->exec();
}

void TfrmPrincipal::ShowFullScreen() {
    if (QScreen *screen = this->screen()) setGeometry(screen->geometry());
    showFullScreen();
    activateWindow();  // without a window manager nothing else would activate it
}

void TfrmPrincipal::BtnImage2Click() {
    if (!data_) return;
    TfrmCadastroMedicos form(programDir_, *data_, this);
    form.exec();
}

void TfrmPrincipal::BtnImage3Click() {
    TfrmCalib form(programDir_, this);
    form.exec();
    // The dialog writes ULTIMACALIB itself; the status line shows the new date.
    if (form.lastCalibration().isValid() && form.lastCalibration() != config_.lastCalibration) {
        config_.lastCalibration = form.lastCalibration();
        update();
    }
}

namespace {

// Collects the folders and module the backup works on from the program directory and the
// configuration paths, in the order BackupPlace takes them.
maintenance::BackupPlace BackupPlaceOf(const QString &programDir, const AppConfig &config) {
    return {programDir,
            QString::fromStdString(config.dataDir),
            QString::fromStdString(config.databaseDir),
            QString::fromStdString(config.examsDir),
            QString::fromStdString(config.reportsDir),
            QString::fromStdString(config.backupModule)};
}

maintenance::AutoBackupSettings AutoBackupOf(const AppConfig &config) {
    return {config.backupAuto, config.backupPeriodLength, config.backupPeriodUnit, config.backupExamCount};
}

}  // namespace

void TfrmPrincipal::BtnImage4Click() {
    // The catalogue of the start-up's map scan.
    maintenance::TfrmFerramentas form(programDir_, QString::fromStdString(config_.dataDir), startup_.scan.catalogue, this);
    form.exec();
}

void TfrmPrincipal::BtnImage5Click() { OpenBackup(false); }

void TfrmPrincipal::OpenBackup(bool autoStart) {
    if (!data_) return;
    maintenance::TfrmBackup form(BackupPlaceOf(programDir_, config_), AutoBackupOf(config_),
                                 QDir(programDir_).filePath(QString::fromLatin1(kConfigFileName)), *data_, this);
    form.SetAutoStart(autoStart);
    const int result = form.exec();
    // "Fechar" wrote the settings; the next opening and start-up show them.
    if (result == QDialog::Accepted) {
        const maintenance::AutoBackupSettings chosen = form.settings();
        config_.backupAuto = chosen.mode;
        config_.backupPeriodLength = chosen.periodLength;
        config_.backupPeriodUnit = chosen.periodUnit;
        config_.backupExamCount = chosen.examCount;
    }
}

void TfrmPrincipal::AutomaticBackupCheck() {
    // A backupAuto of zero or less turns the check off; when it is on, whether a backup is due is
    // judged against today's date.
    if (!data_ || config_.backupAuto <= 0) return;
    if (!maintenance::AutomaticBackupDue(BackupPlaceOf(programDir_, config_), AutoBackupOf(config_), *data_,
                                         QDate::currentDate()))
        return;
    // On yes, the dialog opens with autoStart set, so the backup begins as soon as it is shown.
    if (ui::Dialogs::Question(this, maintenance::kAutoBackupQuestion)) OpenBackup(true);
}

void TfrmPrincipal::Image2Click() {
    maintenance::TfrmSobre box(this);
    // The about box shows the device model and details of the capture and processing modules named
    // in the configuration.
    box.Fill(config_.model, maintenance::LibraryInfo(QString::fromStdString(config_.captureModule)),
             maintenance::LibraryInfo(QString::fromStdString(config_.processingModule)));
    box.exec();
}

void TfrmPrincipal::BtnImage6Click() { ui::Desktop::OpenHelp(this, programDir_, QStringLiteral("AjudaPrincipal")); }

// Closing the main window ends the program's main screen; there is no confirmation.
void TfrmPrincipal::BtnImage7Click() { close(); }

void TfrmPrincipal::Image1Click() { ui::Desktop::OpenUrl(QUrl(kMakerAddress)); }

}  // namespace orvia

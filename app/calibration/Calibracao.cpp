/*
 * A modal dialog that walks the operator through the four reference spheres. Each press of the
 * process button captures the current sphere into memory streams, measures it and writes "<n>.txt"
 * in the calibration directory, then marks that sphere and moves on. When the index reaches 5, the
 * same button fits the coefficients from those files, stamps the time in the INI file and accepts.
 * Paths and the correction factor are read once in the constructor, and StartOver resets the view
 * at creation and on each program-driven show.
 */
#include "Calibracao.h"

#include "Binding.h"
#include "CalibrationFit.h"
#include "CalibrationSpheres.h"
#include "CalibrationTime.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "FileText.h"
#include "IniFile.h"
#include "orvia_abi.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvia {

namespace {

// Picture geometry: the spheres side by side, drawn at 10 pixels per millimetre of radius.
constexpr int kPictureWidth = 420;
constexpr int kPictureHeight = 150;
constexpr int kSphereSpacing = 100;
constexpr int kSphereCentreY = 62;

// Sphere k is centred at x = 60 + 100k, so the four centres fall at 60, 160, 260 and 360 within
// the 420-pixel width.
QPoint SphereCentre(int index) { return QPoint(60 + kSphereSpacing * index, kSphereCentreY); }
// The diameter is the radius times ten, rounded: a 7.73 mm sphere is drawn 77 pixels wide.
int SphereDiameter(int index) { return qRound(kCalibrationSphereRadiiMm[index] * 10); }

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? '.' : point.at(0).toLatin1();
}

// The four reference spheres as grey discs.
class SpherePicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(0x20, 0x28, 0x30));
        for (int k = 0; k < kCalibrationSphereCount; ++k) {
            const int d = SphereDiameter(k);
            // The gradient's centre sits up and left of the disc centre by a fifth of the
            // diameter, with a radius of 0.7 d, giving the light patch of a lit ball.
            QRadialGradient shade(SphereCentre(k) - QPoint(d / 5, d / 5), d * 0.7);
            shade.setColorAt(0, QColor(0xF0, 0xF0, 0xF0));
            shade.setColorAt(1, QColor(0x60, 0x68, 0x70));
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawEllipse(SphereCentre(k), d / 2, d / 2);
        }
    }
};

// The solid yellow outline around the current sphere.
class SphereOutline : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::yellow, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};

}  // namespace

const QString TfrmCalib::kCaptureMissingMessage =
    QStringLiteral("Ocorreu um erro fatal no sistema.\r\nEntre em contato com o nosso suporte técnico.\r\r\nCódigo do Erro: 300");
const QString TfrmCalib::kProcessingMissingMessage =
    QStringLiteral("Ocorreu um erro fatal no sistema.\r\nEntre em contato com o nosso suporte técnico.\r\r\nCódigo do Erro: 301");
const QString TfrmCalib::kSuccessMessage = QStringLiteral("A Calibração foi realizada com sucesso.");

QString TfrmCalib::RadiusText(int sphere) {
    // Two decimals with the program's decimal separator.
    const double radius = kCalibrationSphereRadiiMm[std::clamp(sphere, 1, kCalibrationSphereCount) - 1];
    // The index is clamped to 1..count before one is subtracted. The '.' from QString::number is
    // then swapped for the locale's point, so 7.73 becomes "7,73" under a comma locale.
    return QString::number(radius, 'f', 2).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

TfrmCalib::TfrmCalib(const QString &programDir, QWidget *parent) : QDialog(parent), programDir_(programDir) {
    setObjectName(QStringLiteral("frmCalib"));
    setWindowTitle(QStringLiteral("Calibração"));
    setModal(true);

    configPath_ = QDir(programDir_).filePath(QStringLiteral("ORVIA.INI"));
    const IniFile ini(configPath_.toStdString());
    correctionFactor_ = ini.ReadFloat("ORVIA", "FATORCORRECAO", 0.0);
    const QString dataDir = QString::fromStdString(ini.ReadString("DIRETORIOS", "DIRCT", ""));
    // The sphere files and Coef.txt live in a "Calibração" subfolder of the DIRCT data directory.
    calibrationDir_ = QDir(dataDir).filePath(QStringLiteral("Calibração"));
    capturePath_ = QString::fromStdString(ini.ReadString("MODULOS", "DIGITALIZACAO", ""));
    processingPath_ = QString::fromStdString(ini.ReadString("MODULOS", "PROCESSAMENTO", ""));
    // An empty or unparseable entry leaves an invalid time, which ShowLastCalibration shows as an
    // empty label.
    lastCalibration_ =
        calibration::ParseCalibrationTime(QString::fromStdString(ini.ReadString("MODULOS", "ULTIMACALIB", "")));

    CreateControls();
}

TfrmCalib::~TfrmCalib() = default;

void TfrmCalib::CreateControls() {
    auto *layout = new QVBoxLayout(this);

    picture_ = new SpherePicture(this);
    picture_->setObjectName(QStringLiteral("imgEsferas"));
    picture_->setFixedSize(kPictureWidth, kPictureHeight);
    for (int k = 0; k < kCalibrationSphereCount; ++k) {
        // Each outline is 12 pixels wider than its sphere and centred on it, for example 77 + 12 =
        // 89 pixels, leaving a 6-pixel ring on each side.
        const int d = SphereDiameter(k) + 12;
        auto *outline = new SphereOutline(picture_);
        outline->setObjectName(QStringLiteral("shpEsfera%1").arg(k + 1));
        outline->setGeometry(QRect(SphereCentre(k) - QPoint(d / 2, d / 2), QSize(d, d)));
        outline->setAttribute(Qt::WA_TransparentForMouseEvents);
        outlines_[k] = outline;

        auto *check = new QLabel(QStringLiteral("✔"), picture_);
        check->setObjectName(QStringLiteral("imgCheck%1").arg(k + 1));
        check->setStyleSheet(QStringLiteral("color: #3CC83C; font-size: 20px; font-weight: bold;"));
        check->setAlignment(Qt::AlignCenter);
        // Check marks sit in a 30-pixel square under each sphere's centre, 36 pixels above the
        // picture's bottom edge.
        check->setGeometry(SphereCentre(k).x() - 15, kPictureHeight - 36, 30, 30);
        checks_[k] = check;
    }
    layout->addWidget(picture_, 0, Qt::AlignHCenter);

    auto *radiusRow = new QHBoxLayout;
    radiusRow->addWidget(new QLabel(QStringLiteral("Raio da esfera (mm):"), this));
    lblRaio_ = new QLabel(this);
    lblRaio_->setObjectName(QStringLiteral("lblRaio"));
    QFont bold = lblRaio_->font();
    bold.setBold(true);
    lblRaio_->setFont(bold);
    radiusRow->addWidget(lblRaio_);
    radiusRow->addStretch();
    layout->addLayout(radiusRow);

    auto *navigation = new QHBoxLayout;
    const auto makeButton = [this](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    btnAnterior_ = makeButton("btnAnterior", QStringLiteral("Esfera Anterior"));
    btnProcessar_ = makeButton("btnProcessar", QStringLiteral("Processar Esfera"));
    btnProxima_ = makeButton("btnProxima", QStringLiteral("Próxima Esfera"));
    navigation->addWidget(btnAnterior_);
    navigation->addWidget(btnProcessar_);
    navigation->addWidget(btnProxima_);
    layout->addLayout(navigation);

    auto *lastRow = new QHBoxLayout;
    lastRow->addWidget(new QLabel(QStringLiteral("Última calibração realizada:"), this));
    lblUltimaCalib_ = new QLabel(this);
    lblUltimaCalib_->setObjectName(QStringLiteral("lblUltimaCalib"));
    lastRow->addWidget(lblUltimaCalib_);
    lastRow->addStretch();
    layout->addLayout(lastRow);

    auto *bottom = new QHBoxLayout;
    btnAjuda_ = makeButton("btnAjuda", QStringLiteral("?"));
    btnAjuda_->setToolTip(QStringLiteral("Ajuda"));
    btnFechar_ = makeButton("btnFechar", QStringLiteral("Fechar"));
    bottom->addWidget(btnAjuda_);
    bottom->addStretch();
    bottom->addWidget(btnFechar_);
    layout->addLayout(bottom);

    // Previous and next go through SetCurrentSphere, whose clamp keeps the index within 1..5 even
    // when a button is pressed at an end.
    connect(btnAnterior_, &QPushButton::clicked, this, [this] { SetCurrentSphere(current_ - 1); });
    connect(btnProxima_, &QPushButton::clicked, this, [this] { SetCurrentSphere(current_ + 1); });
    // Processing is wrapped in ui::RunGuarded, the route by which any exception from the
    // libraries, the file writes or the fit leaves the handler.
    connect(btnProcessar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { ProcessClick(); }); });
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::reject);
    // The calibration's page of the program's help, for the button and for F1 alike.
    const auto help = [this] { ui::Desktop::OpenHelp(this, programDir_, QStringLiteral("AjudaCalibracao")); };
    connect(btnAjuda_, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);

    StartOver();
}

void TfrmCalib::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only program-driven shows restart the sequence. A spontaneous show from the window system,
    // such as restoring a minimised window, keeps the spheres already done.
    if (event->spontaneous()) return;
    StartOver();
}

void TfrmCalib::done(int result) {
    // The images and the result of the last sphere are not kept past the dialog.
    frontal_.Clear();
    lateral_.Clear();
    result_.Clear();
    QDialog::done(result);
}

void TfrmCalib::StartOver() {
    SetCurrentSphere(1);
    ShowCheckMarks(0);
    ShowLastCalibration();
}

void TfrmCalib::SetCurrentSphere(int sphere) {
    // The range is 1..5, not 1..4: 5 is the state after the last sphere, with no outline and the
    // process button turned into the save button.
    current_ = std::clamp(sphere, 1, 5);
    btnProcessar_->setEnabled(true);
    btnProcessar_->setText(QStringLiteral("Processar Esfera"));
    // All outlines are hidden first. At 5 none is shown again, and the radius label keeps the
    // fourth sphere's text.
    for (QWidget *outline : outlines_) outline->hide();
    if (current_ <= 4) {
        outlines_[current_ - 1]->show();
        lblRaio_->setText(RadiusText(current_));
    }
    btnAnterior_->setEnabled(current_ != 1);
    // Next is disabled only on sphere 4, so the way from 4 to 5 is processing sphere 4.
    btnProxima_->setEnabled(current_ != 4);
    if (current_ == 5) btnProcessar_->setText(QStringLiteral("Salvar Calibração"));
}

void TfrmCalib::ShowCheckMarks(int upTo) {
    // upTo counts from the first sphere: ShowCheckMarks(2) shows marks under spheres 1 and 2, and
    // 0 hides all.
    for (int k = 0; k < kCalibrationSphereCount; ++k) checks_[k]->setVisible(k < upTo);
}

void TfrmCalib::ShowLastCalibration() {
    lblUltimaCalib_->setText(lastCalibration_.isValid() ? lastCalibration_.toString(calibration::kCalibrationTimeFormat)
                                                        : QString());
}

void TfrmCalib::ProcessClick() {
    if (current_ == 5)
        SaveCalibration();
    else
        ProcessSphere();
}

void TfrmCalib::ProcessSphere() {
    CapturaDLL capture;
    // Both libraries are loaded anew on each press. A failed load shows error 300 or 301 and
    // leaves the current sphere and the files as they were.
    if (!capture.Load(capturePath_)) {
        ui::Dialogs::Error(this, kCaptureMissingMessage);
        return;
    }
    ProcDLL processing;
    if (!processing.Load(processingPath_)) {
        ui::Dialogs::Error(this, kProcessingMissingMessage);
        return;
    }

    const int sphere = current_;
    const QByteArray radius = RadiusText(sphere).toUtf8();
    // Fresh streams drop the previous sphere's images and result, so a failed capture cannot reuse
    // them.
    frontal_ = MemoryStream();
    lateral_ = MemoryStream();
    result_ = MemoryStream();
    const QByteArray caption = QStringLiteral("Digitalizando Esfera (%1)").arg(RadiusText(sphere)).toUtf8();
    capture.Digitalizar(static_cast<QWidget *>(this), frontal_.stream(), lateral_.stream(), 1, caption.constData());
    // Fewer than 10 frontal bytes counts as no capture: nothing is written and the sphere stays
    // current.
    if (frontal_.Size() < 10) return;

    frontal_.Seek(0);
    const int32_t status = processing.ProcessaEsfera(static_cast<QWidget *>(this), frontal_.stream(), radius.constData(),
                                                     result_.stream(), correctionFactor_);
    // Only status 1 with a non-empty result counts. Anything else returns silently, with no file
    // and no new check mark.
    if (status != 1 || result_.Size() == 0) return;

    const std::vector<uint8_t> &bytes = result_.Bytes();
    const QString path = QDir(calibrationDir_).filePath(QStringLiteral("%1.txt").arg(sphere));
    // Stored as "<sphere>.txt", for example "2.txt", the names CalibrateFromDirectory reads.
    // Processing the same sphere again overwrites it.
    WriteFileAtomically(path.toStdString(), std::string(bytes.begin(), bytes.end()));
    // Marks spheres 1..sphere and moves on: after sphere 4 the index becomes 5 and the button
    // saves.
    ShowCheckMarks(sphere);
    SetCurrentSphere(sphere + 1);
}

void TfrmCalib::SaveCalibration() {
    // Fits into the program-wide table with the locale's separator. If it throws, no time is
    // written and the dialog stays open.
    calibration::CalibrateFromDirectory(calibrationDir_.toStdString(), DecimalSeparator(),
                                        calibration::ProgramCoefficients());
    // The time is written only when the INI file exists. The success message and accept follow
    // either way.
    if (QFileInfo::exists(configPath_)) {
        lastCalibration_ = calibration::WriteCalibrationTime(configPath_.toStdString(), QDateTime::currentDateTime());
        ShowLastCalibration();
    }
    ui::Dialogs::Information(this, kSuccessMessage);
    accept();
}

}  // namespace orvia

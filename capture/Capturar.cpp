/*
 * The capture window shows the frontal and lateral camera images, drives the motor controller over
 * a SerialLink, and keeps a grey frontal bitmap and a lateral thumbnail once the user captures.
 * Set-up is staged. The constructor builds the controls and arms two single-shot timers, and the
 * first show runs SetUp: gain and offset, frontal camera live, serial link opened. At 2 s the
 * frontal camera gets a configure call, and at 3 s the lateral camera is switched to the eye's
 * input and goes live. Every motor command passes through Send, which turns a serial failure into
 * a lost-motors state that is polled back every second. An application-wide event filter routes
 * every key of this window to KeyPress and KeyRelease.
 */
#include "Capturar.h"

#include "CaptureImages.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "FrameRefusal.h"
#include "LiveRings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace orvia::capture {

namespace {

// Captured images and the aids' inputs are all scaled to this size, which matches the 640x480
// coordinates of the display overlays.
constexpr QSize kFrame(640, 480);
// The lateral display shows the 640x480 lateral frame at zoom 0.23 x 0.25, that is 147.2 x 120
// pixels inside this widget.
constexpr QSize kLateralDisplay(149, 121);
// Size of the lateral thumbnail handed back to the host.
constexpr QSize kThumbnail(140, 120);
constexpr double kLateralZoomX = 0.23;
constexpr double kLateralZoomY = 0.25;
// The quality hint is measured on a live frame this often (the rings drawn, on every frame).
constexpr qint64 kHintIntervalMs = 250;
// Auto-positioning has stopped once the frontal image has held still this long (and no
// sooner than kPositioningMinimumMs after the command): the controller does not report it.
constexpr qint64 kStillForMs = 1000;
constexpr qint64 kPositioningMinimumMs = 500;
// The measure is the mean absolute grey difference per pixel between two successive 64x48 frames.
constexpr double kStillDifference = 2.0;  // mean grey-level change of the small frame

const char *const kFrontalPattern = "Txxxxxxxxxxxx";
const char *const kLateralPattern = "xxxxxxTxxxxxx";

// Hold-to-move buttons: hint, caption, command on press, command on release.
struct MotorButtonSpec {
    const char *hint;
    const char *caption;
    const char *press;
    const char *release;
    int row;
    int column;
};
// Holding a button sends its press command, and letting go sends its stop. The chin buttons stop
// with "E" and the others with "\r", the same stops that KeyRelease sends. Rows 0 to 4 are used
// here; rows 5 to 8 hold the auto buttons and the status label.
const MotorButtonSpec kMotorButtons[] = {
    {"Mover para Cima", "▲", "J", "\r", 0, 1},
    {"Mover para Esquerda", "◀", "F", "\r", 1, 0},
    {"Mover para Direita", "▶", "G", "\r", 1, 2},
    {"Mover para Baixo", "▼", "K", "\r", 2, 1},
    {"Aproximar", "Aproximar", "I", "\r", 3, 0},
    {"Afastar", "Afastar", "H", "\r", 3, 2},
    {"Sobe Queixeira", "Queixeira ▲", "C", "E", 4, 0},
    {"Desce Queixeira", "Queixeira ▼", "D", "E", 4, 2},
};

// Section caption in the window's heading colour.
QLabel *Title(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #24415A; font-weight: bold;"));
    return label;
}

}  // namespace

TfrmCapturar::TfrmCapturar(QWidget *owner, CaptureDevices devices, int eye)
    : QDialog(owner), devices_(std::move(devices)), eye_(eye) {
    setObjectName(QStringLiteral("frmCapturar"));
    setWindowTitle(QStringLiteral("Digitalizando Imagem..."));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Every millisecond timestamp in the window, for the hint throttle and for positioning, counts
    // from this start.
    clock_.start();
    CreateControls();
    // Both set-up timers fire once, counted from the window's creation.
    timer2s_ = new QTimer(this);
    timer2s_->setSingleShot(true);
    // FrontalTimer is connected directly; LateralTimer goes through RunGuarded.
    connect(timer2s_, &QTimer::timeout, this, &TfrmCapturar::FrontalTimer);
    timer2s_->start(2000);
    timer3s_ = new QTimer(this);
    timer3s_->setSingleShot(true);
    connect(timer3s_, &QTimer::timeout, this, [this] { ui::RunGuarded(this, [this] { LateralTimer(); }); });
    timer3s_->start(3000);
    // The frame signals are connected before any camera starts live in SetUp, so no first frame is
    // missed.
    connect(devices_.frontal, &CameraSource::surfaceAvailable, this, &TfrmCapturar::FrontalFrame);
    connect(devices_.lateral, &CameraSource::surfaceAvailable, this, &TfrmCapturar::LateralFrame);
    // A camera that fails is started again; nothing is shown.
    connect(devices_.frontal, &CameraSource::error, this, [this] { devices_.frontal->startLive(); });
    connect(devices_.lateral, &CameraSource::error, this, [this] { devices_.lateral->startLive(); });
    // The filter is installed on the application so that keys reach the window whichever child has
    // focus. eventFilter keeps only the widgets of this window. It must be removed in the
    // destructor, before the object goes away.
    qApp->installEventFilter(this);
}

TfrmCapturar::~TfrmCapturar() {
    qApp->removeEventFilter(this);
    if (link_) link_->Close();
}

void TfrmCapturar::CreateControls() {
    setStyleSheet(QStringLiteral("QDialog#frmCapturar { background: #E9EEF2; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *banner = new QLabel(QStringLiteral("Digitalizando Imagem "), this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    banner->setStyleSheet(QStringLiteral(
        "background: rgb(97, 128, 154); color: white; font-family: 'Liberation Sans', Arial; font-weight: bold;"
        "font-size: 20px; padding: 8px 16px;"));
    layout->addWidget(banner);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->setSpacing(16);
    auto *left = new QVBoxLayout;
    left->addWidget(Title(QStringLiteral("Imagem Frontal"), this));
    frontalDisplay_ = new TCameraDisplay(TCameraDisplay::Overlay::FrontalCross, kFrame, this);
    frontalDisplay_->setObjectName(QStringLiteral("EBW8Image1"));
    left->addWidget(frontalDisplay_);
    left->addSpacing(10);
    auto *actions = new QHBoxLayout;
    left->addLayout(actions);
    left->addStretch();
    body->addLayout(left);

    auto *right = new QVBoxLayout;
    right->addWidget(Title(QStringLiteral("Imagem Lateral"), this));
    lateralDisplay_ = new TCameraDisplay(TCameraDisplay::Overlay::LateralLine, kLateralDisplay, this);
    lateralDisplay_->setObjectName(QStringLiteral("EBW8Image2"));
    lateralDisplay_->setZoom(kLateralZoomX, kLateralZoomY);
    right->addWidget(lateralDisplay_);
    lblOlho_ = new QLabel(this);
    lblOlho_->setObjectName(QStringLiteral("lblOlho"));
    lblOlho_->setStyleSheet(QStringLiteral("font-family: 'Liberation Sans', Arial; font-weight: bold; font-size: 16px; color: #24415A;"));
    lblOlho_->setMinimumHeight(24);
    right->addWidget(lblOlho_);
    // The model-eye selector exists only when the devices list model eyes, which the virtual
    // instrument session provides and the Qt cameras leave empty.
    if (!devices_.modelEyes.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Olho modelo:"), this));
        cbOlhoModelo_ = new QComboBox(this);
        cbOlhoModelo_->setObjectName(QStringLiteral("cbOlhoModelo"));
        cbOlhoModelo_->addItems(devices_.modelEyes);
        cbOlhoModelo_->setCurrentText(devices_.modelEye);
        cbOlhoModelo_->setFocusPolicy(Qt::NoFocus);
        row->addWidget(cbOlhoModelo_, 1);
        right->addLayout(row);
        // Each change of the selection is passed straight to the session.
        connect(cbOlhoModelo_, &QComboBox::currentTextChanged, this, [this](const QString &name) {
            if (devices_.setModelEye) devices_.setModelEye(name);
        });
    }
    right->addWidget(CreateMotorPanel());
    right->addWidget(CreateReconnectRow());

    auto *image = new QGroupBox(QStringLiteral("Imagem"), this);
    auto *imageLayout = new QGridLayout(image);
    tbBrilho_ = new QSlider(Qt::Horizontal, image);
    tbBrilho_->setObjectName(QStringLiteral("tbBrilho"));
    // The offset is position / 1000, so the range is -0.5 to 0.496 of full scale. For example,
    // position 100 adds 25.5 grey levels.
    tbBrilho_->setRange(-500, 496);
    tbBrilho_->setValue(0);
    tbContraste_ = new QSlider(Qt::Horizontal, image);
    tbContraste_->setObjectName(QStringLiteral("tbContraste"));
    tbContraste_->setRange(0, 236);
    // setValue runs before the connects below, so the starting positions send nothing. The cameras
    // keep the gain and offset from SetUp until a bar is moved. After that, the gain is position /
    // 100: 118 gives 1.18.
    tbContraste_->setValue(118);
    for (QSlider *slider : {tbBrilho_, tbContraste_}) slider->setFocusPolicy(Qt::NoFocus);
    imageLayout->addWidget(new QLabel(QStringLiteral("Brilho:"), image), 0, 0);
    imageLayout->addWidget(tbBrilho_, 0, 1);
    imageLayout->addWidget(new QLabel(QStringLiteral("Contraste:"), image), 1, 0);
    imageLayout->addWidget(tbContraste_, 1, 1);
    // Both bars act on both cameras at once.
    connect(tbBrilho_, &QSlider::valueChanged, this, [this](int position) {
        devices_.frontal->setPixelOffset(position / 1000.0);
        devices_.lateral->setPixelOffset(position / 1000.0);
    });
    connect(tbContraste_, &QSlider::valueChanged, this, [this](int position) {
        devices_.frontal->setPixelGain(position / 100.0);
        devices_.lateral->setPixelGain(position / 100.0);
    });
    // Without a ring finder, cbAneis_ stays null, and FrontalFrame checks for that.
    if (devices_.findRings) {
        cbAneis_ = new QCheckBox(QStringLiteral("Mostrar anéis detectados"), image);
        cbAneis_->setObjectName(QStringLiteral("cbAneis"));
        cbAneis_->setChecked(devices_.ringsOnAtStart);
        cbAneis_->setFocusPolicy(Qt::NoFocus);
        cbAneis_->setToolTip(QStringLiteral("Verde: imagem em condições de ser medida; laranja: seria recusada"));
        imageLayout->addWidget(cbAneis_, 2, 0, 1, 2);
        connect(cbAneis_, &QCheckBox::toggled, this, [this](bool on) {
            // Turning the box off clears the points at once. Turning it on waits for the next live
            // frame.
            if (!on) frontalDisplay_->setRingPoints({}, false);
        });
    }
    right->addWidget(image);
    right->addStretch();

    btnCapturar_ = new QPushButton(QStringLiteral("&Capturar"), this);
    btnDescongelar_ = new QPushButton(QStringLiteral("&Descongelar"), this);
    btnOK_ = new QPushButton(QStringLiteral("&OK"), this);
    btnCancelar_ = new QPushButton(QStringLiteral("Cancela&r"), this);
    const char *names[] = {"btnCapturar", "btnDescongelar", "btnOK", "btnCancelar"};
    QPushButton *buttons[] = {btnCapturar_, btnDescongelar_, btnOK_, btnCancelar_};
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        buttons[i]->setMinimumSize(130, 34);
        buttons[i]->setAutoDefault(false);
        buttons[i]->setFocusPolicy(Qt::NoFocus);
        // The quality label sits just before OK, and the stretch after Descongelar pushes OK and
        // Cancelar to the right.
        if (i == 2) {
            lblQualidade_ = new QLabel(this);
            lblQualidade_->setObjectName(QStringLiteral("lblQualidade"));
            // Without a ring finder the label stays hidden, and ShowQuality returns early as well.
            lblQualidade_->setVisible(static_cast<bool>(devices_.findRings));
            actions->addWidget(lblQualidade_);
        }
        actions->addWidget(buttons[i]);
        if (i == 1) actions->addStretch();
    }
    // The two columns keep their natural widths, centred on wide screens.
    auto *rightPanel = new QWidget(this);
    rightPanel->setLayout(right);
    rightPanel->setMaximumWidth(460);
    body->addWidget(rightPanel, 1);
    // Stretches of equal weight on both sides centre the two columns.
    body->insertStretch(0, 0);
    body->addStretch(0);
    layout->addLayout(body, 1);
    // OK stays off until a capture freezes the images through SetLiveButtons(false).
    btnOK_->setEnabled(false);
    connect(btnCapturar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Capturar(); }); });
    connect(btnDescongelar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Descongelar(); }); });
    connect(btnOK_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { OK(); }); });
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Cancelar(); }); });
    connect(frontalDisplay_, &TCameraDisplay::clicked, this,
            [this](QPoint position) { ui::RunGuarded(this, [this, position] { FrontalClick(position); }); });
    connect(lateralDisplay_, &TCameraDisplay::clicked, this,
            [this](QPoint position) { ui::RunGuarded(this, [this, position] { LateralClick(position); }); });
}

QWidget *TfrmCapturar::CreateMotorPanel() {
    auto *panel = new QGroupBox(QStringLiteral("Posicionamento"), this);
    gbPosicionamento_ = panel;
    auto *grid = new QGridLayout(panel);
    for (const MotorButtonSpec &spec : kMotorButtons) {
        auto *button = new QPushButton(QString::fromUtf8(spec.caption), panel);
        button->setToolTip(QString::fromUtf8(spec.hint));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(false);
        button->setMinimumHeight(28);
        grid->addWidget(button, spec.row, spec.column);
        const QByteArray press(spec.press), release(spec.release);
        // The command bytes are captured by value. Until SetUp has opened link_, Send does
        // nothing.
        connect(button, &QPushButton::pressed, this, [this, press] { Send([&] { link_->PlainSend(press); }); });
        connect(button, &QPushButton::released, this, [this, release] { Send([&] { link_->PlainSend(release); }); });
    }
    auto *centre = new QPushButton(QStringLiteral("Auto Centro (X)"), panel);
    auto *focus = new QPushButton(QStringLiteral("Auto Foco (Z)"), panel);
    auto *position = new QPushButton(QStringLiteral("Auto &Posicionamento"), panel);
    centre->setObjectName(QStringLiteral("btnAutoCentro"));
    focus->setObjectName(QStringLiteral("btnAutoFoco"));
    position->setObjectName(QStringLiteral("btnAutoPosicionamento"));
    for (QPushButton *button : {centre, focus, position}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    grid->addWidget(centre, 5, 0, 1, 3);
    grid->addWidget(focus, 6, 0, 1, 3);
    grid->addWidget(position, 7, 0, 1, 3);
    lblAutoPosicionamento_ = new QLabel(panel);
    lblAutoPosicionamento_->setObjectName(QStringLiteral("lblAutoPosicionamento"));
    lblAutoPosicionamento_->setWordWrap(true);
    grid->addWidget(lblAutoPosicionamento_, 8, 0, 1, 3);
    connect(centre, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { AutoCentro(); }); });
    connect(focus, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { AutoFoco(); }); });
    connect(position, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { AutoPosicionamento(); }); });
    return panel;
}

// Under the motor panel, shown while the controller is away: what is wrong, and a button to
// try again at once (a poll tries every second).
QWidget *TfrmCapturar::CreateReconnectRow() {
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    lblMotores_ = new QLabel(row);
    lblMotores_->setObjectName(QStringLiteral("lblMotores"));
    lblMotores_->setWordWrap(true);
    lblMotores_->setStyleSheet(QStringLiteral("color: #B00020; font-weight: bold;"));
    btnReconectar_ = new QPushButton(QStringLiteral("Reconectar"), row);
    btnReconectar_->setObjectName(QStringLiteral("btnReconectar"));
    btnReconectar_->setFocusPolicy(Qt::NoFocus);
    btnReconectar_->setAutoDefault(false);
    layout->addWidget(lblMotores_, 1);
    layout->addWidget(btnReconectar_);
    // The row stays hidden until MotorsLost shows it. Both that method and Reconectar reach it as
    // btnReconectar_'s parent widget.
    row->hide();
    connect(btnReconectar_, &QPushButton::clicked, this, [this] {
        // A manual attempt that fails replaces the lost message with the not-found status.
        if (!Reconectar()) lblMotores_->setText(kMotorsNotFoundStatus);
    });
    // MotorsLost starts the poll, and a successful Reconectar stops it.
    reconnectPoll_ = new QTimer(this);
    reconnectPoll_->setInterval(1000);
    connect(reconnectPoll_, &QTimer::timeout, this, [this] {
        // A device that is not there is not opened: that would only fail again.
        if (QFileInfo::exists(devices_.port)) Reconectar();
    });
    return row;
}

// Repeated losses are ignored while motorsLost_ is set. The warning box appears at most once per
// window, and later losses only show the row again.
void TfrmCapturar::MotorsLost() {
    if (motorsLost_) return;
    motorsLost_ = true;
    // The link is closed so that Reconectar can open it again from a closed state.
    if (link_) link_->Close();
    gbPosicionamento_->setEnabled(false);
    lblMotores_->setText(kMotorsLostStatus);
    btnReconectar_->parentWidget()->show();
    reconnectPoll_->start();
    if (motorsLostTold_) return;
    motorsLostTold_ = true;
    ui::Dialogs::Show({this, ui::kInformationCaption, kMotorsLostMessage, ui::DialogIcon::Warning, ui::DialogButtons::Ok});
}

bool TfrmCapturar::Reconectar() {
    // With nothing lost there is nothing to do, and the method reports success. Without a link
    // object it reports failure.
    if (!motorsLost_) return true;
    if (!link_) return false;
    try {
        link_->Open();
        // The controller learns again whether the image is live or frozen.
        link_->PlainSend(btnCapturar_->isEnabled() ? "A" : "B");
    } catch (const std::exception &) {
        // A failed open or send leaves the link closed, ready for the next try.
        link_->Close();
        return false;
    }
    motorsLost_ = false;
    reconnectPoll_->stop();
    gbPosicionamento_->setEnabled(true);
    btnReconectar_->parentWidget()->hide();
    return true;
}

// Finds a motor button by its tooltip, which is the spec's hint text. It returns the first match,
// or null if none matches.
QPushButton *TfrmCapturar::motorButton(const QString &hint) const {
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->toolTip() == hint) return button;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up, timers and frames

void TfrmCapturar::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // SetUp runs only on the first show; later show events skip it.
    if (setUp_) return;
    setUp_ = true;
    SetUp();
}

void TfrmCapturar::SetUp() {
    devices_.frontal->setPixelGain(devices_.gain);
    devices_.frontal->setPixelOffset(devices_.offset);
    devices_.lateral->setPixelGain(devices_.gain);
    devices_.lateral->setPixelOffset(devices_.offset);
    // The frontal display takes the camera's image size at zoom 1, so its click positions are in
    // image pixels.
    frontalDisplay_->setFixedSize(devices_.frontal->imageSize());
    devices_.frontal->configure(77, QString::fromLatin1(kFrontalPattern));
    devices_.frontal->startLive();
    // The lateral image size is set here, before the lateral camera goes live at 3 s.
    devices_.lateral->setImageSize(kFrame);
    lateralDisplay_->setZoom(kLateralZoomX, kLateralZoomY);
    // The lateral camera gets the frontal pattern now. LateralTimer sends it the lateral pattern
    // just before starting it live.
    devices_.lateral->configure(77, QString::fromLatin1(kFrontalPattern));

    link_ = std::make_unique<SerialLink>(devices_.port);
    try {
        link_->Open();
        // "A" is the command that Descongelar sends, while Capturar and Cancelar send "B".
        // Reconectar picks between the two from the button state.
        link_->PlainSend("A");
        // The device-lost callback is set only after the open has succeeded.
        link_->setOnDeviceLost([this] { MotorsLost(); });
    } catch (const std::exception &error) {
        // Without the motors there is no capture: the window ends without images.
        ui::ReportError(this, error);
        // With link_ reset, Send and closeEvent skip the link.
        link_.reset();
        // The zero timer defers done() out of showEvent, so the window ends on the next turn of
        // the event loop.
        QTimer::singleShot(0, this, [this] {
            accepted_ = false;
            done(QDialog::Rejected);
        });
        return;
    }
    // Told once the window is on the screen, so that the message shows over it.
    QTimer::singleShot(0, this, [this] { ui::RunGuarded(this, [this] { TellNumLockOff(); }); });
}

void TfrmCapturar::TellNumLockOff() {
    // The message appears only when a reader is given and it reports Off; any other state says
    // nothing.
    if (devices_.numLockState && devices_.numLockState() == NumLockState::Off)
        ui::Dialogs::Information(this, kNumLockMessage);
}

void TfrmCapturar::FrontalTimer() {
    timer2s_->stop();
    // Fires 2 s after creation.
    devices_.frontal->configure(163, 1);
}

void TfrmCapturar::LateralTimer() {
    timer3s_->stop();
    // Eye 1 reads Esquerdo and any other value Direito. AutoPosicionamento and the positioning
    // messages use this text, which stays empty until 3 s.
    lblOlho_->setText(eye_ == 1 ? QStringLiteral("Olho Esquerdo") : QStringLiteral("Olho Direito"));
    // The eye number also selects the lateral camera's video input.
    devices_.lateral->setVideoSource(eye_);
    devices_.lateral->configure(77, QString::fromLatin1(kLateralPattern));
    devices_.lateral->startLive();
}

void TfrmCapturar::FrontalFrame() {
    const QImage image = devices_.frontal->currentImage();
    frontalDisplay_->setImage(image);
    // While the box is checked, rings are found on every live frame, and ShowQuality reuses that
    // result without its throttle.
    if (cbAneis_ && cbAneis_->isChecked() && devices_.frontal->isLive() && devices_.findRings && !image.isNull()) {
        const RingOverlay rings = devices_.findRings(image);
        frontalDisplay_->setRingPoints(rings.points, rings.usable);
        ShowQuality(image, &rings);
    } else {
        // A frozen image loses its ring points. A live image with the box off gets a throttled
        // hint.
        if (!devices_.frontal->isLive()) frontalDisplay_->setRingPoints({}, false);
        if (devices_.frontal->isLive()) ShowQuality(image, nullptr);
    }
    // Runs on every delivered frame while auto-positioning is under way.
    if (positioning_) FollowPositioning(image);
}

void TfrmCapturar::ShowQuality(const QImage &image, const RingOverlay *measured) {
    if (!devices_.findRings || image.isNull()) return;
    const qint64 now = clock_.elapsed();
    // Without a measured result, a hint is computed at most every 250 ms. For example, after a
    // hint at 1000 ms, a frame at 1200 ms is skipped and one at 1250 ms is measured. Setting
    // lastHintMs_ to -1 forces a hint.
    if (!measured && lastHintMs_ >= 0 && now - lastHintMs_ < kHintIntervalMs) return;
    lastHintMs_ = now;
    // lastCode_ is kept so that FollowPositioning can read the same result.
    lastCode_ = measured ? measured->code : devices_.findRings(image).code;
    const FrameQualityHint hint = QualityHint(lastCode_);
    lblQualidade_->setText(QualityHintText(hint));
    lblQualidade_->setToolTip(QString::fromUtf8(FrameRefusalText(lastCode_)));
    lblQualidade_->setStyleSheet(hint.ready() ? QStringLiteral("color: #1E8C4E; font-weight: bold;")
                                              : QStringLiteral("color: #B35A00; font-weight: bold;"));
}

// Reduces each frame to 64x48 grey and compares it with the previous one. For example, a total of
// 5000 over 3072 pixels gives a mean of 1.63, which is below 2.0 and so counts as still.
void TfrmCapturar::FollowPositioning(const QImage &image) {
    if (image.isNull()) return;
    const qint64 now = clock_.elapsed();
    const QImage small = image.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_Grayscale8);
    bool still = false;
    if (!lastSmallFrame_.isNull()) {
        double total = 0.0;
        for (int y = 0; y < small.height(); ++y) {
            const uchar *a = small.constScanLine(y), *b = lastSmallFrame_.constScanLine(y);
            for (int x = 0; x < small.width(); ++x) total += std::abs(int(a[x]) - int(b[x]));
        }
        still = total / (small.width() * small.height()) < kStillDifference;
    }
    // AutoPosicionamento clears this image, so the first frame after the command is never
    // compared.
    lastSmallFrame_ = small;
    if (!still) {
        // Any movement restarts the still count.
        stillSinceMs_ = -1;
        return;
    }
    if (stillSinceMs_ < 0) stillSinceMs_ = now;
    // For example, with the command at 10000 ms and stillness from 10200 ms, positioning ends on
    // the first still frame at or after 11200 ms.
    if (now - stillSinceMs_ < kStillForMs || now - positioningSentMs_ < kPositioningMinimumMs) return;
    positioning_ = false;
    // Where it stopped: before the examined eye, and how the eye sits in the image.
    lastHintMs_ = -1;
    ShowQuality(image, nullptr);
    const FrameQualityHint hint = QualityHint(lastCode_);
    QString where = QStringLiteral("Parado diante do ") + lblOlho_->text();
    // Without a ring finder, the message names only the eye.
    if (devices_.findRings)
        where += hint.centred ? QStringLiteral(": olho centralizado")
                              : QStringLiteral(": olho fora do centro, use Auto Centro (X)");
    lblAutoPosicionamento_->setText(where);
}

void TfrmCapturar::LateralFrame() { lateralDisplay_->setImage(devices_.lateral->currentImage()); }

void TfrmCapturar::SetLiveButtons(bool live) {
    // Capturar is enabled while live, and Descongelar and OK while frozen. Reconectar reads the
    // Capturar state to tell the controller which one holds.
    btnCapturar_->setEnabled(live);
    btnDescongelar_->setEnabled(!live);
    btnOK_->setEnabled(!live);
}

// ---------------------------------------------------------------------------------------------
// Capture, unfreeze, OK, cancel

void TfrmCapturar::Capturar() {
    devices_.frontal->freeze();
    devices_.lateral->freeze();
    frontalDisplay_->setRingPoints({}, false);
    // The frontal frame is scaled to 640x480 before being turned grey.
    frontalBitmap_ = ToGreyscale(devices_.frontal->currentImage().scaled(kFrame));
    const QImage lateral = devices_.lateral->currentImage();
    // If the lateral camera has no frame yet, as before 3 s, a new 640x480 image stands in for it.
    lateralThumbnail_ = ScaleNearest(ToGreyscale(lateral.isNull() ? QImage(kFrame, QImage::Format_RGB32) : lateral.scaled(kFrame)),
                                     kThumbnail);
    SetLiveButtons(false);
    // Tells the controller the image is frozen. This does nothing if the link is not open.
    Send([&] { link_->PlainSend("B"); });
}

void TfrmCapturar::Descongelar() {
    devices_.frontal->startLive();
    devices_.lateral->startLive();
    SetLiveButtons(true);
    Send([&] { link_->PlainSend("A"); });
}

void TfrmCapturar::OK() {
    // OK stops both cameras and sends no controller command.
    devices_.frontal->stop();
    devices_.lateral->stop();
    accepted_ = true;
    done(QDialog::Accepted);
}

void TfrmCapturar::Cancelar() {
    Send([&] { link_->PlainSend("B"); });
    accepted_ = false;
    done(QDialog::Rejected);
}

// Any rejection of the dialog, such as a close request, goes through Cancelar, so the controller
// is told and accepted_ is cleared.
void TfrmCapturar::reject() { Cancelar(); }

void TfrmCapturar::closeEvent(QCloseEvent *event) {
    if (link_) link_->Close();
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Motors

void TfrmCapturar::Send(const std::function<void()> &send) {
    // Without an open link, every command is dropped silently. SerialError is caught ahead of
    // std::exception, so a lost controller leads to MotorsLost rather than an error box.
    if (!link_ || !link_->isOpen()) return;
    try {
        send();
    } catch (const SerialError &) {
        // Not an error box on every key and click: the controller is gone until it is back.
        MotorsLost();
    } catch (const std::exception &error) {
        ui::ReportError(this, error);
    }
}

void TfrmCapturar::Counted(const std::optional<MotorCommand> &command) {
    // Commands carry one or two counts. An empty optional, or any other number of counts, sends
    // nothing.
    if (!command) return;
    Send([&] {
        if (command->counts.size() == 2) link_->CountedSend(command->letter, command->counts[0], command->counts[1]);
        else if (command->counts.size() == 1) link_->CountedSend(command->letter, command->counts[0]);
    });
}

// The position is in display pixels, which equal image pixels because the display was sized to the
// image.
void TfrmCapturar::FrontalClick(QPoint position) { Counted(FrontalClickCommand(position.x(), position.y())); }

void TfrmCapturar::LateralClick(QPoint position) {
    lateralDisplay_->setZoom(kLateralZoomX, kLateralZoomY);
    // Only the x position in display pixels and the current video source go into the command.
    Counted(LateralClickCommand(position.x(), devices_.lateral->videoSource()));
}

void TfrmCapturar::AutoCentro() {
    const QImage image = devices_.frontal->currentImage().scaled(kFrame);
    const std::optional<QPoint> spot = FindBrightestSpot(image);
    // Without a spot brighter than the threshold there is nothing to centre on.
    if (spot) {
        const QPointF p = *spot;
        // A red X with 10-unit arms on each side of the spot, in 640x480 coordinates.
        frontalDisplay_->mark({QLineF(p + QPointF(-10, -10), p + QPointF(10, 10)), QLineF(p + QPointF(10, -10), p + QPointF(-10, 10))},
                              Qt::red);
        Counted(AutoCentreCommand(*spot));
    }
    // The frontal camera is restarted live whether or not a spot was found.
    devices_.frontal->startLive();
}

void TfrmCapturar::AutoFoco() {
    const QImage image = devices_.lateral->currentImage().scaled(kFrame);
    const int source = devices_.lateral->videoSource();
    const QPoint edge = FindLateralEdge(image, source);
    // Yellow full-width lines through the found edge point. Only its x and the video source go
    // into the command.
    lateralDisplay_->mark({QLineF(edge.x(), 0, edge.x(), 480), QLineF(0, edge.y(), 640, edge.y())}, QColor(255, 255, 0));
    Counted(AutoFocusCommand(edge.x(), source));
    devices_.lateral->startLive();
}

void TfrmCapturar::AutoPosicionamento() {
    // The command is built from the eye label's text. With no command, the positioning state is
    // left unchanged.
    const std::optional<MotorCommand> command = AutoPositionCommand(lblOlho_->text());
    if (!command) return;
    lblAutoPosicionamento_->setText(QStringLiteral("Movendo para o ") + lblOlho_->text() + QStringLiteral("..."));
    positioning_ = true;
    positioningSentMs_ = clock_.elapsed();
    // Clearing the still state and the last small frame makes FollowPositioning start counting
    // afresh from this command.
    stillSinceMs_ = -1;
    lastSmallFrame_ = QImage();
    Counted(command);
}

// ---------------------------------------------------------------------------------------------
// Keyboard: the window sees every key before its controls.

bool TfrmCapturar::eventFilter(QObject *watched, QEvent *event) {
    // Only key events are taken, and only those of widgets in this window. Returning true below
    // keeps every such key away from the controls.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return QDialog::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const int vk = VirtualKeyCode(key->key(), key->modifiers());
    ui::RunGuarded(this, [&] {
        if (event->type() == QEvent::KeyPress) KeyPress(vk);
        else if (!key->isAutoRepeat()) KeyRelease(vk);
    });
    return true;
}

void TfrmCapturar::KeyPress(int vk) {
    // The action keys first; then every key that gets here (action keys too) may start a
    // motor and sets the key-held flag.
    switch (vk) {
    case 13:
        if (btnOK_->isEnabled()) OK();
        break;
    case 27: Cancelar(); break;
    case 32:
        if (btnCapturar_->isEnabled()) Capturar();
        else Descongelar();
        break;
    case 'C': Capturar(); break;
    case 'D': Descongelar(); break;
    case 'O': OK(); break;
    case 'P': AutoPosicionamento(); break;
    case 'R': Cancelar(); break;
    case 'X': AutoCentro(); break;
    case 'Z': AutoFoco(); break;
    default: break;
    }
    // keyboard_ maps the key to a motor command; an empty result sends nothing.
    const QByteArray command = keyboard_.Press(vk);
    if (!command.isEmpty()) Send([&] { link_->PlainSend(command); });
}

void TfrmCapturar::KeyRelease(int vk) {
    // The release reports which stop to send: "E" for the chin, as the chin buttons do, and "\r"
    // for the head.
    switch (keyboard_.Release(vk)) {
    case ReleaseAction::StopChin: Send([&] { link_->PlainSend("E"); }); break;
    case ReleaseAction::StopHead: Send([&] { link_->PlainSend("\r"); }); break;
    case ReleaseAction::None: break;
    }
    // Releasing NumLock checks its state again and repeats the message if it is off.
    if (vk == vk::NumLock) TellNumLockOff();
}

}  // namespace orvia::capture

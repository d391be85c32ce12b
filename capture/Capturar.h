// The capture window: two live cameras, the motor controls, and the frozen frames that the
// capture hands back when the operator accepts them.
#pragma once

#include "CameraDisplay.h"
#include "CameraSource.h"
#include "MotorControl.h"
#include "NumLockState.h"
#include "SerialLink.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace orvia::capture {

inline const QString kNumLockMessage = QStringLiteral(
    "Por favor, acione a tecla \"NumLock\" do seu teclado numérico para que a movimentação dos motores possa ser feita.");
// Told once per window when the motor controller goes away; the motor panel then shows the
// status line and "Reconectar" until it is back.
inline const QString kMotorsLostMessage = QStringLiteral(
    "A comunicação com o controlador dos motores foi perdida. Os controles dos motores foram desativados e voltam "
    "assim que o controlador for reconectado (automaticamente ou pelo botão \"Reconectar\").");
inline const QString kMotorsLostStatus = QStringLiteral("Controlador dos motores desconectado.");
inline const QString kMotorsNotFoundStatus = QStringLiteral("Controlador dos motores não encontrado.");

// The rings found in a frontal frame: points of the ring edges, and whether the frame would
// be measured.
struct RingOverlay {
    std::vector<QPointF> points;
    bool usable = false;
    int code = 0;  // the processing's verdict on the frame (orvia_abi.h); 0 when not measured
};

// What the window works with.
struct CaptureDevices {
    CameraSource *frontal = nullptr;
    CameraSource *lateral = nullptr;
    QString port;  // the motor controller's serial port
    // The virtual instrument's model eyes and the choice of one (empty for real cameras).
    QStringList modelEyes;
    QString modelEye;
    std::function<void(const QString &)> setModelEye;
    // Finds the rings of a live frontal frame; empty when the feedback is not offered.
    std::function<RingOverlay(const QImage &)> findRings;
    bool ringsOnAtStart = false;
    double gain = 1.18;   // the cameras' stored settings, until a bar is moved
    double offset = 0.0;
    // Reads the keyboard's Num Lock; only Off is told to the operator (empty: never).
    std::function<NumLockState()> numLockState;
};

class TfrmCapturar : public QDialog {
    Q_OBJECT
    // Readable by name from outside the module (the library's own tests).
    Q_PROPERTY(int lateralVideoSource READ lateralVideoSource)
public:
    // `eye`: 1 left, 2 right.
    TfrmCapturar(QWidget *owner, CaptureDevices devices, int eye);
    ~TfrmCapturar() override;

    bool accepted() const { return accepted_; }
    // The frozen frames of the last capture (null before any): 640 x 480 and 140 x 120, grey.
    const QImage &frontalBitmap() const { return frontalBitmap_; }
    const QImage &lateralThumbnail() const { return lateralThumbnail_; }
    int eye() const { return eye_; }
    int lateralVideoSource() const { return devices_.lateral->videoSource(); }
    // False when the serial port could not be opened: the window closes without images.
    bool portOpen() const { return link_ && link_->isOpen(); }
    // The motor controller went away: the motor panel is disabled and the port polled until
    // the controller is back.
    bool motorsLost() const { return motorsLost_; }
    // One attempt to reach the controller again (what the poll and "Reconectar" do); true when
    // the motors work (again).
    bool Reconectar();

    void Capturar();
    void Descongelar();
    void OK();
    void Cancelar();
    void AutoCentro();
    void AutoFoco();
    void AutoPosicionamento();
    void FrontalClick(QPoint position);
    void LateralClick(QPoint position);
    // The 2-second and 3-second set-up steps, as their timers run them.
    void FrontalTimer();
    void LateralTimer();

    QPushButton *btnCapturar() const { return btnCapturar_; }
    QPushButton *btnDescongelar() const { return btnDescongelar_; }
    QPushButton *btnOK() const { return btnOK_; }
    QPushButton *btnCancelar() const { return btnCancelar_; }
    QLabel *lblOlho() const { return lblOlho_; }
    QSlider *tbBrilho() const { return tbBrilho_; }
    QSlider *tbContraste() const { return tbContraste_; }
    QCheckBox *cbAneis() const { return cbAneis_; }
    QComboBox *cbOlhoModelo() const { return cbOlhoModelo_; }
    TCameraDisplay *frontalDisplay() const { return frontalDisplay_; }
    TCameraDisplay *lateralDisplay() const { return lateralDisplay_; }
    QPushButton *motorButton(const QString &hint) const;
    // Beside "&OK": whether the frontal image is centred, in focus and shows its rings.
    QLabel *lblQualidade() const { return lblQualidade_; }
    // Under "Auto &Posicionamento": moving, and where the head stopped.
    QLabel *lblAutoPosicionamento() const { return lblAutoPosicionamento_; }
    QWidget *gbPosicionamento() const { return gbPosicionamento_; }
    QPushButton *btnReconectar() const { return btnReconectar_; }
    QLabel *lblMotores() const { return lblMotores_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;  // Esc and the title bar go through Cancel
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    QWidget *CreateMotorPanel();
    void SetUp();
    // Runs a send on the open link; a failure means the controller is gone (MotorsLost).
    void Send(const std::function<void()> &send);
    QWidget *CreateReconnectRow();
    // Closes the port, disables the motor panel, tells of it (once per window), starts the poll.
    void MotorsLost();
    void Counted(const std::optional<MotorCommand> &command);
    void KeyPress(int virtualKey);
    void KeyRelease(int virtualKey);
    void FrontalFrame();
    void LateralFrame();
    void SetLiveButtons(bool live);
    // The quality hint of a frontal frame, measured at most every kHintIntervalMs while live.
    void ShowQuality(const QImage &image, const RingOverlay *measured);
    // Auto-positioning's progress: the head has stopped once the frontal image holds still.
    void FollowPositioning(const QImage &image);
    // The Num Lock message, when Num Lock is off.
    void TellNumLockOff();

    CaptureDevices devices_;
    int eye_;
    bool accepted_ = false;
    bool setUp_ = false;
    QImage frontalBitmap_;
    QImage lateralThumbnail_;
    std::unique_ptr<SerialLink> link_;
    MotorKeyboard keyboard_;

    QLabel *lblOlho_ = nullptr;
    TCameraDisplay *frontalDisplay_ = nullptr;
    TCameraDisplay *lateralDisplay_ = nullptr;
    QPushButton *btnCapturar_ = nullptr;
    QPushButton *btnDescongelar_ = nullptr;
    QPushButton *btnOK_ = nullptr;
    QPushButton *btnCancelar_ = nullptr;
    QSlider *tbBrilho_ = nullptr;
    QSlider *tbContraste_ = nullptr;
    QCheckBox *cbAneis_ = nullptr;
    QComboBox *cbOlhoModelo_ = nullptr;
    QLabel *lblQualidade_ = nullptr;
    QLabel *lblAutoPosicionamento_ = nullptr;
    QElapsedTimer clock_;
    qint64 lastHintMs_ = -1;
    int lastCode_ = 0;
    // Auto-positioning under way: when it was sent, the last frame seen small, and since when
    // the frames have held still.
    bool positioning_ = false;
    qint64 positioningSentMs_ = 0;
    qint64 stillSinceMs_ = -1;
    QImage lastSmallFrame_;
    QTimer *timer2s_ = nullptr;
    QTimer *timer3s_ = nullptr;
    QWidget *gbPosicionamento_ = nullptr;
    QPushButton *btnReconectar_ = nullptr;
    QLabel *lblMotores_ = nullptr;
    QTimer *reconnectPoll_ = nullptr;
    bool motorsLost_ = false;
    bool motorsLostTold_ = false;
};

}  // namespace orvia::capture

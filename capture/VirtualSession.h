// The virtual instrument of one capture: the patient's eyes before the motorised head, the
// motor controller behind a pseudo-terminal (the serial port the capture window opens), and
// the frontal and lateral cameras.
//
// The examined eye shows a model eye chosen by name: the example eyes (Central01 ...
// Normal06, with their lids) and the four calibration spheres ("Esfera 1 (7.73)" ...,
// plain balls with no iris or lids). The other eye shows a normal cornea. The head starts a
// little off the examined eye, out of focus.
#pragma once

#include "VirtualCameras.h"
#include "VirtualHead.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace orvia::instrument {
class MotorEmulator;
class PseudoTerminal;
}  // namespace orvia::instrument

namespace orvia::capture {

class VirtualInstrumentSession : public QObject {
    Q_OBJECT
public:
    // `eye`: 1 the left eye, 2 the right one (other values: the right one).
    VirtualInstrumentSession(const instrument::CameraSettings &camera, int eye, QObject *parent = nullptr);
    ~VirtualInstrumentSession() override;

    // The serial port to open: a fixed name (a link in the temporary directory) for the
    // pseudo-terminal's slave; empty if none could be made.
    QString portName() const;
    // The motor controller's cable pulled out and plugged in again: the port vanishes, a
    // program holding it meets a hang-up; plugged in, the port is back under the same name.
    void UnplugController();
    bool PlugController();
    CameraSource *frontal();
    CameraSource *lateral();

    // The model eyes by name, the example eyes first, then the spheres.
    QStringList modelEyes() const;
    QString modelEye() const { return modelEye_; }
    // Shows the named model eye on the examined eye; an unknown name changes nothing.
    void setModelEye(const QString &name);
    // The sphere a capture caption names ("Digitalizando Esfera (7.73)": "Esfera 1 (7.73)";
    // the radius may have a decimal comma), or an empty name.
    static QString ModelEyeForCaption(const QString &caption);
    // The model of a named eye; false for an unknown name.
    static bool ModelOf(const QString &name, instrument::EyeModel &model);

    int examinedEye() const { return eye_; }
    // Every byte the motor controller has received.
    QByteArray received() const;
    instrument::VirtualHead &head() { return head_; }
    instrument::MotorEmulator &motors() { return *motors_; }

private:
    int eye_;
    QString modelEye_;
    instrument::VirtualHead head_;
    std::unique_ptr<instrument::MotorEmulator> motors_;
    std::unique_ptr<instrument::PseudoTerminal> terminal_;
    // Declared last: destroyed first, while the head they look at still exists.
    std::unique_ptr<VirtualFrontalCamera> frontal_;
    std::unique_ptr<VirtualLateralCamera> lateral_;
};

}  // namespace orvia::capture

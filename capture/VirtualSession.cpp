/*
 * Builds the virtual instrument for one capture and looks up model eyes by name. The constructor
 * puts a normal cornea on the fellow eye and a default example on the examined eye, then places
 * the head. It then wires the motor emulator behind a pseudo-terminal and makes the two cameras,
 * which render from the same head. Model eyes are the example eyes followed by the calibration
 * spheres, matched by display name, and ModelEyeForCaption maps a caption's sphere radius back to
 * one of those names.
 */
#include "VirtualSession.h"

#include "CalibrationSpheres.h"
#include "ExampleCorneas.h"
#include "MotorEmulator.h"
#include "PseudoTerminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <atomic>

#include <cmath>

namespace orvia::capture {

namespace {

// Spheres are numbered from 1 with the radius to two decimals, so index 0 with radius 7.73 gives
// "Esfera 1 (7.73)". ModelOf and ModelEyeForCaption compare against exactly this text.
QString SphereName(int index) { return QStringLiteral("Esfera %1 (%2)").arg(index + 1).arg(kCalibrationSphereRadiiMm[index], 0, 'f', 2); }

// The eye not examined: a normal cornea behind ordinary lids.
const instrument::EyeModel kFellowEye{"conic:7.80,-0.25", 3.8, 4.3, true};

}  // namespace

VirtualInstrumentSession::VirtualInstrumentSession(const instrument::CameraSettings &camera, int eye, QObject *parent)
    : QObject(parent), eye_(eye == instrument::kLeftEye ? instrument::kLeftEye : instrument::kRightEye) {
    // The fellow eye is whichever of the two is not examined.
    head_.SetEye(eye_ == instrument::kLeftEye ? instrument::kRightEye : instrument::kLeftEye, kFellowEye);
    // Right eyes are the examples 01 to 04, left eyes 05 and 06.
    setModelEye(eye_ == instrument::kLeftEye ? QStringLiteral("Normal05") : QStringLiteral("Normal01"));
    head_.PlaceFor(eye_);
    // The emulator must exist before the terminal, whose callback keeps a raw pointer to it.
    motors_ = std::make_unique<instrument::MotorEmulator>(head_, camera.mmPerPixel);
    // A name of its own for each session's port: the serial port's lock file is named after it.
    static std::atomic<int> sessions{0};
    // The path joins the process id with a per-process counter, so two sessions in one process, or
    // in two processes, never share a link name.
    const QString link =
        QDir::temp().filePath(QStringLiteral("orvia-motores-%1-%2").arg(QCoreApplication::applicationPid()).arg(sessions++));
    terminal_ = std::make_unique<instrument::PseudoTerminal>(
        [motors = motors_.get()](const QByteArray &bytes) { return motors->Receive(bytes); }, link);
    frontal_ = std::make_unique<VirtualFrontalCamera>(head_, camera);
    lateral_ = std::make_unique<VirtualLateralCamera>(head_, camera);
}

VirtualInstrumentSession::~VirtualInstrumentSession() {
    // The cameras and the terminal's thread first: they use the head and the controller.
    frontal_.reset();
    lateral_.reset();
    // The terminal goes before motors_, which its callback points into; the remaining members are
    // then destroyed in reverse declaration order.
    terminal_.reset();
}

QString VirtualInstrumentSession::portName() const {
    // Empty while the pseudo-terminal has no slave; otherwise the device path, which keeps its
    // name across unplug and plug.
    return terminal_->slavePath().isEmpty() ? QString() : terminal_->devicePath();
}
void VirtualInstrumentSession::UnplugController() { terminal_->Unplug(); }
bool VirtualInstrumentSession::PlugController() { return terminal_->Plug(); }
CameraSource *VirtualInstrumentSession::frontal() { return frontal_.get(); }
CameraSource *VirtualInstrumentSession::lateral() { return lateral_.get(); }
QByteArray VirtualInstrumentSession::received() const { return motors_->received(); }

QStringList VirtualInstrumentSession::modelEyes() const {
    QStringList names;
    for (const examples::ExampleEye &example : examples::ExampleEyes()) names << QString::fromStdString(example.name);
    for (int k = 0; k < kCalibrationSphereCount; ++k) names << SphereName(k);
    return names;
}

// Spheres are checked first, then examples. A sphere gets a "sphere:" cornea with its radius to
// two decimals, zero lids and a false flag, while an example gets its own cornea and lids. An
// unknown name leaves model untouched.
bool VirtualInstrumentSession::ModelOf(const QString &name, instrument::EyeModel &model) {
    for (int k = 0; k < kCalibrationSphereCount; ++k)
        if (name == SphereName(k)) {
            model = {QStringLiteral("sphere:%1").arg(kCalibrationSphereRadiiMm[k], 0, 'f', 2).toStdString(), 0.0, 0.0, false};
            return true;
        }
    for (const examples::ExampleEye &example : examples::ExampleEyes())
        if (name == QString::fromStdString(example.name)) {
            model = {example.cornea, example.upperLid, example.lowerLid, true};
            return true;
        }
    return false;
}

void VirtualInstrumentSession::setModelEye(const QString &name) {
    instrument::EyeModel model;
    // An unknown name returns before the head changes, so modelEye_ keeps the previous name.
    if (!ModelOf(name, model)) return;
    head_.SetEye(eye_, model);
    modelEye_ = name;
}

QString VirtualInstrumentSession::ModelEyeForCaption(const QString &caption) {
    // Accepts spaces inside the parentheses and a decimal point or comma, so "Esfera ( 7,73 )"
    // also matches.
    static const QRegularExpression sphere(QStringLiteral("Esfera\\s*\\(\\s*(\\d+(?:[.,]\\d+)?)\\s*\\)"));
    const QRegularExpressionMatch match = sphere.match(caption);
    if (!match.hasMatch()) return {};
    bool ok = false;
    const double radius = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) return {};
    for (int k = 0; k < kCalibrationSphereCount; ++k)
        if (std::abs(radius - kCalibrationSphereRadiiMm[k]) < 0.005) return SphereName(k);
    return {};
}

}  // namespace orvia::capture

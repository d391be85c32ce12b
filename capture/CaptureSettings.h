// What the capture module reads from the program's "ORVIA.INI":
//
//   [ORVIA]   TIPO            2 = the virtual instrument (also when the file is missing)
//             FATORCORRECAO   millimetres per frontal-camera pixel (virtual cameras)
//             z0              axial position of the ring target, mm (virtual cameras)
//   [CAPTURA] PORTA           serial port of the motor controller, e.g. /dev/ttyS0 or COM1
//                             (unused by the virtual instrument, which brings its own)
//             CAMERA_FRONTAL  the frontal camera: the device's id or description as the
//                             system lists it (real cameras only); empty = the first camera
//             CAMERA_LATERAL  the lateral camera, likewise; empty = the second camera
//             GANHO           initial pixel gain of both cameras (default 1.18)
//             OFFSET          initial pixel offset of both cameras (default 0)
//             ANEIS           1 = draw the rings found in the live frontal image from the
//                             start (default 1 for the virtual instrument, 0 for real cameras)
#pragma once

#include <QString>

namespace orvia::capture {

inline constexpr int kVirtualInstrumentModel = 2;

struct CaptureSettings {
    int model = kVirtualInstrumentModel;
    double mmPerPixel = 0.024;
    double z0 = -120.0;
    QString port = QStringLiteral("/dev/ttyS0");
    QString frontalCamera;
    QString lateralCamera;
    double gain = 1.18;
    double offset = 0.0;
    bool liveRings = true;

    bool virtualInstrument() const { return model == kVirtualInstrumentModel; }
};

CaptureSettings ReadCaptureSettings(const QString &programDir);

}  // namespace orvia::capture

// The capture module: Digitalizar shows the capture window and hands back the accepted frames;
// Info describes the module.
#include "CaptureImages.h"
#include "CaptureSettings.h"
#include "Capturar.h"
#include "ConfigurationDirectory.h"
#include "EntryPoint.h"
#include "LiveRings.h"
#include "NumLockState.h"
#include "QtCameraSource.h"
#include "VirtualSession.h"
#include "orvia_abi.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstring>
#include <memory>

namespace {

using namespace orvia;
using namespace orvia::capture;

// The two lines that Info writes: the description, then the version.
constexpr const char *kDescription = "Captura ORVIA: instrumento virtual e câmeras de vídeo";
constexpr const char *kVersion = "1.0";

// Reads the installation's capture settings and builds CaptureDevices, either from a virtual
// instrument session or from two Qt cameras. It then runs the capture window modally and writes
// the images to the host's streams.
int32_t RunCapture(void *host, OrviaStream *frontalStream, OrviaStream *lateralStream, int32_t eye, const char *caption) {
    const CaptureSettings settings = ReadCaptureSettings(InstallationProgramDirectory());
    CaptureDevices devices;
    devices.gain = settings.gain;
    devices.offset = settings.offset;
    devices.ringsOnAtStart = settings.liveRings;
    // settings is captured by value, so the ring finder carries its own scale and z0 wherever
    // devices is moved.
    devices.findRings = [settings](const QImage &frame) { return FindLiveRings(frame, settings.mmPerPixel, settings.z0); };
    devices.numLockState = ReadNumLockState;

    // devices holds only raw pointers to the sources. These owners are declared before form, so
    // they are destroyed after it.
    std::unique_ptr<VirtualInstrumentSession> session;
    std::unique_ptr<CameraSource> frontal, lateral;
    if (settings.virtualInstrument()) {
        instrument::CameraSettings camera;
        camera.mmPerPixel = settings.mmPerPixel;
        camera.z0 = settings.z0;
        session = std::make_unique<VirtualInstrumentSession>(camera, eye);
        // The caption can select a preset model eye. If no preset is found, the session keeps the
        // model eye it started with.
        const QString preset = VirtualInstrumentSession::ModelEyeForCaption(QString::fromUtf8(caption ? caption : ""));
        if (!preset.isEmpty()) session->setModelEye(preset);
        devices.frontal = session->frontal();
        devices.lateral = session->lateral();
        devices.port = session->portName();
        devices.modelEyes = session->modelEyes();
        devices.modelEye = session->modelEye();
        // The raw pointer stays valid because session outlives form.
        devices.setModelEye = [raw = session.get()](const QString &name) { raw->setModelEye(name); };
    } else {
        frontal = std::make_unique<QtCameraSource>(settings.frontalCamera, 0);
        lateral = std::make_unique<QtCameraSource>(settings.lateralCamera, 1);
        devices.frontal = frontal.get();
        devices.lateral = lateral.get();
        devices.port = settings.port;
    }

    TfrmCapturar form(static_cast<QWidget *>(host), std::move(devices), eye);
    // Maximised: over the screen's available area, with or without a window manager.
    if (QScreen *screen = QGuiApplication::primaryScreen()) form.setGeometry(screen->availableGeometry());
    form.setWindowState(Qt::WindowMaximized);
    // Blocks until the window calls done(), whether through OK, cancel or a set-up failure.
    form.exec();
    // Only accepted frames are handed back; a capture that was cancelled writes nothing.
    if (form.accepted() && !form.frontalBitmap().isNull()) {
        WriteBitmapStream(frontalStream, form.frontalBitmap());
        WriteBitmapStream(lateralStream, form.lateralThumbnail());
    }
    return form.accepted() ? 1 : 0;
}

}  // namespace

extern "C" ORVIA_EXPORT int32_t Digitalizar(void *hostWindow, OrviaStream *frontal, OrviaStream *lateral, int32_t eye,
                                            const char *caption) {
    // The application object lives for the whole call, around the window that RunEntryPoint runs.
    ui::EntryPointApplication application;
    return ui::RunEntryPoint(hostWindow, [&] { return RunCapture(hostWindow, frontal, lateral, eye, caption); }, "Captor");
}

extern "C" ORVIA_EXPORT int32_t Info(OrviaStream *info) {
    // A null stream gets no text and a result of 0.
    if (!info) return 0;
    const std::string text = std::string(kDescription) + "\r\n" + kVersion + "\r\n";
    info->seek(info, 0);
    info->write(info, text.data(), static_cast<int64_t>(text.size()));
    // The stream is rewound after writing, so the host reads the text from its start.
    info->seek(info, 0);
    return 1;
}

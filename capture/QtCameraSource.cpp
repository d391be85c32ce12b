/*
 * Feeds camera frames into the current image. The capture session delivers frames to the sink, and
 * takeFrame keeps a frame only while live, fitting it and adjusting its pixels before emitting
 * surfaceAvailable. The camera is created on the first startLive and then reused. freeze clears
 * only the live flag, so the camera keeps running while its frames are ignored and the last image
 * stays. stop also stops the camera. Lookup and camera errors reach error() through Fail's delay.
 */
#include "QtCameraSource.h"

#include "CameraFrames.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QTimer>

namespace orvia::capture {

QtCameraSource::QtCameraSource(const QString &device, int fallbackIndex, QObject *parent)
    : CameraSource(parent), device_(device), fallbackIndex_(fallbackIndex) {
    session_.setVideoSink(&sink_);
    // The sink may deliver on a thread of the media back end; the frame is taken on ours.
    connect(&sink_, &QVideoSink::videoFrameChanged, this, &QtCameraSource::takeFrame, Qt::QueuedConnection);
}

QtCameraSource::~QtCameraSource() {
    if (camera_) camera_->stop();
}

QStringList QtCameraSource::AvailableCameras() {
    QStringList names;
    for (const QCameraDevice &camera : QMediaDevices::videoInputs()) names << camera.description();
    return names;
}

bool QtCameraSource::OpenCamera() {
    // device_ and fallbackIndex_ never change, so the device is looked up only once.
    if (camera_) return true;
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    const QCameraDevice *chosen = nullptr;
    if (device_.isEmpty()) {
        if (fallbackIndex_ >= 0 && fallbackIndex_ < cameras.size()) chosen = &cameras[fallbackIndex_];
    } else {
        for (const QCameraDevice &camera : cameras)
            if (QString::fromUtf8(camera.id()) == device_ || camera.description() == device_) {
                // `chosen` points into the local list, which stays alive until the camera is built
                // from it below.
                chosen = &camera;
                break;
            }
    }
    if (!chosen) {
        // Index 0 is shown as "Câmera 1".
        Fail(device_.isEmpty() ? QStringLiteral("Câmera %1 não encontrada").arg(fallbackIndex_ + 1)
                               : QStringLiteral("Câmera não encontrada: %1").arg(device_));
        return false;
    }
    camera_ = std::make_unique<QCamera>(*chosen);
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &message) {
        // After a camera error, frames are ignored until startLive runs again.
        live_ = false;
        Fail(message);
    });
    session_.setCamera(camera_.get());
    return true;
}

void QtCameraSource::Fail(const QString &message) {
    // The timer uses this object as its context, so a source destroyed before the delay ends emits
    // nothing.
    QTimer::singleShot(kErrorDelayMs, this, [this, message] { emit error(message); });
}

void QtCameraSource::startLive() {
    if (!OpenCamera()) {
        live_ = false;
        return;
    }
    live_ = true;
    camera_->start();
}

void QtCameraSource::freeze() { live_ = false; }

void QtCameraSource::stop() {
    live_ = false;
    if (camera_) camera_->stop();
}

void QtCameraSource::takeFrame(const QVideoFrame &frame) {
    if (!live_ || !frame.isValid()) return;
    const QImage image = FitFrame(frame.toImage(), size_);
    // A frame that yields no image leaves the previous current image in place.
    if (image.isNull()) return;
    current_ = AdjustPixels(image, gain_, offset_);
    emit surfaceAvailable();
}

}  // namespace orvia::capture

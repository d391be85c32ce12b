// A real camera through Qt Multimedia (a V4L2 device here): its frames, fitted to the image
// size in RGB32 with the pixel gain and offset applied, become the current image.
//
// The device is named by the id or the description that QMediaDevices lists for it; an empty
// name takes the camera at `fallbackIndex` in that list (0 the first). A camera that cannot
// be found or fails reports error() half a second after the failure, so that a window that
// restarts its camera on errors retries twice a second rather than without pause. The video
// input does not change the device.
#pragma once

#include "CameraSource.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace orvia::capture {

class QtCameraSource : public CameraSource {
    Q_OBJECT
public:
    static constexpr int kErrorDelayMs = 500;

    QtCameraSource(const QString &device, int fallbackIndex, QObject *parent = nullptr);
    ~QtCameraSource() override;

    // The cameras the system offers, by description.
    static QStringList AvailableCameras();

    void startLive() override;
    void freeze() override;
    void stop() override;
    bool isLive() const override { return live_; }
    QImage currentImage() const override { return current_; }

    // Takes one frame as the sink delivers it (public for the frame path's tests).
    void takeFrame(const QVideoFrame &frame);

private:
    bool OpenCamera();
    void Fail(const QString &message);

    QString device_;
    int fallbackIndex_;
    bool live_ = false;
    QImage current_;
    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
};

}  // namespace orvia::capture

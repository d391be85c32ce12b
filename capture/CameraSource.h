// A camera of the capture window: the virtual instrument's frontal or lateral camera, or a
// real camera. The window sets it up, runs it live, freezes it and reads its current image.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace orvia::capture {

class CameraSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CameraSource() override = default;

    // Size of the images the camera delivers (ImageSizeX x ImageSizeY).
    virtual QSize imageSize() const = 0;
    virtual void setImageSize(const QSize &size) = 0;
    // Pixel gain (1.0 keeps the signal) and offset (added, in parts of full scale).
    virtual double pixelGain() const = 0;
    virtual void setPixelGain(double gain) = 0;
    virtual double pixelOffset() const = 0;
    virtual void setPixelOffset(double offset) = 0;
    // Video input; the lateral camera is switched to the input of the examined eye (1 or 2).
    virtual int videoSource() const = 0;
    virtual void setVideoSource(int source) = 0;
    // Device-specific set-up calls of the original board (a code and a pattern text); a source
    // may ignore them.
    virtual void configure(int code, const QString &pattern) { Q_UNUSED(code); Q_UNUSED(pattern); }
    virtual void configure(int code, int value) { Q_UNUSED(code); Q_UNUSED(value); }

    virtual void startLive() = 0;  // frames keep coming (surfaceAvailable per frame)
    virtual void freeze() = 0;     // the current frame stays; no new frames
    virtual void stop() = 0;
    virtual bool isLive() const = 0;

    // The current frame (live or frozen), Format_RGB32 at imageSize(); null before the first.
    virtual QImage currentImage() const = 0;

signals:
    void surfaceAvailable();             // a new current frame
    void error(const QString &message);  // the window restarts the camera live
};

}  // namespace orvia::capture

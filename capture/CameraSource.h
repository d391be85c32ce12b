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

    // Size of the images the camera delivers (ImageSizeX x ImageSizeY). The settings below are
    // kept here; a source applies them to each frame it delivers.
    virtual QSize imageSize() const { return size_; }
    virtual void setImageSize(const QSize &size) { size_ = size; }
    // Pixel gain (1.0 keeps the signal) and offset (added, in parts of full scale).
    virtual double pixelGain() const { return gain_; }
    virtual void setPixelGain(double gain) { gain_ = gain; }
    virtual double pixelOffset() const { return offset_; }
    virtual void setPixelOffset(double offset) { offset_ = offset; }
    // Video input; the lateral camera is switched to the input of the examined eye (1 or 2).
    virtual int videoSource() const { return videoSource_; }
    virtual void setVideoSource(int source) { videoSource_ = source; }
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

protected:
    QSize size_{640, 480};
    double gain_ = 1.0;
    double offset_ = 0.0;
    int videoSource_ = 1;
};

}  // namespace orvia::capture

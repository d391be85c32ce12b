// The virtual instrument's two cameras, looking at a VirtualHead.
//
// Live frames are rendered on a worker thread, one at a time, at most at the frame rate; each
// arrives on the camera's own (GUI) thread, where it becomes the current image and
// surfaceAvailable() is emitted. freeze() and stop() keep the last frame; a frame still being
// rendered when they are called is dropped. The pixel gain and offset act on each frame as it
// is delivered (grey' = grey x gain + offset x 255, clamped to 0..255); a frozen frame keeps
// the settings it was delivered with. Frames are rendered at 640 x 480 and fitted to
// imageSize() when that differs (FitFrame).
//
// The frontal camera sees the eye nearest the instrument axis (the live quality of
// RenderFrontal: the fixation light's reflex near the apex, the rings blurred by the focus
// error). The lateral camera sees the eye of its video input, 1 the left eye, 2 the right one
// (RenderLateral: the instrument to the left, the apex at column 323 in focus and further
// right the farther the eye). Input 1 looks from the other side, so its image is mirrored about
// column 323: column c shows what the unmirrored view shows at column 646 - c, and an eye too
// far shows its apex left of column 323. Auto-focus reads both alike: on input 2 it searches
// from column 0 up and takes offset = column - 323, on input 1 from column 640 down with
// offset = 323 - column; either way the offset is the focus error in lateral pixels (positive:
// the eye too far), answered by "P", which the motor emulator takes as a move towards the eye
// whichever the eye. A lateral camera whose eye is more than 12 mm to the side of the axis
// sees no eye.
#pragma once

#include "CameraSource.h"
#include "VirtualHead.h"

#include <QFutureWatcher>
#include <QImage>
#include <QTimer>

#include <functional>

namespace orvia::capture {

class VirtualCamera : public CameraSource {
    Q_OBJECT
public:
    // Renders the 640 x 480 frame number `frame` (1, 2, ...) seen through `videoSource`.
    using Renderer = std::function<QImage(unsigned frame, int videoSource)>;

    VirtualCamera(Renderer renderer, int frameIntervalMs, QObject *parent = nullptr);
    ~VirtualCamera() override;  // waits for a frame being rendered

    void startLive() override;
    void freeze() override;
    void stop() override;
    bool isLive() const override { return live_; }
    QImage currentImage() const override { return current_; }

    int frameInterval() const { return timer_.interval(); }
    void setFrameInterval(int milliseconds) { timer_.setInterval(milliseconds); }
    // Frames delivered since the camera was made.
    unsigned framesDelivered() const { return delivered_; }

private:
    void Tick();
    void Delivered();

    Renderer renderer_;
    QTimer timer_;
    QFutureWatcher<QImage> watcher_;
    bool live_ = false;
    bool rendering_ = false;
    unsigned generation_ = 0;        // changes at every start, freeze and stop
    unsigned renderGeneration_ = 0;  // the generation of the frame being rendered
    unsigned frames_ = 0;
    unsigned delivered_ = 0;
    QImage current_;
};

// The frontal camera: 20 frames a second.
class VirtualFrontalCamera : public VirtualCamera {
    Q_OBJECT
public:
    VirtualFrontalCamera(instrument::VirtualHead &head, const instrument::CameraSettings &camera, QObject *parent = nullptr);
    // The frame the camera would take now (on the calling thread).
    static QImage Render(const instrument::VirtualHead &head, const instrument::CameraSettings &camera, unsigned frame);
    static QImage Render(const instrument::VirtualHead &head, const instrument::CameraSettings &camera, unsigned frame,
                         instrument::FrontalRenderer &renderer);
};

// The lateral camera: 15 frames a second.
class VirtualLateralCamera : public VirtualCamera {
    Q_OBJECT
public:
    static constexpr int kMirrorColumn = 323;
    static constexpr double kFieldHalfWidthMm = 12.0;

    VirtualLateralCamera(instrument::VirtualHead &head, const instrument::CameraSettings &camera, QObject *parent = nullptr);
    static QImage Render(const instrument::VirtualHead &head, const instrument::CameraSettings &camera, unsigned frame, int videoSource);
};

}  // namespace orvia::capture

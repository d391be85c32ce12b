/*
 * Renders the virtual instrument's camera frames on a worker thread and hands them over on the
 * camera's own thread. VirtualCamera's timer calls Tick, which starts at most one render through
 * QtConcurrent::run. Delivered then takes the image from the watcher and drops it if a start,
 * freeze or stop changed the generation in the meantime; otherwise it fits and adjusts the image
 * and emits surfaceAvailable. The frontal and lateral cameras supply only the Renderer: a lambda
 * holding the head by reference and its own copy of the camera settings, which turns an instrument
 * Bitmap into an RGB32 QImage.
 */
#include "VirtualCameras.h"

#include "CameraFrames.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvia::capture {

namespace {

// 50 ms gives the frontal camera its 20 frames a second; 66 ms gives the lateral one about 15.
constexpr int kFrontalIntervalMs = 50;
constexpr int kLateralIntervalMs = 66;

// Reads pixels as width x height 32-bit values stored row after row, copying one row of width
// values into each scanline.
QImage ToImage(const Bitmap &bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(image.scanLine(y), bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width,
                    static_cast<std::size_t>(bitmap.width) * sizeof(uint32_t));
    return image;
}

// The camera settings for one frame of an eye: its lids and iris, and noise that changes
// from frame to frame (none when the settings have none).
instrument::CameraSettings FrameSettings(instrument::CameraSettings camera, const instrument::EyeModel &model, unsigned frame) {
    camera.upperLid = model.upperLid;
    camera.lowerLid = model.lowerLid;
    camera.pupil = model.iris;
    // A seed of 0 stays 0 and so gives no noise. Any other seed is offset by the frame number:
    // seed 100 on frame 3 becomes 103, so each frame's noise differs.
    if (camera.noiseSeed != 0) camera.noiseSeed += frame;
    return camera;
}

}  // namespace

// The watcher lives on this object's thread, so Delivered runs there and never on the worker.
VirtualCamera::VirtualCamera(Renderer renderer, int frameIntervalMs, QObject *parent)
    : CameraSource(parent), renderer_(std::move(renderer)) {
    timer_.setInterval(frameIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &VirtualCamera::Tick);
    connect(&watcher_, &QFutureWatcher<QImage>::finished, this, &VirtualCamera::Delivered);
}

// Stopping the timer first means no new render can start. Waiting on the watcher keeps a running
// task, whose renderer copy holds the head by reference, from outliving the camera.
VirtualCamera::~VirtualCamera() {
    timer_.stop();
    watcher_.waitForFinished();
}

// A call while already live is ignored, so the generation is not raised and a frame being rendered
// is kept. Tick runs at once so the first frame does not wait one interval.
void VirtualCamera::startLive() {
    if (live_) return;
    live_ = true;
    ++generation_;
    timer_.start();
    Tick();
}

// Raising the generation makes Delivered drop a frame still being rendered, while current_ keeps
// the last delivered one.
void VirtualCamera::freeze() {
    live_ = false;
    ++generation_;
    timer_.stop();
}

// Same as freeze: the last frame stays the current image.
void VirtualCamera::stop() { freeze(); }

void VirtualCamera::Tick() {
    // One frame at a time: the next is started once the last has been taken.
    if (!live_ || rendering_) return;
    rendering_ = true;
    // Tags the render with the current generation so Delivered can tell whether a start or freeze
    // came in between.
    renderGeneration_ = generation_;
    // Frame numbers start at 1 and count started renders, not delivered ones; a dropped frame's
    // number is not reused.
    const unsigned frame = ++frames_;
    const int source = videoSource_;
    // The renderer is copied into the task and the video source is read here on the GUI thread, so
    // the worker touches neither member.
    watcher_.setFuture(QtConcurrent::run([renderer = renderer_, frame, source] { return renderer(frame, source); }));
}

void VirtualCamera::Delivered() {
    // Cleared before any early return, so a dropped frame does not block the next Tick.
    rendering_ = false;
    const QImage frame = watcher_.result();
    // A stale frame is dropped even if the camera is live again. For example, freeze then
    // startLive while frame 7 renders raises the generation twice, so frame 7 is discarded and the
    // next frame waits for the timer.
    if (renderGeneration_ != generation_ || !live_ || frame.isNull()) return;
    current_ = AdjustPixels(FitFrame(frame, size_), gain_, offset_);
    ++delivered_;
    emit surfaceAvailable();
    // The next frame starts at once if the frame time has already gone by.
    if (live_ && timer_.remainingTime() == 0) Tick();
}

// The FrontalRenderer sits behind a shared_ptr because the Renderer is a std::function, which
// needs a copyable lambda, and each Tick copies it; every copy shares this one renderer.
VirtualFrontalCamera::VirtualFrontalCamera(instrument::VirtualHead &head, const instrument::CameraSettings &camera, QObject *parent)
    : VirtualCamera(
          // One renderer for the camera's frames, which are rendered one at a time.
          [&head, camera, renderer = std::make_shared<instrument::FrontalRenderer>()](unsigned frame, int) {
              return Render(head, camera, frame, *renderer);
          },
          kFrontalIntervalMs, parent) {}

// Builds a throwaway FrontalRenderer for a single frame, outside the live loop.
QImage VirtualFrontalCamera::Render(const instrument::VirtualHead &head, const instrument::CameraSettings &camera, unsigned frame) {
    instrument::FrontalRenderer renderer;
    return Render(head, camera, frame, renderer);
}

QImage VirtualFrontalCamera::Render(const instrument::VirtualHead &head, const instrument::CameraSettings &camera, unsigned frame,
                                    instrument::FrontalRenderer &renderer) {
    // The eye is chosen again for every frame, so the view switches when the head moves nearer the
    // other eye.
    const int eye = head.NearestEye();
    const instrument::EyeView view = head.Eye(eye);
    Bitmap bitmap;
    renderer.Render(view.cornea, head.OffsetOf(eye), FrameSettings(camera, view.model, frame), instrument::FrontalQuality::Live(), bitmap);
    return ToImage(bitmap);
}

VirtualLateralCamera::VirtualLateralCamera(instrument::VirtualHead &head, const instrument::CameraSettings &camera, QObject *parent)
    : VirtualCamera([&head, camera](unsigned frame, int source) { return Render(head, camera, frame, source); }, kLateralIntervalMs, parent) {}

QImage VirtualLateralCamera::Render(const instrument::VirtualHead &head, const instrument::CameraSettings &camera, unsigned frame, int videoSource) {
    // Any input other than the left eye's shows the right eye, for example 0 or 3.
    const int eye = videoSource == instrument::kLeftEye ? instrument::kLeftEye : instrument::kRightEye;
    const instrument::EyeView view = head.Eye(eye);
    instrument::HeadOffset offset = head.OffsetOf(eye);
    // An eye beside the field: rendered far beyond the plane of focus, off the image.
    if (std::abs(offset.x) > kFieldHalfWidthMm) offset.focus = 1000.0;
    const QImage image = ToImage(instrument::RenderLateral(*view.cornea, offset, FrameSettings(camera, view.model, frame), true));
    // Only the left eye's image is mirrored.
    if (eye != instrument::kLeftEye) return image;
    QImage mirrored(image.size(), QImage::Format_RGB32);
    const int last = image.width() - 1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *source = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        auto *target = reinterpret_cast<uint32_t *>(mirrored.scanLine(y));
        // Column x reads source column 646 - x, capped at the last column. On a 640-wide image, x
        // = 0 reads 639, x = 323 reads itself, and every x up to 7 reads 639. The index never
        // falls below 7, so it stays inside the row.
        for (int x = 0; x <= last; ++x) target[x] = source[std::min(2 * kMirrorColumn - x, last)];
    }
    return mirrored;
}

}  // namespace orvia::capture

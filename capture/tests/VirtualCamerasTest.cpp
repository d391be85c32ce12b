#include "CameraFrames.h"
#include "MotorControl.h"
#include "MotorEmulator.h"
#include "RingProcessing.h"
#include "VirtualCameras.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace orvia::capture {
namespace {

using instrument::kLeftEye;
using instrument::kRightEye;

constexpr double kMmPerPixel = 0.024;

// Noise off: every frame of a still head is the same.
instrument::CameraSettings Quiet() {
    instrument::CameraSettings camera;
    camera.noiseSeed = 0;
    return camera;
}

// The head centred on an eye, `focus` mm out of focus.
void Centre(instrument::VirtualHead &head, int eye, double focus = 0.0) {
    head.SetPosition({instrument::VirtualHead::kEyeX[eye], 0.0, -focus, 0.0});
}

Bitmap ToBitmap(const QImage &image) {
    Bitmap bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) std::memcpy(&bitmap.at(0, y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    return bitmap;
}

// The centroid of the saturated pixels around the brightest spot: where the reflex lies.
QPointF ReflexCentre(const QImage &frame) {
    const std::optional<QPoint> spot = FindBrightestSpot(frame);
    if (!spot) return {-1, -1};
    double sx = 0.0, sy = 0.0, n = 0.0;
    for (int y = spot->y() - 6; y <= spot->y() + 6; ++y)
        for (int x = spot->x() - 6; x <= spot->x() + 6; ++x)
            if (frame.valid(x, y) && Grey(frame.pixel(x, y)) >= 250) {
                sx += x;
                sy += y;
                n += 1.0;
            }
    return {sx / n, sy / n};
}

// Live frames keep coming until a freeze, which keeps the last one; each carries the gain and
// offset set when it was delivered.
TEST(VirtualCameras, LiveFramesStopOnFreezeAndCarryGainAndOffset) {
    instrument::VirtualHead head;
    head.PlaceFor(kRightEye);
    const instrument::CameraSettings camera = Quiet();
    VirtualFrontalCamera frontal(head, camera);
    frontal.setFrameInterval(10);
    const QImage raw = VirtualFrontalCamera::Render(head, camera, 1);
    ASSERT_EQ(raw.size(), QSize(640, 480));
    EXPECT_TRUE(frontal.currentImage().isNull());
    EXPECT_FALSE(frontal.isLive());

    frontal.startLive();
    EXPECT_TRUE(frontal.isLive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frontal.framesDelivered() >= 2; }, 5000));
    EXPECT_EQ(frontal.currentImage(), raw);

    struct Case {
        double gain, offset;
    };
    for (const Case c : {Case{1.18, 0.0}, Case{0.5, 0.2}, Case{2.36, -0.5}}) {
        frontal.setPixelGain(c.gain);
        frontal.setPixelOffset(c.offset);
        const unsigned delivered = frontal.framesDelivered();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frontal.framesDelivered() > delivered; }, 5000));
        EXPECT_EQ(frontal.currentImage(), AdjustPixels(raw, c.gain, c.offset)) << c.gain << " " << c.offset;
    }

    frontal.freeze();
    EXPECT_FALSE(frontal.isLive());
    const QImage frozen = frontal.currentImage();
    const unsigned delivered = frontal.framesDelivered();
    head.Step(instrument::Axis::Horizontal, 1.0);
    QTest::qWait(300);
    EXPECT_EQ(frontal.framesDelivered(), delivered);
    EXPECT_EQ(frontal.currentImage(), frozen);

    // Live again: the moved head, at the size asked for.
    frontal.setImageSize({320, 240});
    frontal.startLive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frontal.framesDelivered() >= delivered + 2; }, 5000));
    EXPECT_EQ(frontal.currentImage().size(), QSize(320, 240));
    frontal.stop();
    EXPECT_FALSE(frontal.isLive());
}

// The frontal camera sees whichever eye is near the axis, the fixation light's reflex over the
// apex, where the ring processing finds the ring centre; between the eyes it sees no eye.
TEST(VirtualCameras, FrontalCameraSeesTheEyeNearTheAxis) {
    instrument::VirtualHead head;
    const instrument::CameraSettings camera = Quiet();
    const processing::InstallationSettings installation;
    for (const int eye : {kLeftEye, kRightEye}) {
        head.SetPosition({instrument::VirtualHead::kEyeX[eye] - 0.6, 0.48, 0.0, 0.0});  // apex at (345, 220)
        const QImage frame = VirtualFrontalCamera::Render(head, camera, 1);
        const QPointF reflex = ReflexCentre(frame);
        EXPECT_NEAR(reflex.x(), 345.0, 1.5) << "eye " << eye;
        EXPECT_NEAR(reflex.y(), 220.0, 1.5) << "eye " << eye;
        const processing::FrameResult rings = processing::ProcessFrame(processing::ToGrey(ToBitmap(frame)), kMmPerPixel, installation);
        ASSERT_EQ(rings.code, processing::kUsable) << "eye " << eye;
        EXPECT_NEAR(rings.centre.x, reflex.x(), 0.5);
        EXPECT_NEAR(rings.centre.y, reflex.y(), 0.5);
    }
    head.SetPosition({0.0, 0.0, 0.0, 0.0});
    const QImage between = VirtualFrontalCamera::Render(head, camera, 1);
    EXPECT_FALSE(FindBrightestSpot(between).has_value());
    EXPECT_NE(processing::ProcessFrame(processing::ToGrey(ToBitmap(between)), kMmPerPixel, installation).code, processing::kUsable);
}

// A step command moves the eye's image by its pixels: the reflex follows, a little less (it
// lies where the cornea's normal points half-way to the light, which the eye carries sideways
// too: about R / 240 mm of a 7.8 mm cornea 120 mm from the light, 3 %).
TEST(VirtualCameras, StepCommandsMoveTheReflexByTheirPixels) {
    struct Case {
        const char *command;
        double dx, dy;  // commanded image move, pixels
    };
    const Case cases[] = {{"M0160", -100, 0}, {"N0080", +50, 0}, {"Q0096", 0, +60}, {"R0048", 0, -30}, {"V01600080", -100, +50}, {"S00480048", +30, -30}};
    const instrument::CameraSettings camera = Quiet();
    for (const Case &c : cases) {
        instrument::VirtualHead head;
        Centre(head, kRightEye);
        instrument::MotorEmulator motors(head, kMmPerPixel);
        const QPointF before = ReflexCentre(VirtualFrontalCamera::Render(head, camera, 1));
        motors.Receive(c.command);
        const QPointF after = ReflexCentre(VirtualFrontalCamera::Render(head, camera, 1));
        EXPECT_NEAR(after.x() - before.x(), 0.97 * c.dx, 0.01 * std::abs(c.dx) + 0.3) << c.command;
        EXPECT_NEAR(after.y() - before.y(), 0.97 * c.dy, 0.01 * std::abs(c.dy) + 0.3) << c.command;
    }
}

// Video input 1 shows the left eye mirrored about column 323; on either input the window's
// auto-focus finds the apex and its command brings the eye into focus through the controller.
TEST(VirtualCameras, LateralInputsMirrorAndAutoFocusMovesTheRightWay) {
    const instrument::CameraSettings camera = Quiet();
    for (const int source : {1, 2}) {
        for (const double focus : {0.3, -0.25, 0.0}) {
            instrument::VirtualHead head;
            const int eye = source == 1 ? kLeftEye : kRightEye;
            Centre(head, eye, focus);
            const QImage image = VirtualLateralCamera::Render(head, camera, 1, source);
            ASSERT_EQ(image.size(), QSize(640, 480));
            const Bitmap plain = instrument::RenderLateral(*head.Eye(eye).cornea, head.OffsetOf(eye), camera);
            for (const int y : {0, 240, 479})
                for (int x = 0; x < 640; ++x) {
                    const int seen = source == 1 ? std::min(2 * VirtualLateralCamera::kMirrorColumn - x, 639) : x;
                    ASSERT_EQ(image.pixel(x, y), plain.at(seen, y)) << "source " << source << " at " << x << "," << y;
                }

            const QPoint edge = FindLateralEdge(image, source);
            ASSERT_NE(edge.x(), 0);
            const std::optional<MotorCommand> command = AutoFocusCommand(edge.x(), source);
            ASSERT_TRUE(command);
            if (focus != 0.0) {
                EXPECT_EQ(command->letter, focus > 0.0 ? 'P' : 'O') << "P brings the head towards the eye";
            }
            instrument::MotorEmulator motors(head, kMmPerPixel);
            motors.Receive(command->text());
            // Within a lateral pixel (0.0105 mm) and half a focus step.
            EXPECT_NEAR(head.OffsetOf(eye).focus, 0.0, 0.013) << "source " << source << ", focus " << focus << ": " << command->text().toStdString();
        }
    }
}

// A lateral camera sees no eye once its eye has gone beside the field.
TEST(VirtualCameras, LateralCameraSeesNoEyeBesideIt) {
    instrument::VirtualHead head;
    head.SetPosition({0.0, 0.0, 0.0, 0.0});
    for (const int source : {1, 2}) {
        const QImage image = VirtualLateralCamera::Render(head, Quiet(), 1, source);
        EXPECT_EQ(FindLateralEdge(image, source), QPoint(0, 0)) << source;
    }
}

}  // namespace
}  // namespace orvia::capture

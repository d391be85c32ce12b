#include "CameraFrames.h"
#include "QtCameraSource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvia::capture {
namespace {

// A camera the system does not have reports an error, later rather than inside startLive (the
// window restarts a camera on its errors), and does not go live.
TEST(QtCameraSource, MissingCameraReportsAnErrorAndStaysStill) {
    for (const auto &[device, index] : {std::pair{QStringLiteral("no such camera"), 0}, {QString(), 99}}) {
        QtCameraSource camera(device, index);
        QSignalSpy errors(&camera, &CameraSource::error);
        camera.startLive();
        EXPECT_EQ(errors.count(), 0) << "reported at once";
        EXPECT_FALSE(camera.isLive());
        ASSERT_TRUE(errors.wait(3000));
        EXPECT_FALSE(errors.first().first().toString().isEmpty());
        EXPECT_TRUE(camera.currentImage().isNull());
        EXPECT_EQ(camera.imageSize(), QSize(640, 480));
    }
}

// Gain and offset act on each channel: v x gain + offset x 255, rounded, clamped.
TEST(CameraFrames, GainAndOffsetActOnEveryChannel) {
    struct Case {
        double gain, offset;
        QRgb in, out;
    };
    const Case cases[] = {
        {1.0, 0.0, qRgb(100, 50, 10), qRgb(100, 50, 10)},
        {2.0, -0.1, qRgb(100, 50, 10), qRgb(175, 75, 0)},   // 200 - 25.5 = 174.5 -> 175 (halves away from 0)
        {1.18, 0.0, qRgb(216, 217, 230), qRgb(255, 255, 255)},
        {1.18, 0.0, qRgb(215, 100, 0), qRgb(254, 118, 0)},
        {0.5, 0.2, qRgb(0, 255, 128), qRgb(51, 179, 115)},
        {0.0, 0.496, qRgb(0, 255, 7), qRgb(126, 126, 126)},
    };
    for (const Case &c : cases) {
        QImage frame(3, 2, QImage::Format_ARGB32);
        frame.fill(c.in);
        const QImage adjusted = AdjustPixels(frame, c.gain, c.offset);
        EXPECT_EQ(adjusted.format(), QImage::Format_RGB32);
        EXPECT_EQ(adjusted.pixel(2, 1), c.out) << c.gain << " " << c.offset << ": " << std::hex << adjusted.pixel(2, 1);
    }
}

// A frame of another shape is cut to 4:3 about its centre before it is scaled to 640 x 480.
TEST(CameraFrames, FramesAreCutToTheAspectAndScaled) {
    QImage wide(1280, 720, QImage::Format_RGB32);
    wide.fill(qRgb(0, 200, 0));
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if (x < 160 || x >= 1120) wide.setPixel(x, y, qRgb(200, 0, 0));
    const QImage fitted = FitFrame(wide, {640, 480});
    ASSERT_EQ(fitted.size(), QSize(640, 480));
    for (const QPoint p : {QPoint(0, 0), QPoint(639, 479), QPoint(320, 240), QPoint(0, 479)})
        EXPECT_EQ(fitted.pixel(p), qRgb(0, 200, 0)) << p.x() << "," << p.y();

    QImage small(320, 240, QImage::Format_RGB32);
    small.fill(qRgb(9, 9, 9));
    EXPECT_EQ(FitFrame(small, {640, 480}).size(), QSize(640, 480));
    QImage exact(640, 480, QImage::Format_ARGB32);
    exact.fill(qRgb(1, 2, 3));
    const QImage same = FitFrame(exact, {640, 480});
    EXPECT_EQ(same.format(), QImage::Format_RGB32);
    EXPECT_EQ(same.pixel(5, 5), qRgb(1, 2, 3));
}

}  // namespace
}  // namespace orvia::capture

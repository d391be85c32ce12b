// The live quality of RenderFrontal (the capture window's frames) against the exam quality and
// the law of reflection.
#include "RingGeometry.h"
#include "VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orvia::instrument {
namespace {

using testing::Grey;

// Rings on a plain dark eye, noise off; no reflex, which would cover the aperture's plateau.
FrontalQuality LiveWithoutReflex() {
    FrontalQuality quality = FrontalQuality::Live();
    quality.fixationReflex = false;
    return quality;
}

// Along the row through the apex of a sphere shifted `shift` mm right, on both sides of the
// axis: every edge of a live frame lies within a tenth of a pixel of where the law of
// reflection puts it (the exam quality is held to 0.05 pixel).
TEST(LiveFrontal, EdgesLieWithinATenthOfAPixelOfTheMirrorEquation) {
    CameraSettings camera;
    camera.noiseSeed = 0;
    camera.pupil = false;
    const double shift = 0.1;
    for (const double radius : {6.8, 7.8, 9.2}) {
        const Bitmap image = RenderFrontal(*ParseCornea("sphere:" + std::to_string(radius)), {shift, 0.0, 0.0}, camera, LiveWithoutReflex());
        const double dark = Grey(image, kAxisColumn + 4, kAxisRow);
        for (const int side : {+1, -1}) {
            std::vector<double> expected;
            for (const double position : testing::ShiftedSphereEdges(radius, shift, side, camera.z0)) expected.push_back(side * position / camera.mmPerPixel);
            // The bright plateau in the middle of band 2 on this side.
            const double bright = Grey(image, kAxisColumn + side * static_cast<int>(std::lround(0.5 * (expected[2] + expected[3]))), kAxisRow);
            ASSERT_GT(bright - dark, 80.0);
            for (std::size_t j = 0; j < expected.size(); ++j) {
                const double before = j == 0 ? 0.0 : expected[j - 1];
                const double after = j + 1 < expected.size() ? expected[j + 1] : expected[j] + 10.0;
                const int first = static_cast<int>(std::ceil(0.5 * (before + expected[j])));
                const int last = static_cast<int>(std::floor(0.5 * (expected[j] + after)));
                const bool brightInside = j % 2 == 1;
                const double measured = testing::EdgeBySum([&](int i) { return Grey(image, kAxisColumn + side * i, kAxisRow); }, first, last,
                                                           brightInside ? bright : dark, brightInside ? dark : bright);
                EXPECT_NEAR(measured, expected[j], 0.1) << "R " << radius << ", side " << side << ", edge " << j;
            }
        }
    }
}

// The threads share the rows out; the image is the same whatever their number, in both
// qualities (lids, noise, and a blur wide enough for the live box filters).
TEST(LiveFrontal, ThreadsDoNotChangeTheImage) {
    const auto cornea = ParseCornea("keratoconus:7.60,-0.25,0.25,0.35,0.040,2.2");
    CameraSettings camera;
    camera.upperLid = 3.8;
    camera.lowerLid = 4.3;
    for (const HeadOffset offset : {HeadOffset{0.7, -0.4, 0.2}, HeadOffset{-0.3, 0.5, 3.0}}) {
        for (FrontalQuality quality : {FrontalQuality{}, FrontalQuality::Live()}) {
            quality.threads = 1;
            const Bitmap one = RenderFrontal(*cornea, offset, camera, quality);
            quality.threads = 3;
            EXPECT_TRUE(RenderFrontal(*cornea, offset, camera, quality) == one) << "focus " << offset.focus << ", samples " << quality.edgeSamples;
        }
    }
}

// A renderer kept from frame to frame gives the frames a fresh render gives, whether the scene
// stayed (only the noise is new) or the head, the settings or the cornea changed.
TEST(LiveFrontal, ARendererKeptFromFrameToFrameGivesFreshFrames) {
    const std::shared_ptr<const ModelCornea> cone = ParseCornea("keratoconus:7.60,-0.25,0.25,0.35,0.040,2.2");
    const std::shared_ptr<const ModelCornea> sphere = ParseCornea("sphere:8.05");
    CameraSettings lids;
    lids.upperLid = 3.8;
    lids.lowerLid = 4.3;
    struct Frame {
        std::shared_ptr<const ModelCornea> cornea;
        HeadOffset offset;
        CameraSettings camera;
    };
    const auto seeded = [](CameraSettings camera, unsigned seed) {
        camera.noiseSeed = seed;
        return camera;
    };
    const Frame frames[] = {
        {cone, {0.4, -0.2, 0.3}, seeded(lids, 1)},
        {cone, {0.4, -0.2, 0.3}, seeded(lids, 2)},      // at rest
        {cone, {0.4, -0.2, 0.3}, seeded(lids, 0)},      // noise off
        {cone, {0.4, -0.19, 0.3}, seeded(lids, 3)},     // moved
        {cone, {0.4, -0.19, 0.3}, seeded({}, 3)},       // lids gone
        {sphere, {0.4, -0.19, 0.3}, seeded({}, 4)},     // another eye
        {cone, {0.4, -0.19, 0.3}, seeded({}, 5)},
    };
    FrontalRenderer renderer;
    Bitmap frame;
    for (std::size_t k = 0; k < std::size(frames); ++k) {
        const Frame &f = frames[k];
        renderer.Render(f.cornea, f.offset, f.camera, FrontalQuality::Live(), frame);
        EXPECT_TRUE(frame == RenderFrontal(*f.cornea, f.offset, f.camera, FrontalQuality::Live())) << "frame " << k;
    }
}

// The fixation light, on the axis at the cone's apex, shows as a saturated spot where the
// cornea reflects it towards the camera; out of focus it spreads and fades, and between the
// eyes the camera sees only skin.
TEST(LiveFrontal, FixationReflexSitsWhereTheCorneaReflectsTheLight) {
    CameraSettings camera;
    camera.noiseSeed = 0;
    const double radius = 7.8;
    const auto cornea = ParseCornea("sphere:7.8");
    for (const double shift : {0.0, 0.5, -1.2}) {
        const HeadOffset offset{shift, 0.0, 0.0};
        const double expected = kAxisColumn + testing::ShiftedSphereReflection(radius, shift, 0.0, camera.z0) / camera.mmPerPixel;
        double u = 0.0, v = 0.0;
        ASSERT_TRUE(FixationReflex(*cornea, offset, camera, u, v));
        EXPECT_NEAR(u, expected, 0.02) << shift;
        EXPECT_NEAR(v, kAxisRow, 1e-9);

        const int column = static_cast<int>(std::lround(u));
        EXPECT_EQ(Grey(RenderFrontal(*cornea, offset, camera, FrontalQuality::Live()), column, kAxisRow), 255.0) << shift;
        EXPECT_LT(Grey(RenderFrontal(*cornea, offset, camera), column, kAxisRow), 100.0) << "no reflex in an exam image";
        EXPECT_LT(Grey(RenderFrontal(*cornea, {shift, 0.0, 3.0}, camera, FrontalQuality::Live()), column, kAxisRow), 180.0) << "out of focus";
    }

    const Bitmap face = RenderFrontal(*cornea, {30.0, 0.0, 0.0}, camera, FrontalQuality::Live());
    const auto [low, high] = std::minmax_element(face.pixels.begin(), face.pixels.end());
    EXPECT_GE(*low & 0xFFu, 130u);
    EXPECT_LE(*high & 0xFFu, 140u);
}

}  // namespace
}  // namespace orvia::instrument

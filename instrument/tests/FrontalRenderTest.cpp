#include "RingGeometry.h"
#include "VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace orvia::instrument {
namespace {

using testing::Grey;

// Noise off and no iris, so that the bands are plain plateaus.
CameraSettings Plain() {
    CameraSettings camera;
    camera.noiseSeed = 0;
    camera.pupil = false;
    return camera;
}

// The two plateau levels: the camera aperture seen at the centre, and the middle of bright
// band 2 (between edges 2 and 3, 8 pixels apart on a 7.8 mm sphere) on the horizontal, placed
// from the edges of the sphere of `radius`.
struct Levels {
    double dark, bright;
};
Levels PlateauLevels(const Bitmap &image, int cx, int cy, double radius, const CameraSettings &camera) {
    const std::vector<double> heights = testing::SphereEdgeHeights(radius, camera.z0);
    const int middle = static_cast<int>(std::lround(0.5 * (heights[2] + heights[3]) / camera.mmPerPixel));
    return {Grey(image, cx, cy), Grey(image, cx + middle, cy)};
}

// The position (distance from the centre, pixels) of each image edge along one of the four
// axis-aligned meridians (dx, dy), given where the edges are expected: each edge is summed
// over the pixels between the midpoints to its neighbours.
std::vector<double> MeasureEdges(const Bitmap &image, int cx, int cy, int dx, int dy, const std::vector<double> &expected,
                                 const Levels &levels) {
    std::vector<double> measured;
    for (std::size_t j = 0; j < expected.size(); ++j) {
        const double before = j == 0 ? 0.0 : expected[j - 1];
        const double after = j + 1 < expected.size() ? expected[j + 1] : expected[j] + 10.0;
        const int first = static_cast<int>(std::ceil(0.5 * (before + expected[j])));
        const int last = static_cast<int>(std::floor(0.5 * (expected[j] + after)));
        // Edge 0 (the rim) has the dark aperture inside; inside edge j lies band j - 1, bright for odd j.
        const bool brightInside = j % 2 == 1;
        const auto level = [&](int i) { return Grey(image, cx + i * dx, cy + i * dy); };
        measured.push_back(testing::EdgeBySum(level, first, last, brightInside ? levels.bright : levels.dark,
                                              brightInside ? levels.dark : levels.bright));
    }
    return measured;
}

// Every one of the 17 edges of a sphere lies where the law of reflection puts the target edge,
// on the four axis-aligned meridians, to a few hundredths of a pixel.
TEST(FrontalRender, SphereEdgesLieWhereTheMirrorEquationPutsThem) {
    const CameraSettings camera = Plain();
    for (const double radius : {6.5, 7.8, 9.5}) {
        const Bitmap image = RenderFrontal(*ParseCornea("sphere:" + std::to_string(radius)), {}, camera);
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 480);
        std::vector<double> expected;
        for (const double h : testing::SphereEdgeHeights(radius, camera.z0)) expected.push_back(h / camera.mmPerPixel);
        const Levels levels = PlateauLevels(image, kAxisColumn, kAxisRow, radius, camera);
        ASSERT_GT(levels.bright - levels.dark, 100.0);
        for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const std::vector<double> measured = MeasureEdges(image, kAxisColumn, kAxisRow, dx, dy, expected, levels);
            for (std::size_t j = 0; j < expected.size(); ++j)
                EXPECT_NEAR(measured[j], expected[j], 0.05) << "R " << radius << ", edge " << j << ", meridian " << dx << "," << dy;
        }
    }
}

// Along its principal meridians a toric cornea reflects like spheres of its two radii: the rings
// are ellipses, longest along the flat meridian, the steep one at `axis` counter-clockwise from
// the horizontal (90 = vertical), at image angle 180 - axis in the image's own y-down angles.
TEST(FrontalRender, ToricRingsAreEllipsesAlongTheFlatMeridian) {
    const CameraSettings camera = Plain();
    const double steep = 7.5, flat = 8.1;
    const int ring = 12;
    const double steepPixels = testing::SphereEdgeHeights(steep, camera.z0)[ring] / camera.mmPerPixel;
    const double flatPixels = testing::SphereEdgeHeights(flat, camera.z0)[ring] / camera.mmPerPixel;
    for (const int axis : {0, 30, 90, 135}) {
        const std::string form = "toric:7.5,8.1," + std::to_string(axis);
        const Bitmap image = RenderFrontal(*ParseCornea(form), {}, camera);
        const Levels levels = PlateauLevels(image, kAxisColumn, kAxisRow, steep, camera);
        const double threshold = 0.5 * (levels.dark + levels.bright);
        // r(theta) ~ a0 + a2 cos 2 theta + b2 sin 2 theta: the longest radius at half the phase.
        double a2 = 0.0, b2 = 0.0;
        for (int degrees = 0; degrees < 360; ++degrees) {
            const double radius = testing::NthCrossing(image, kAxisColumn, kAxisRow, degrees, threshold, ring);
            ASSERT_GT(radius, 0.0) << form << " at " << degrees;
            a2 += radius * std::cos(2.0 * degrees * std::numbers::pi / 180.0);
            b2 += radius * std::sin(2.0 * degrees * std::numbers::pi / 180.0);
        }
        const double longest = std::fmod(0.5 * std::atan2(b2, a2) * 180.0 / std::numbers::pi + 180.0, 180.0);
        const int steepImageAngle = (180 - axis) % 180;
        const double flatImageAngle = (steepImageAngle + 90) % 180;
        EXPECT_NEAR(std::remainder(longest - flatImageAngle, 180.0), 0.0, 0.3) << form;
        // Along the principal meridians, the spheres of the two radii.
        EXPECT_NEAR(testing::NthCrossing(image, kAxisColumn, kAxisRow, steepImageAngle, threshold, ring), steepPixels, 0.2) << form;
        EXPECT_NEAR(testing::NthCrossing(image, kAxisColumn, kAxisRow, flatImageAngle, threshold, ring), flatPixels, 0.2) << form;
    }
}

// Moving the head moves the rings with the eye, though not rigidly: seen from the shifted eye the
// target lies off-centre, so each edge lies where the reflection in the shifted sphere puts it
// (solved in the plane of the shift), and the ring centres move 96 to 99 % of the offset.
TEST(FrontalRender, HeadOffsetMovesTheRings) {
    const CameraSettings camera = Plain();
    const double f = camera.mmPerPixel, radius = 7.8;
    const auto sphere = ParseCornea("sphere:7.8");
    const struct {
        int pixels;
        bool across;  // along x; otherwise along y
    } shifts[] = {{25, true}, {-40, true}, {30, false}};
    for (const auto shift : shifts) {
        const double mm = shift.pixels * f;
        const Bitmap image = RenderFrontal(*sphere, shift.across ? HeadOffset{mm, 0.0, 0.0} : HeadOffset{0.0, mm, 0.0}, camera);
        const int dx = shift.across ? 1 : 0, dy = shift.across ? 0 : 1;
        const int cx = kAxisColumn + dx * shift.pixels, cy = kAxisRow + dy * shift.pixels;
        const Levels levels = PlateauLevels(image, cx, cy, radius, camera);
        // Distances from (cx, cy) of the edges on either side.
        std::vector<double> after, before;
        for (const double x : testing::ShiftedSphereEdges(radius, mm, 1, camera.z0)) after.push_back(x / f - shift.pixels);
        for (const double x : testing::ShiftedSphereEdges(radius, mm, -1, camera.z0)) before.push_back(shift.pixels - x / f);
        const auto measuredAfter = MeasureEdges(image, cx, cy, dx, dy, after, levels);
        const auto measuredBefore = MeasureEdges(image, cx, cy, -dx, -dy, before, levels);
        for (std::size_t j = 0; j < after.size(); ++j) {
            EXPECT_NEAR(measuredAfter[j], after[j], 0.05) << shift.pixels << " edge " << j;
            EXPECT_NEAR(measuredBefore[j], before[j], 0.05) << shift.pixels << " edge " << j;
            const double centre = shift.pixels + 0.5 * (measuredAfter[j] - measuredBefore[j]);
            EXPECT_GT(centre / shift.pixels, 0.95) << shift.pixels << " edge " << j;
            EXPECT_LT(centre / shift.pixels, 1.0) << shift.pixels << " edge " << j;
        }
    }
}

// Eyelids cover the rings beyond their edges and leave the open eye as it was.
TEST(FrontalRender, EyelidsBlankTheUpperAndLowerRings) {
    CameraSettings open = Plain();
    CameraSettings lids = open;
    lids.upperLid = 2.0;
    lids.lowerLid = 2.5;
    const auto sphere = ParseCornea("sphere:7.8");
    const Bitmap withoutLids = RenderFrontal(*sphere, {}, open);
    const Bitmap withLids = RenderFrontal(*sphere, {}, lids);
    const Levels levels = PlateauLevels(withoutLids, kAxisColumn, kAxisRow, 7.8, open);
    const double threshold = 0.5 * (levels.dark + levels.bright);
    const auto crossings = [&](const Bitmap &image, int from, int to) {
        int count = 0;
        for (int y = from; y < to; ++y)
            count += (Grey(image, kAxisColumn, y) < threshold) != (Grey(image, kAxisColumn, y + 1) < threshold);
        return count;
    };
    const double f = open.mmPerPixel;
    const int upperEdge = kAxisRow - static_cast<int>(2.0 / f), lowerEdge = kAxisRow + static_cast<int>(2.5 / f);
    // Under the lids, beyond their dark margins (0.2 mm), no ring edge is left; without lids there are several.
    const int margin = static_cast<int>(0.2 / f);
    EXPECT_EQ(crossings(withLids, 0, upperEdge - margin), 0);
    EXPECT_EQ(crossings(withLids, lowerEdge + margin, kImageHeight - 1), 0);
    EXPECT_GE(crossings(withoutLids, 0, upperEdge - margin), 8);
    EXPECT_GE(crossings(withoutLids, lowerEdge + margin, kImageHeight - 1), 5);
    // Away from the lids' shadow and lashes (1.2 mm), the open eye is untouched.
    for (int y = upperEdge + static_cast<int>(1.2 / f); y <= lowerEdge - static_cast<int>(1.2 / f); ++y)
        for (int x = 0; x < kImageWidth; x += 7) ASSERT_EQ(withLids.at(x, y), withoutLids.at(x, y)) << x << "," << y;
    // Left and right the rings run on under neither lid.
    EXPECT_EQ(withLids.at(kAxisColumn + 150, kAxisRow), withoutLids.at(kAxisColumn + 150, kAxisRow));
}

// Blur grows with the focus error either way: the steepest step along the horizontal meridian falls.
TEST(FrontalRender, FocusErrorBlursTheRings) {
    const CameraSettings camera = Plain();
    const auto sphere = ParseCornea("sphere:7.8");
    const auto steepestStep = [&](double focus) {
        const Bitmap image = RenderFrontal(*sphere, {0.0, 0.0, focus}, camera);
        double steepest = 0.0;
        for (int x = kAxisColumn; x < kAxisColumn + 180; ++x)
            steepest = std::max(steepest, std::abs(Grey(image, x + 1, kAxisRow) - Grey(image, x, kAxisRow)));
        return steepest;
    };
    // In focus an edge takes little more than a pixel: over half the band contrast in one step.
    const Bitmap sharp = RenderFrontal(*sphere, {}, camera);
    const Levels levels = PlateauLevels(sharp, kAxisColumn, kAxisRow, 7.8, camera);
    const double focused = steepestStep(0.0);
    EXPECT_GT(focused, 0.5 * (levels.bright - levels.dark));
    double previous = focused;
    for (const double focus : {0.3, 0.8, 1.5}) {
        const double blurred = steepestStep(focus);
        EXPECT_LT(blurred, 0.85 * previous) << focus;
        EXPECT_NEAR(steepestStep(-focus), blurred, 0.2 * blurred) << focus;
        previous = blurred;
    }
}

// The noise follows the seed: the same seed gives the same image, another seed another, none none.
TEST(FrontalRender, NoiseComesFromTheSeed) {
    const auto sphere = ParseCornea("sphere:7.8");
    CameraSettings camera;
    camera.noiseSeed = 5;
    const Bitmap first = RenderFrontal(*sphere, {}, camera);
    EXPECT_EQ(RenderFrontal(*sphere, {}, camera), first);
    camera.noiseSeed = 6;
    const Bitmap other = RenderFrontal(*sphere, {}, camera);
    camera.noiseSeed = 0;
    const Bitmap clean = RenderFrontal(*sphere, {}, camera);
    int differing = 0;
    double squares = 0.0;
    for (std::size_t i = 0; i < first.pixels.size(); ++i) {
        differing += first.pixels[i] != other.pixels[i];
        const double d = static_cast<double>(first.pixels[i] & 0xFF) - static_cast<double>(clean.pixels[i] & 0xFF);
        squares += d * d;
    }
    EXPECT_GT(differing, static_cast<int>(first.pixels.size() / 2));
    EXPECT_NEAR(std::sqrt(squares / first.pixels.size()), 2.0, 0.3);
}

}  // namespace
}  // namespace orvia::instrument

/*
 * Checks the polar rasterisation of power maps. MeridianAngle turns a pixel offset into a
 * whole-degree meridian. PixelPolarMap caches that meridian and a rounded radius for each pixel of
 * one view geometry. PowerRaster colours each pixel from a PolarPowerGrid filled by
 * InterpolateMeridians. The fixture interpolates a ring exam once per test in SetUp and derives a
 * normalised scale from it, so a test that edits the exam must rebuild the grid itself before it
 * rasterises.
 */
#include "Geometry.h"
#include "Interpolation.h"
#include "MapFixtures.h"
#include "Rasters.h"
#include "Rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvia::maps {
namespace {

// Meridians run 1..360 and 360 stands for 0, so the origin and the +x axis both give 360. Near the
// axis, (100, 1) is about 0.57° and rounds to 1, while (1000, 1) is about 0.057° and rounds to 0,
// which is reported as 360. (10, 3) is atan 0.3, about 16.7°, giving 17; (-10, 3) is 180 - 16.7 =
// 163.3, giving 163. Positive dy gives 90, so image "down" is meridian 90.
TEST(MeridianAngle, QuadrantRules) {
    struct Case {
        double dx, dy;
        int meridian;
    };
    for (const Case c : {Case{1, 1, 45}, Case{-1, 1, 135}, Case{-1, -1, 225}, Case{1, -1, 315}, Case{0, 1, 90},
                         Case{0, -1, 270}, Case{-1, 0, 180}, Case{1, 0, 360}, Case{0, 0, 360}, Case{100, 1, 1},
                         Case{1000, 1, 360}, Case{1000, -1, 360}, Case{-1000, 1, 180}, Case{10, 3, 17}, Case{-10, 3, 163}})
        EXPECT_EQ(MeridianAngle(c.dx, c.dy), c.meridian) << c.dx << "," << c.dy;
}

// The off-centre centre (40, 300) makes offsets run far negative on one side and far positive on
// the other, so the cache is checked over both signs and all quadrants.
TEST(PixelPolarMap, AgreesWithTheDirectComputationEverywhere) {
    for (const auto &[scale, cx, cy] : {std::tuple{0.77, 250, 180}, std::tuple{1.0, 320, 240}, std::tuple{0.77, 40, 300}}) {
        const PixelPolarMap map(493, 369, scale, cx, cy);
        for (int y = 0; y < 369; ++y)
            for (int x = 0; x < 493; ++x) {
                ASSERT_EQ(map.meridian(x, y), MeridianAngle(x - cx, y - cy)) << x << "," << y;
                // The radius is in camera pixels: the view distance divided by scale, rounded half
                // to even.
                ASSERT_EQ(map.radius(x, y), RoundHalfEven(std::hypot(x - cx, y - cy) / scale)) << x << "," << y;
            }
    }
    // Equal geometry arguments return the very same cached object, not an equal copy.
    EXPECT_EQ(&PolarMapFor(640, 480, 1.0, 320, 240), &PolarMapFor(640, 480, 1.0, 320, 240));
}

struct RasterTest : ::testing::Test {
    // Rings 10 px apart, ring 10 at radius 100 is the outer limit; power 40 everywhere except
    // meridian 270 (straight up), 48.
    MapExam exam = testing::RingExam(10, 10.0, [](int k, int) { return k == 270 ? 48.0 : 40.0; });
    PolarPowerGrid grid;
    ColourScale scale;
    void SetUp() override {
        // The grid is filled at scale 1.0, so grid radii equal camera pixels in the tests below.
        InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
        const PersonalisedValues typed{0, 0, 43, 1};
        ComputeNormalisedScale(exam.d, exam.counts, scale, &typed);
    }
};

// At scale 1 about (320, 240), radius 99 is inside ring 10 and radius 100 falls on the limit,
// which is drawn as background. (321, 190) has an offset of (1, -50), which is about 271.1°, so it
// takes meridian 271's 40 rather than meridian 270's 48. The last argument is the background
// colour.
TEST_F(RasterTest, TheOuterLimitIsExclusiveAndEachMeridianKeepsItsPixels) {
    const QImage raster = PowerRaster(640, 480, 1.0, 320, 240, exam, grid, {Colouring::Normalised, &scale, 0}, 0xFFFFFFFFu);
    const QRgb forty = ColourOfNormalised(scale, 40).colour;
    const QRgb fortyEight = ColourOfNormalised(scale, 48).colour;
    EXPECT_EQ(raster.pixel(320 + 99, 240), forty);
    EXPECT_EQ(raster.pixel(320 + 100, 240), 0xFFFFFFFFu);  // r == limit: background
    EXPECT_EQ(raster.pixel(320, 240 - 50), fortyEight);     // straight up: meridian 270
    EXPECT_EQ(raster.pixel(321, 240 - 50), forty);          // meridian 271
    EXPECT_EQ(raster.pixel(320, 240), forty);               // the centre: meridian 360, radius 0
    EXPECT_EQ(raster.pixel(0, 0), 0xFFFFFFFFu);
}

// 76 view pixels / 0.77 ≈ 98.7, which rounds to 99 and is inside the limit; 77 / 0.77 = 100 is on
// the limit. With no background argument the background is opaque black.
TEST_F(RasterTest, ScaleAndColouringsFollowTheView) {
    // In a window view (scale 0.77) the limit of 100 camera pixels is 77 view pixels.
    const QImage view = PowerRaster(493, 369, 0.77, 246, 184, exam, grid, {Colouring::Absolute, nullptr, 0});
    EXPECT_EQ(view.pixel(246 + 76, 184), ColourOfAbsolute(40).colour);
    EXPECT_EQ(view.pixel(246 + 77, 184), 0xFF000000u);
    EXPECT_EQ(view.pixel(246, 184 - 30), ColourOfAbsolute(48).colour);
    // With threshold 44, the 40 D pixels take the lowest normalised colour and the 48 D meridian
    // takes the highest.
    const QImage threshold = PowerRaster(493, 369, 0.77, 246, 184, exam, grid, {Colouring::Threshold, nullptr, 44.0});
    EXPECT_EQ(threshold.pixel(246 + 30, 184), NormalisedColour(1));
    EXPECT_EQ(threshold.pixel(246, 184 - 30), NormalisedColour(15));
    EXPECT_EQ(threshold.pixel(5, 5), 0xFF000000u);
}

TEST_F(RasterTest, AnOuterRingFarPastTheGridLimitsAtTheGridsEdge) {
    // The outer ring's radius is clamped to the grid before it becomes an integer: 1e308 once
    // converted to the smallest long and left the meridian without a pixel.
    for (int k = 0; k < kMeridians; ++k) exam.m[k][10] = 1e308;
    // SetUp already filled the grid from the unchanged exam, so it is reset before the far ring is
    // interpolated again.
    grid = PolarPowerGrid();
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
    const QImage raster = PowerRaster(640, 480, 1.0, 320, 240, exam, grid, {Colouring::Normalised, &scale, 0}, 0xFFFFFFFFu);
    EXPECT_NE(raster.pixel(320 + 150, 240), 0xFFFFFFFFu);
    EXPECT_NE(raster.pixel(320 + 300, 240), 0xFFFFFFFFu);
    // The grid reaches at least radius 300 and ends before 302, so pixels beyond it are background
    // even though the ring lies far outside.
    EXPECT_EQ(raster.pixel(320 + 302, 240), 0xFFFFFFFFu);  // past the grid
}

TEST_F(RasterTest, NoValueMeansBackground) {
    // A power of zero counts as no value: every radius of meridian 90 is cleared, and its pixels
    // fall back to the background.
    for (int r = 0; r <= 200; ++r) grid.SetPower(90, r, 0.0);
    const QImage raster = PowerRaster(640, 480, 1.0, 320, 240, exam, grid, {Colouring::Normalised, &scale, 0}, 0xFFFFFFFFu);
    EXPECT_EQ(raster.pixel(320, 240 + 40), 0xFFFFFFFFu);  // straight down: meridian 90
    // The neighbouring meridian, one pixel to the right, keeps its colour.
    EXPECT_NE(raster.pixel(321, 240 + 40), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace orvia::maps

/*
 * Tests the tear layer under a spherical back surface and the data drawn from it. Tear thickness
 * is corneal height plus clearance minus lens sagitta, clamped at zero. The layer is
 * spline-sampled into a fluorescein grid of whole-pixel radii on meridians 1 to 360. Outer ring
 * radii, meridian and circle profiles are read from that grid. SphereHeights builds exact heights
 * for a sphere, and the last test runs the whole fit on a rendered and reconstructed cornea.
 */
#include "RenderedCornea.h"
#include "TearLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace orvia::lentara {
namespace {

// Millimetres per pixel, the same scale as the rendered exams.
constexpr double kF = 0.024;

// The sagitta of a sphere of radius R at distance x from its axis; for |x| > R std::sqrt yields
// NaN.
double Sag(double R, double x) { return R - std::sqrt(R * R - x * x); }

// Heights of a sphere of radius R at rings every `step` pixels on every meridian.
std::unique_ptr<CornealHeights> SphereHeights(double R, double step = 12.0) {
    // Ring 0 is not written, so it keeps the initial values of CornealHeights. With the default
    // step, ring 16 lies at 192 px, which is 4.608 mm.
    auto h = std::make_unique<CornealHeights>();
    for (std::size_t k = 0; k < kMeridians; ++k) {
        h->counts16[k] = kLastRing;
        for (std::size_t j = 1; j <= kLastRing; ++j) {
            h->ringPx[k][j] = step * static_cast<double>(j);
            h->xMm[k][j] = h->ringPx[k][j] * kF;
            h->zMm[k][j] = Sag(R, h->xMm[k][j]);
        }
    }
    return h;
}

// At the axis the sagitta is 0 and it is the same for ±x. At or beyond the radius it stays at R,
// and a zero radius gives 0.
TEST(LensSag, SagittaOfTheBackSurfaceAndItsValueBeyondTheSphere) {
    EXPECT_EQ(LensSagMm(7.8, 0.0), 0.0);
    EXPECT_NEAR(LensSagMm(7.8, 4.0), 7.8 - std::sqrt(7.8 * 7.8 - 16.0), 1e-12);
    EXPECT_NEAR(LensSagMm(7.8, -4.0), LensSagMm(7.8, 4.0), 1e-12);
    EXPECT_EQ(LensSagMm(7.8, 7.8), 7.8);
    EXPECT_EQ(LensSagMm(3.0, 5.0), 3.0);
    EXPECT_EQ(LensSagMm(0.0, 1.0), 0.0);
}

// When the lens radius equals the cornea's, the lens sagitta equals the corneal height at each
// ring, leaving exactly the clearance; every 37th meridian is sampled.
TEST(TearLayer, ALensOfTheCorneasOwnRadiusLeavesTheClearanceEverywhere) {
    const auto h = SphereHeights(7.8);
    const auto layer = std::make_unique<TearLayer>(ComputeTearLayer(*h, 7.8, 0.05));
    for (std::size_t k = 0; k < kMeridians; k += 37)
        for (std::size_t j = 0; j <= kLastRing; ++j) {
            EXPECT_NEAR(layer->tearMm[k][j], 0.05, 1e-12);
            EXPECT_NEAR(layer->lensSagMm[k][j], h->zMm[k][j], 1e-12);
        }
}

TEST(TearLayer, AFlatterLensPoolsTowardsTheRimASteeperOneInTheCentreAndTouchesAtTheRim) {
    const auto h = SphereHeights(7.8);
    const auto flat = std::make_unique<TearLayer>(ComputeTearLayer(*h, 8.3, 0.02));
    const auto steep = std::make_unique<TearLayer>(ComputeTearLayer(*h, 7.3, 0.02));
    for (std::size_t k : {0u, 89u, 200u}) {
        for (std::size_t j = 1; j <= kLastRing; ++j) EXPECT_GT(flat->tearMm[k][j], flat->tearMm[k][j - 1]);
        EXPECT_GT(flat->tearMm[k][kLastRing], 0.1);
        EXPECT_NEAR(steep->tearMm[k][0], 0.02, 1e-12);
        EXPECT_EQ(steep->tearMm[k][kLastRing], 0.0);  // touch: never negative
        for (std::size_t j = 1; j <= kLastRing; ++j) EXPECT_LE(steep->tearMm[k][j], steep->tearMm[k][j - 1]);
    }
}

// Past |x| = 3 mm the sagitta stays at 3, so the tear is driven to zero there. A NaN height gives
// 0 at its ring. At ring 2 (0.576 mm) the tear is 0.05 + 0.021 - 0.056 = 0.015 mm.
TEST(TearLayer, NoTearBeyondTheBackRadiusAndNeverAnInvalidNumber) {
    // A 3 mm back radius on rings reaching 4.6 mm: past 3 mm the lens has no surface.
    const auto h = SphereHeights(7.8);
    h->zMm[5][3] = NAN;
    const auto layer = std::make_unique<TearLayer>(ComputeTearLayer(*h, 3.0, 0.05));
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (std::size_t j = 0; j <= kLastRing; ++j) {
            ASSERT_TRUE(std::isfinite(layer->tearMm[k][j]));
            ASSERT_TRUE(std::isfinite(layer->lensSagMm[k][j]));
            EXPECT_GE(layer->tearMm[k][j], 0.0);
            if (h->xMm[k][j] > 3.0) {
                EXPECT_EQ(layer->tearMm[k][j], 0.0);
            }
        }
    EXPECT_EQ(layer->tearMm[5][3], 0.0);
    EXPECT_GT(layer->tearMm[5][2], 0.0);
}

// Rows of the ring grid are 0-based, while at() takes meridians from 1, so row 9 is meridian 10.
// Stored values are rounded to seven decimals, and radii past the outermost ring stay 0.
TEST(FluoresceinGrid, TheSplineFollowsTheTearAlongEveryMeridian) {
    // Tear linear in the radius on meridian 10, a constant on the others: the spline with end
    // slopes from its end intervals reproduces both exactly.
    const auto h = SphereHeights(7.8, 12.3);
    auto tear = std::make_unique<RingGrid>();
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (std::size_t j = 0; j <= kLastRing; ++j)
            (*tear)[k][j] = k == 9 ? 0.3 - 0.001 * h->ringPx[k][j] : 0.0123456789;
    const auto grid = std::make_unique<FluoresceinGrid>(BuildFluoresceinGrid(h->ringPx, *tear));
    for (int r = 0; r <= 196; ++r) {  // ring 16 at 196.8 pixels
        EXPECT_NEAR(grid->at(10, r), 0.3 - 0.001 * r, 1e-7) << r;
        EXPECT_EQ(grid->at(11, r), 0.0123457) << r;  // seven decimals
    }
    EXPECT_EQ(grid->at(10, 197), 0.0);  // ring 16 bounds the samples
    EXPECT_EQ(grid->at(11, 197), 0.0);
}

// The tear falls to zero at 100 px, so 50 px gives 0.05 mm and the negative values beyond it are
// stored as 0.
TEST(FluoresceinGrid, ThicknessesBelowZeroAreStoredAsZero) {
    const auto h = SphereHeights(7.8);
    auto tear = std::make_unique<RingGrid>();
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (std::size_t j = 0; j <= kLastRing; ++j) (*tear)[k][j] = 0.1 - 0.001 * h->ringPx[k][j];  // 0 at 100 px
    const auto grid = std::make_unique<FluoresceinGrid>(BuildFluoresceinGrid(h->ringPx, *tear));
    EXPECT_NEAR(grid->at(200, 50), 0.05, 1e-7);
    EXPECT_EQ(grid->at(200, 100), 0.0);
    EXPECT_EQ(grid->at(200, 150), 0.0);
}

// Sampling stops where ring radii stop increasing. The last radius is the largest whole pixel
// below the last increasing ring: ring 8 at 96 px gives 95, and ring 16 at 192 px gives 191. A
// meridian whose radii are all zero reports 0 and stores nothing.
TEST(FluoresceinGrid, RadiiThatStopRisingEndTheMeridianWithoutFailing) {
    const auto h = SphereHeights(7.8);
    h->ringPx[20][9] = h->ringPx[20][8];  // meridian 21 stops at ring 8 (96 pixels)
    h->ringPx[30][1] = 0.0;               // meridian 31 has no rings at all
    for (std::size_t j = 2; j <= kLastRing; ++j) h->ringPx[30][j] = 0.0;
    auto tear = std::make_unique<RingGrid>();
    for (auto &row : *tear) row.fill(0.04);
    const auto grid = std::make_unique<FluoresceinGrid>(BuildFluoresceinGrid(h->ringPx, *tear));
    EXPECT_EQ(grid->at(21, 95), 0.04);
    EXPECT_EQ(grid->at(21, 96), 0.0);
    EXPECT_EQ(grid->at(31, 0), 0.0);
    EXPECT_EQ(grid->at(22, 191), 0.04);
    EXPECT_EQ(LastSampledRadius(h->ringPx, 21), 95);
    EXPECT_EQ(LastSampledRadius(h->ringPx, 22), 191);
    EXPECT_EQ(LastSampledRadius(h->ringPx, 31), 0);
}

// Uses the rounded ring-16 radii: the smallest, 180.4, rounds to 180 and the largest, 230.6,
// rounds to 231.
TEST(OuterRingRadii, SmallestOuterRingAndLargestRadius) {
    const auto h = SphereHeights(7.8);
    h->ringPx[100][16] = 180.4;
    h->ringPx[200][16] = 230.6;
    const OuterRadii outer = OuterRingRadii(h->ringPx);
    EXPECT_EQ(outer.outerMin, 180);
    EXPECT_EQ(outer.outerMax, 231);
}

// The profile runs inward along the opposite meridian from its last sample, then outward along the
// chosen one. This gives 171 + 164 points, with x counted from the far end and the centre
// appearing twice. Thickness is in µm, and a zero sample repeats the previous value (39 µm at
// radius 40).
TEST(Profiles, TheMeridianProfileCrossesTheWholeDiameter) {
    const auto h = SphereHeights(7.8, 10.25);  // ring 16 at 164 pixels: samples 0..163
    h->ringPx[269][16] = 170.5;               // meridian 270 reaches 170
    FluoresceinGrid grid;
    for (int r = 0; r <= 170; ++r) {
        grid.set(90, r, 0.001 * r);
        grid.set(270, r, 0.2);
    }
    grid.set(90, 40, 0.0);  // a point without tear repeats the one before
    const std::vector<ProfilePoint> p = MeridianProfile(grid, h->ringPx, 90, kF);
    ASSERT_EQ(p.size(), 171u + 164u);
    EXPECT_EQ(p.front().x, 0.0);
    EXPECT_NEAR(p.front().thicknessUm, 200.0, 1e-9);  // meridian 270 at radius 170
    EXPECT_NEAR(p[170].x, 170 * kF, 1e-12);            // the centre, from meridian 270
    EXPECT_NEAR(p[171].x, 170 * kF, 1e-12);            // the centre again, from meridian 90
    EXPECT_NEAR(p[171 + 30].thicknessUm, 30.0, 1e-9);
    EXPECT_NEAR(p[171 + 40].thicknessUm, 39.0, 1e-9);
    EXPECT_NEAR(p.back().x, (170 + 163) * kF, 1e-12);
    EXPECT_NEAR(p.back().thicknessUm, 163.0, 1e-9);
    for (std::size_t i = 1; i < p.size(); ++i) EXPECT_GE(p[i].x, p[i - 1].x);
}

// There is one point per meridian, and x is the meridian number. Meridian 100 gives 0.0001 × 100
// mm = 10 µm. A zero repeats the previous meridian, and on an empty grid the first point has no
// value to repeat and stays 0.
TEST(Profiles, TheCircleProfileGoesRoundEveryMeridian) {
    FluoresceinGrid grid;
    for (int m = 1; m <= kMeridians; ++m) grid.set(m, 80, m == 7 ? 0.0 : 0.0001 * m);
    const std::vector<ProfilePoint> p = CircleProfile(grid, 80);
    ASSERT_EQ(p.size(), 360u);
    EXPECT_EQ(p[0].x, 1.0);
    EXPECT_EQ(p[359].x, 360.0);
    EXPECT_NEAR(p[99].thicknessUm, 10.0, 1e-9);
    EXPECT_NEAR(p[6].thicknessUm, p[5].thicknessUm, 1e-12);  // meridian 7 repeats meridian 6
    EXPECT_EQ(CircleProfile(FluoresceinGrid{}, 80)[0].thicknessUm, 0.0);
}

// A sphere is rendered at z0 = -120 and its heights are reconstructed, then fitted with its own
// radius. Without clearance the tear stays under 3 µm of measurement error. With 50 µm of
// clearance, the apex and the last sample of meridian 45 show 50 µm. outerMin must equal the
// smallest rounded ring-16 radius.
TEST(FitLens, ASphereFittedWithItsOwnRadiusAndNoClearanceHasNoTear) {
    const auto exam = std::make_unique<testing::RenderedExam>(testing::Rendered("sphere:7.8", -120.0));
    const auto h = std::make_unique<CornealHeights>(ReconstructHeights(exam->m, exam->counts, testing::kMmPerPixel, -120.0));
    const auto fit = std::make_unique<LensFit>(FitLens(*h, 7.8, 0.0));
    double worst = 0.0;
    for (int k = 1; k <= kMeridians; ++k) {
        // The tear rows are 0-based, hence k - 1, while at() takes meridian numbers.
        for (std::size_t j = 0; j <= kLastRing; ++j) worst = std::max(worst, fit->tear.tearMm[static_cast<std::size_t>(k - 1)][j]);
        for (int r = 0; r < kFluoresceinRadii; ++r) worst = std::max(worst, fit->fluorescein.at(k, r));
    }
    EXPECT_LT(worst, 0.003);
    // With 50 µm clearance the layer is 50 µm from the apex to the rim.
    const auto lifted = std::make_unique<LensFit>(FitLens(*h, 7.8, 0.05));
    EXPECT_NEAR(lifted->fluorescein.at(45, 0), 0.05, 1e-9);
    EXPECT_NEAR(lifted->fluorescein.at(45, LastSampledRadius(h->ringPx, 45)), 0.05, 0.003);
    bool reached = false;
    for (const auto &row : h->ringPx) {
        EXPECT_LE(lifted->outer.outerMin, std::lround(row[kLastRing]));
        reached = reached || lifted->outer.outerMin == std::lround(row[kLastRing]);
    }
    EXPECT_TRUE(reached);
}

}  // namespace
}  // namespace orvia::lentara

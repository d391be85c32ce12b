#include "Interpolation.h"
#include "Keratometry.h"
#include "MapComputation.h"
#include "MapFixtures.h"
#include "PlacidoTarget.h"
#include "Rounding.h"
#include "SurfaceGrid.h"
#include "Tangential.h"

#include "ExamCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <thread>

namespace orvia::maps {
namespace {

using testing::RingExam;
using testing::SphereExam;
using testing::ToricExam;

TEST(CubicSpline, ReproducesACubicGivenItsEndSlopes) {
    const auto f = [](double x) { return 0.5 * x * x * x - 2 * x * x + x + 40; };
    const auto slope = [](double x) { return 1.5 * x * x - 4 * x + 1; };
    const std::vector<double> x = {0.0, 0.7, 1.9, 2.5, 4.0, 5.2};
    std::vector<double> y;
    for (double v : x) y.push_back(f(v));
    const CubicSpline spline(x, y, slope(x.front()), slope(x.back()));
    std::size_t interval = 0;
    for (double t = -0.5; t <= 6.0; t += 0.13) {
        EXPECT_NEAR(spline(t), f(t), 1e-9) << t;  // past both ends too
        EXPECT_EQ(spline.AtRising(t, interval), spline(t)) << t;  // walking finds the bisection's interval
    }
}

TEST(CubicSpline, NaturalEndsAndEqualAbscissae) {
    // Natural ends through points of a straight line give that line.
    const CubicSpline line({0, 1, 3, 4}, {1, 3, 7, 9}, 1e30, 1e30);
    EXPECT_NEAR(line(2.0), 5.0, 1e-12);
    // Bisection keeps x[lo] <= t < x[hi], so two equal abscissae are bracketed only at an end,
    // where the last interval is extended.
    const CubicSpline broken({0, 1, 2, 2}, {40, 41, 42, 43}, 0, 0);
    try {
        broken(2.5);
        FAIL() << "no error";
    } catch (const InterpolationError &error) {
        EXPECT_STREQ(error.what(), "pause in routine splint\nbad XA input");
    }
}

TEST(InterpolateMeridians, SamplesEveryPixelUpToTheOuterRingExclusive) {
    // Power rising linearly with the radius: the spline reproduces it exactly.
    MapExam exam = RingExam(4, 10.0, [](int, int j) { return 40.0 + j; });
    exam.counts[99] = 1;  // meridian 100: too few rings
    exam.counts[199] = 0;
    PolarPowerGrid grid;
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
    for (int r = 0; r < 40; ++r) {
        EXPECT_DOUBLE_EQ(grid.power(1, r), RoundTwoDecimals(40.0 + r / 10.0)) << r;
        EXPECT_DOUBLE_EQ(grid.radius(1, r), 337.5 / grid.power(1, r));
    }
    // Rings 0..3 build the spline; it is extended to ring 4 (radius 40), which is excluded.
    EXPECT_DOUBLE_EQ(grid.power(1, 35), 43.5);
    EXPECT_EQ(grid.power(1, 40), 0.0);
    for (int r = 0; r <= 40; ++r) {
        EXPECT_EQ(grid.power(100, r), 0.0);
        EXPECT_EQ(grid.power(200, r), 0.0);
    }
}

TEST(InterpolateMeridians, RoundsPowersHalfAwayFromZero) {
    // Radii 0, 8, 16 and powers 43, 44, 45: at radius 1 the power is exactly 43.125.
    MapExam exam = RingExam(2, 8.0, [](int, int j) { return 43.0 + j; });
    PolarPowerGrid grid;
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
    EXPECT_DOUBLE_EQ(grid.power(7, 1), 43.13);
    EXPECT_DOUBLE_EQ(grid.radius(7, 1), 337.5 / 43.13);
    EXPECT_DOUBLE_EQ(grid.power(7, 3), 43.38);  // 43.375
    EXPECT_DOUBLE_EQ(grid.power(7, 15), 44.88);  // 44.875, past ring 1 on the extended cubic
    EXPECT_DOUBLE_EQ(RoundTwoDecimals(1.005), 1.01);
    EXPECT_DOUBLE_EQ(RoundTwoDecimals(-2.675), -2.68);
}

// The table of hundredths holds exactly what the division gives at run time, and the
// rounding agrees with it past the table and below zero.
TEST(InterpolateMeridians, TabledHundredthsAreTheDivisionsQuotients) {
    volatile double hundred = 100.0;  // divided at run time
    for (std::size_t n = 0; n < kHundredths.size(); ++n)
        ASSERT_EQ(Hundredths(static_cast<double>(n)), static_cast<double>(n) / hundred) << n;
    for (double n : {16384.0, 20000.0, -1.0, -4321.0}) EXPECT_EQ(Hundredths(n), n / hundred) << n;
    EXPECT_EQ(RoundTwoDecimals(163.835), 163.84);
    EXPECT_EQ(RoundTwoDecimals(-43.125), -43.13);
}

// Both signs round alike, a value a hair short of a half counts as the half but one clearly
// short of it does not, a negative that rounds to nothing gives plain zero, and what cannot be
// scaled comes back as it was.
TEST(InterpolateMeridians, RoundingAtTheEdges) {
    const struct {
        double value;
        double rounded;
    } cases[] = {{0.125, 0.13},      {-0.125, -0.13},  {0.12499, 0.12},      {-0.12499, -0.12},
                 {2.0049999999, 2.01}, {2.00499, 2.0}, {163.845, 163.85},    {-163.845, -163.85},
                 {250.005, 250.01},  {-250.005, -250.01}, {-0.004, 0.0},     {0.004, 0.0},
                 {1e300, 1e300},     {-1e300, -1e300}};
    for (const auto &c : cases) {
        EXPECT_EQ(RoundTwoDecimals(c.value), c.rounded) << c.value;
        EXPECT_EQ(std::signbit(RoundTwoDecimals(c.value)), std::signbit(c.rounded)) << c.value;
    }
    EXPECT_TRUE(std::isnan(RoundTwoDecimals(std::nan(""))));
    EXPECT_EQ(RoundTwoDecimals(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

TEST(InterpolateMeridians, CoincidingRingsStopTheComputation) {
    // Rings 14 and 15 coincide: the samples between rings 15 and 16 fall in a zero-width interval.
    MapExam exam = SphereExam();
    exam.m[4][15] = exam.m[4][14];
    PolarPowerGrid grid;
    EXPECT_THROW(InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid), InterpolationError);

    // Coinciding rings inside a meridian cannot be bracketed; the spline through them has no
    // finite values, so the meridian gets no samples rather than a wrong colour.
    exam = SphereExam();
    exam.m[4][6] = exam.m[4][5];
    EXPECT_NO_THROW(InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid));
    for (int r = 0; r <= 176; ++r) EXPECT_EQ(grid.power(5, r), 0.0) << r;
    EXPECT_DOUBLE_EQ(grid.power(6, 100), 43.0);
}

// Runs `work` on a thread of its own; false when it has not finished within `limit` (the
// thread is then left behind, and the test fails instead of hanging).
bool FinishesWithin(std::chrono::seconds limit, std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

TEST(InterpolateMeridians, RadiiFarPastTheGridDoNotHoldTheLoop) {
    // The samples stop at the grid's edge whatever the outer ring's radius: at 1e9 the loop
    // took seconds a meridian, past 2^53 a step of one pixel no longer moved it.
    for (const double far : {1e9, 1e17, 1e300, std::numeric_limits<double>::infinity()}) {
        auto exam = std::make_shared<MapExam>(SphereExam());
        for (int k = 0; k < kMeridians; ++k) exam->m[k][16] = far;
        auto grid = std::make_shared<PolarPowerGrid>();
        ASSERT_TRUE(FinishesWithin(std::chrono::seconds(20), [exam, grid] {
            InterpolateMeridians(exam->d, exam->m, exam->counts, 1.0, *grid);
        })) << far;
        // Ring 16 only bounds the samples: the spline through rings 0..15 covers the grid.
        EXPECT_DOUBLE_EQ(grid->power(1, 100), 43.0) << far;
        EXPECT_DOUBLE_EQ(grid->power(1, 300), 43.0) << far;
    }
    // A first radius far below the grid starts at the grid.
    auto exam = std::make_shared<MapExam>(SphereExam());
    for (int k = 0; k < kMeridians; ++k) exam->m[k][0] = -1e300;
    auto grid = std::make_shared<PolarPowerGrid>();
    ASSERT_TRUE(FinishesWithin(std::chrono::seconds(20), [exam, grid] {
        InterpolateMeridians(exam->d, exam->m, exam->counts, 1.0, *grid);
    }));
}

TEST(SurfaceGridAndRasters, HugeRadiiAreClampedBeforeTheyBecomeIntegers) {
    // UndefinedBehaviorSanitizer flagged the conversions of 1e308 to long here.
    MapExam exam = SphereExam();
    for (int k = 0; k < kMeridians; ++k) exam.m[k][16] = 1e308;
    exam.m[7][16] = -1e308;
    exam.m[8][16] = std::numeric_limits<double>::quiet_NaN();
    PolarPowerGrid grid;
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
    SurfaceGrid surface;
    BuildSurfaceGrid(exam, grid, kSurfaceSize, kSurfaceSize, surface);
    EXPECT_DOUBLE_EQ(surface[25][25], 43.0);
}

PolarPowerGrid GridOfMeridianPowers(const std::function<double(int)> &power, int radii = 120) {
    PolarPowerGrid grid;
    for (int k = 1; k <= kMeridians; ++k)
        for (int r = 0; r < radii; ++r) grid.SetPower(k, r, power(k));
    return grid;
}

TEST(SimulatedKeratometry, PicksTheSteepPairAndTurnsItIntoAxes) {
    struct Case {
        int steepPair;
        int steepAxis;
        int flatAxis;
    };
    for (const Case c : {Case{90, 90, 180}, Case{91, 89, 179}, Case{180, 0, 90}, Case{1, 179, 89}, Case{30, 150, 60}}) {
        const int flatPair = c.steepPair <= 90 ? c.steepPair + 90 : c.steepPair - 90;
        const PolarPowerGrid grid = GridOfMeridianPowers([&](int k) {
            const int pair = k > 180 ? k - 180 : k;
            return pair == c.steepPair ? 45.0 : pair == flatPair ? 41.0 : 43.0;
        });
        const KeratometryReading reading = SimulatedKeratometry(grid, 1.5, 0.025);
        EXPECT_DOUBLE_EQ(reading.steepPower, 45.0) << c.steepPair;
        EXPECT_DOUBLE_EQ(reading.flatPower, 41.0) << c.steepPair;
        EXPECT_EQ(reading.steepAxis, c.steepAxis) << c.steepPair;
        EXPECT_EQ(reading.flatAxis, c.flatAxis) << c.steepPair;
        EXPECT_DOUBLE_EQ(reading.steepRadius, 7.5);
        EXPECT_DOUBLE_EQ(reading.flatRadius, 337.5 / 41.0);
        EXPECT_DOUBLE_EQ(reading.powerDifference, 4.0);
        EXPECT_DOUBLE_EQ(reading.radiusDifference, 7.5 - 337.5 / 41.0);
    }
}

TEST(SimulatedKeratometry, ATieGoesToTheLaterPair) {
    const PolarPowerGrid grid = GridOfMeridianPowers([](int k) {
        const int pair = k > 180 ? k - 180 : k;
        return pair == 20 || pair == 140 ? 44.0 : 42.0;
    });
    const KeratometryReading reading = SimulatedKeratometry(grid, 1.5, 0.025);
    EXPECT_EQ(reading.steepAxis, 40);  // pair 140
    EXPECT_EQ(reading.flatAxis, 130);  // pair 50
}

TEST(SimulatedKeratometry, AveragesRadiiZeroToTheZoneEdgeInclusive) {
    // f = 0.025: the 3 mm zone is radii 0..60; radius 61 must not count.
    PolarPowerGrid grid = GridOfMeridianPowers([](int) { return 40.0; }, 61);
    for (int k = 1; k <= kMeridians; ++k) grid.SetPower(k, 61, 90.0);
    EXPECT_DOUBLE_EQ(SimulatedKeratometry(grid, 1.5, 0.025).steepPower, 40.0);
    for (int k = 1; k <= kMeridians; ++k) grid.SetPower(k, 60, 101.0);
    EXPECT_DOUBLE_EQ(SimulatedKeratometry(grid, 1.5, 0.025).steepPower, 40.0 + 61.0 / 61.0);
}

TEST(SimulatedKeratometry, MeridiansWithoutSamplesAreLeftOut) {
    PolarPowerGrid grid = GridOfMeridianPowers([](int k) { return k == 60 ? 46.0 : 42.0; });
    for (int r = 0; r < 120; ++r) {
        grid.SetPower(240, r, 0.0);  // the other half of pair 60 has nothing: the pair is meridian 60 alone
        grid.SetPower(75, r, 0.0);   // pair 75 has nothing at all: skipped
        grid.SetPower(255, r, 0.0);
    }
    const KeratometryReading reading = SimulatedKeratometry(grid, 1.5, 0.025);
    EXPECT_DOUBLE_EQ(reading.steepPower, 46.0);
    EXPECT_EQ(reading.steepAxis, 120);
    EXPECT_EQ(SimulatedKeratometry(PolarPowerGrid(), 1.5, 0.025).steepPower, 0.0);
    EXPECT_EQ(SimulatedKeratometry(PolarPowerGrid(), 1.5, 0.025).steepRadius, 0.0);
}

TEST(ConvertToTangential, ScalesEveryValidRingByOneMinusF) {
    MapExam exam = ToricExam(42.0, 3.0, 30, 12);
    exam.counts[9] = 5;
    const MeridianGrid axial = exam.d;
    ConvertToTangential(exam.d, exam.m, exam.counts, 0.024);
    for (int k = 0; k < kMeridians; ++k) {
        for (int j = 0; j <= exam.counts[static_cast<std::size_t>(k)]; ++j)
            EXPECT_NEAR(exam.d[static_cast<std::size_t>(k)][j], axial[static_cast<std::size_t>(k)][j] * 0.976, 1e-12) << k << " " << j;
        for (int j = exam.counts[static_cast<std::size_t>(k)] + 1; j < kRings; ++j) EXPECT_EQ(exam.d[static_cast<std::size_t>(k)][j], 0.0);
    }
}

// Ring 0 takes the mean of every meridian's ring 1, counted or not: uncounted values far too
// large for a sum (the check reads only counted rings) still give ring 0 the converted power.
TEST(Tangential, RingZeroWithHugeUncountedRingOneValues) {
    MapExam exam = SphereExam(43.0, 10);
    exam.counts[7] = 0;
    exam.counts[8] = 0;
    exam.m[7][1] = 1e308;
    exam.m[8][1] = 1e308;
    ConvertToTangential(exam.d, exam.m, exam.counts, 0.024);
    for (int k = 0; k < kMeridians; ++k) EXPECT_NEAR(exam.d[static_cast<std::size_t>(k)][0], 43.0 * 0.976, 1e-9) << k;
}

TEST(MaxAndCentralPower, CoverValidRingsOnly) {
    MapExam exam = SphereExam(43.0, 10);
    exam.d[5][10] = 47.5;  // valid (ring 10 of count 10)
    exam.d[6][11] = 60.0;  // beyond the count
    EXPECT_DOUBLE_EQ(MaxPower(exam.d, exam.counts), 47.5);
    MapResults results;
    ComputeMap(exam, results, ::testing::TempDir());
    EXPECT_DOUBLE_EQ(results.central.power, 43.0);
    EXPECT_DOUBLE_EQ(results.central.radius, 337.5 / 43.0);
    EXPECT_DOUBLE_EQ(results.maxPower, 47.5);

    // Rings that begin 10 pixels from the apex: radius 0 holds no sample, the reading is the
    // innermost one of meridian 1 (ring 0's power), not a blank.
    MapExam rim = SphereExam(43.0, 10);
    for (int k = 0; k < kMeridians; ++k) {
        rim.m[static_cast<std::size_t>(k)][0] = 10.0;
        rim.d[static_cast<std::size_t>(k)][0] = 44.0;
    }
    MapResults fromRim;
    ComputeMap(rim, fromRim, ::testing::TempDir());
    EXPECT_EQ(fromRim.grid.power(1, 0), 0.0);
    EXPECT_DOUBLE_EQ(fromRim.central.power, 44.0);
    EXPECT_DOUBLE_EQ(fromRim.central.radius, 337.5 / 44.0);
}

TEST(CopyExam, RefusesExamsThatFailTheCheckNamingMeridianAndRing) {
    const OrviaPupilBox none = {0, 0, 0, 0};
    MapExam source = SphereExam();
    source.m[45][3] = 1e300;
    try {
        CopyExam(source.m.rows, source.counts.values, source.d.rows, none, 320, 240, 0.024);
        FAIL() << "no error";
    } catch (const InvalidExamError &error) {
        EXPECT_NE(std::string(error.what()).find("anel 3"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("meridiano 46"), std::string::npos) << error.what();
    }
    source = SphereExam();
    // A centre far outside the camera image sized the pixel tables by its distance (12 GB).
    EXPECT_THROW(CopyExam(source.m.rows, source.counts.values, source.d.rows, none, -100000, 240, 0.024),
                 InvalidExamError);
    EXPECT_THROW(CopyExam(source.m.rows, source.counts.values, source.d.rows, none, 320, 1e9, 0.024), InvalidExamError);
    source.d[100][5] = 1e308;
    EXPECT_THROW(CopyExam(source.m.rows, source.counts.values, source.d.rows, none, 320, 240, 0.024), InvalidExamError);
}

TEST(CopyExam, RoundsTheCentreToEvenAndKeepsOnlyAFoundPupil) {
    MapExam source = SphereExam();
    const OrviaPupilBox found = {250, 190, 390, 290};
    const OrviaPupilBox none = {-5, 5, 100, 100};
    MapExam copy = CopyExam(source.m.rows, source.counts.values, source.d.rows, found, 319.5, 240.5, 0.024);
    EXPECT_EQ(copy.centreX, 320);
    EXPECT_EQ(copy.centreY, 240);
    EXPECT_EQ(copy.pupil, (PupilBox{{250, 190, 390, 290}}));
    EXPECT_EQ(copy.m, source.m);
    copy = CopyExam(source.m.rows, source.counts.values, source.d.rows, none, 320.5, 241.5, 0.024);
    EXPECT_EQ(copy.centreX, 320);
    EXPECT_EQ(copy.centreY, 242);
    EXPECT_EQ(copy.pupil, PupilBox{});
}

TEST(SurfaceGrid, FollowsTheMapInsideAndTheFloorOutside) {
    // Power 40 + r / 10 on 16 rings 10 px apart: R = 160.
    MapExam exam = RingExam(16, 10.0, [](int, int j) { return 40.0 + j; });
    PolarPowerGrid grid;
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
    SurfaceGrid surface;
    BuildSurfaceGrid(exam, grid, kSurfaceSize, kSurfaceSize, surface);
    EXPECT_DOUBLE_EQ(surface[0][0], 40.0);      // corner (-160, -160): outside, the floor
    EXPECT_DOUBLE_EQ(surface[25][25], 40.0);    // (0, 0): the centre sample
    // Column 35 is x = -160 + 35 x 6.4 = 64, row 25 is y = 0: meridian 360 at radius 64.
    EXPECT_DOUBLE_EQ(surface[35][25], grid.power(360, 64));
    EXPECT_DOUBLE_EQ(surface[35][25], 46.4);
}

TEST(PlacidoTarget, BoundariesOnTheCone) {
    const PlacidoTarget target = BuildPlacidoTarget(0.0);
    const double sin53 = std::sin(53 * 3.14159 / 180);
    const double cos53 = std::cos(53 * 3.14159 / 180);
    EXPECT_NEAR(target.rimX, 9.525, 1e-12);
    EXPECT_NEAR(target.X[0], 9.525 + 5.0 * sin53, 1e-12);  // the first boundary, with z0 = 0
    EXPECT_NEAR(target.X[15], 9.525 + 112.8 * sin53, 1e-9);
    EXPECT_NEAR(target.Z[3] - target.rimZ, 24.2 * cos53, 1e-9);
    const PlacidoTarget shifted = BuildPlacidoTarget(-110.0);
    EXPECT_NEAR(shifted.Z[7] - target.Z[7], -110.0, 1e-12);
    EXPECT_EQ(shifted.X, target.X);
}

}  // namespace
}  // namespace orvia::maps

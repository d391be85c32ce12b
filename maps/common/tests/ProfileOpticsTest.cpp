// The arc-step profile, the refraction of the axial rays and the ring elevations, on exact
// ring data of conicoids and on damaged exams.
#include "ElevationRings.h"
#include "ProfileReconstruction.h"
#include "Refraction.h"
#include "RingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvia::maps {
namespace {

using testing::ConicExam;
using testing::ConicSag;

constexpr double kInstallationZ0 = -120.0;

CornealProfile ProfileOf(const MapExam &exam, double z0 = kInstallationZ0) {
    return ReconstructProfile(BuildPlacidoTarget(z0), exam.m, exam.counts, exam.mmPerPixel);
}

// The exact ray trace of a conicoid at height y (sag and axial radius from the surface).
double ExactPower(double R, double Q, double y) {
    const double s = testing::ConicSlope(R, Q, y);
    RayAtRing ray;
    EXPECT_TRUE(TraceRay(y, ConicSag(R, Q, y), y * std::sqrt(1 + s * s) / s, ray));
    return ray.power;
}

class SphereProfile : public ::testing::TestWithParam<double> {};

// The rebuilt sag of a sphere follows the sphere to the last ring within 2 µm (the axial
// distance to the target taken as |Z| - z instead puts 9 to 20 µm of false depth there).
TEST_P(SphereProfile, FollowsTheSphereToTheLastRing) {
    const double R = GetParam();
    const MapExam exam = ConicExam(R, 0.0);
    const CornealProfile profile = ProfileOf(exam);
    for (int k : {0, 90, 359}) {
        ASSERT_EQ(profile.counts[static_cast<std::size_t>(k)], 16);
        EXPECT_EQ(profile.z[static_cast<std::size_t>(k)][0], 0.0);
        for (int j = 1; j <= 16; ++j) {
            const double y = profile.y[static_cast<std::size_t>(k)][j];
            EXPECT_NEAR(y, exam.m[static_cast<std::size_t>(k)][j] * exam.mmPerPixel, 1e-12);
            EXPECT_NEAR(profile.z[static_cast<std::size_t>(k)][j], ConicSag(R, 0.0, y), 2e-3) << "R " << R << " ring " << j;
        }
    }
}

// On a sphere of the reference radius the elevation is 0 everywhere, and the automatic
// reference radius is the sphere's.
TEST_P(SphereProfile, HasNoElevationOverItsMeanRadius) {
    const double R = GetParam();
    const MapExam exam = ConicExam(R, 0.0);
    const ElevationRingData e = ElevationOfRings(ProfileOf(exam), exam.d, exam.counts);
    EXPECT_NEAR(e.referenceRadius, R, 0.0051);
    for (std::size_t k = 0; k < kMeridians; ++k) {
        ASSERT_EQ(e.counts[k], 16);
        EXPECT_EQ(e.elevation[k][0], 0.0);
        for (int j = 1; j <= 16; ++j) EXPECT_NEAR(e.elevation[k][j], 0.0, 2.0) << "R " << R << " ring " << j;
    }
}

// Refractive power grows towards the periphery (spherical aberration), and each ring's power
// is that of the exact ray through the sphere at the ring's height.
TEST_P(SphereProfile, RefractsAsTheExactRayTrace) {
    const double R = GetParam();
    const MapExam exam = ConicExam(R, 0.0);
    const CornealProfile profile = ProfileOf(exam);
    const RefractionTrace trace = TraceRefraction(profile, exam.d);
    for (std::size_t k = 0; k < kMeridians; k += 45) {
        ASSERT_EQ(trace.counts[k], 16);
        for (int j = 1; j <= 16; ++j) {
            EXPECT_NEAR(trace.power[k][j], ExactPower(R, 0.0, profile.y[k][j]), 0.02) << "ring " << j;
            if (j > 1) {
                EXPECT_GT(trace.power[k][j], trace.power[k][j - 1]);
            }
            EXPECT_GT(trace.retina[k][j], -profile.y[k][j]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Radii, SphereProfile, ::testing::Values(6.5, 7.0, 7.8, 8.5, 9.5));

// A conicoid's elevation over the sphere of its reported radius is the analytic difference.
TEST(ConicElevation, IsTheAnalyticDifference) {
    for (const double Q : {-0.5, -0.2, 0.3}) {
        const MapExam exam = ConicExam(7.8, Q);
        const ElevationRingData e = ElevationOfRings(ProfileOf(exam), exam.d, exam.counts);
        const double Rref = e.referenceRadius;
        for (int j = 1; j <= 16; ++j) {
            const double y = e.y[0][j];
            const double analytic = (ConicSag(7.8, Q, y) - (Rref - std::sqrt(Rref * Rref - y * y))) * 1000.0;
            EXPECT_NEAR(e.elevation[0][j], analytic, 2.0) << "Q " << Q << " ring " << j;
        }
    }
}

// Ring 0 of every meridian holds the mean ring-1 power of all meridians.
TEST(Refraction, RingZeroIsTheMeanOfRingOne) {
    MapExam exam = ConicExam(7.8, 0.0);
    // Half the meridians see a steeper cornea at ring 1.
    for (std::size_t k = 0; k < kMeridians; k += 2) exam.d[k][1] *= 1.05;
    const RefractionTrace trace = TraceRefraction(ProfileOf(exam), exam.d);
    double sum = 0.0;
    for (std::size_t k = 0; k < kMeridians; ++k) sum += trace.power[k][1];
    for (std::size_t k = 0; k < kMeridians; ++k) EXPECT_DOUBLE_EQ(trace.power[k][0], sum / kMeridians);
    EXPECT_NE(trace.power[0][1], trace.power[1][1]);
}

// With the target's apex at the vertex (Z0 = 0) the first ring lies 9.525 + 5 sin 53 mm from
// the axis and the profile is still rebuilt from its axial distance |Z|.
TEST(PlacidoTargetAtVertex, FirstRingAndProfile) {
    const PlacidoTarget target = BuildPlacidoTarget(0.0);
    EXPECT_NEAR(target.X[0], 9.525 + 5.0 * std::sin(53.0 * kTargetPi / 180.0), 1e-9);
    EXPECT_GT(target.Z[0], 0.0);
    const MapExam exam = ConicExam(7.8, 0.0, -120.0);
    const CornealProfile profile = ProfileOf(exam, 0.0);
    EXPECT_EQ(profile.counts[0], 16);
    for (int j = 1; j <= 16; ++j) EXPECT_TRUE(std::isfinite(profile.z[0][j]));
}

bool AllFinite(const RingTable &table) {
    for (const auto &row : table)
        for (double v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

// Rings that cannot be traced end their meridian where they stand, like rings past its
// count: nothing past them, no division by zero, no NaN.
struct DamagedRing {
    const char *what;
    int ring;             // the damaged ring of meridian 1
    double m, d;          // its m and d values (kKeep: left as they are)
    int profileCount, refractionCount;
};

constexpr double kKeep = -999.0;

class DamagedRings : public ::testing::TestWithParam<DamagedRing> {};

TEST_P(DamagedRings, EndTheMeridianBeforeThem) {
    const DamagedRing c = GetParam();
    MapExam exam = ConicExam(7.8, 0.0);
    if (c.m != kKeep) exam.m[0][c.ring] = c.m;
    if (c.d != kKeep) exam.d[0][c.ring] = c.d;
    const CornealProfile profile = ProfileOf(exam);
    const RefractionTrace trace = TraceRefraction(profile, exam.d);
    const ElevationRingData e = ElevationOfRings(profile, exam.d, exam.counts);
    EXPECT_EQ(profile.counts[0], c.profileCount) << c.what;
    EXPECT_EQ(trace.counts[0], c.refractionCount) << c.what;
    EXPECT_LE(e.counts[0], profile.counts[0]);
    for (int j = trace.counts[0] + 1; j < kRings; ++j) EXPECT_EQ(trace.power[0][j], 0.0) << c.what;
    EXPECT_EQ(trace.counts[1], 16);
    for (const RingTable *t : {&profile.z, &profile.slope, &profile.curv, &profile.dcurv, &trace.alpha, &trace.beta,
                               &trace.focus, &trace.power, &trace.retina, &e.elevation, &e.cornea, &e.sphere})
        EXPECT_TRUE(AllFinite(*t)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRings,
    ::testing::Values(DamagedRing{"ring 1 at the centre", 1, 0.0, kKeep, 0, 0},
                      DamagedRing{"ring 1 height not finite", 1, INFINITY, kKeep, 0, 0},
                      DamagedRing{"ring 6 height not a number", 6, std::numeric_limits<double>::quiet_NaN(), kKeep, 5, 5},
                      DamagedRing{"no power at ring 4", 4, kKeep, 0.0, 16, 3},
                      DamagedRing{"negative power at ring 4", 4, kKeep, -40.0, 16, 3},
                      DamagedRing{"y above the axial radius at ring 9", 9, kKeep, 337.5 / 0.5, 16, 8},
                      DamagedRing{"power not finite at ring 2", 2, kKeep, INFINITY, 16, 1}));

// The ray along the axis does not bend and has no focus.
TEST(Refraction, RayWithoutFocus) {
    RayAtRing ray;
    EXPECT_FALSE(TraceRay(0.0, 0.0, 7.8, ray));
    EXPECT_FALSE(TraceRay(8.0, 0.1, 7.8, ray));
    EXPECT_FALSE(TraceRay(1.0, 0.1, 0.0, ray));
    EXPECT_TRUE(TraceRay(1.0, 0.064, 7.8, ray));
}

// Rings beyond the reference sphere's equator have no sphere sag: a personalised radius
// smaller than the rings ends the meridians there; the radius is kept to two decimals.
TEST(ElevationRings, PersonalisedRadiusBelowTheRings) {
    const MapExam exam = ConicExam(7.8, 0.0);
    const CornealProfile profile = ProfileOf(exam);
    const ElevationRingData e = ElevationOfRings(profile, exam.d, exam.counts, 3.456);
    EXPECT_DOUBLE_EQ(e.referenceRadius, 3.46);
    int expected = 0;
    while (expected < 16 && profile.y[0][expected + 1] < 3.46) ++expected;
    ASSERT_LT(expected, 16);
    EXPECT_EQ(e.counts[0], expected);
    for (int j = expected + 1; j < kRings; ++j) EXPECT_EQ(e.elevation[0][j], 0.0);
}

// The automatic radius: 337.5 / the mean power, two decimals; no power, no sphere.
TEST(ElevationRings, MeanAxialRadiusHasTwoDecimals) {
    MapExam exam = testing::ConicExam(7.8, 0.0);
    for (auto &row : exam.d.rows)
        for (int j = 1; j < kRings; ++j) row[j] = 43.7;
    EXPECT_DOUBLE_EQ(MeanAxialRadius(exam.d, exam.counts), 7.72);
    for (auto &row : exam.d.rows)
        for (int j = 0; j < kRings; ++j) row[j] = 0.0;
    EXPECT_EQ(MeanAxialRadius(exam.d, exam.counts), 0.0);
    const ElevationRingData e = ElevationOfRings(ProfileOf(exam), exam.d, exam.counts);
    EXPECT_EQ(e.counts[0], 0);
}

}  // namespace
}  // namespace orvia::maps

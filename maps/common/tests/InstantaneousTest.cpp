// The meridional (instantaneous) powers of the rebuilt cornea on exact ring data of conicoids,
// against the conic's own meridional radius (R^2 - Q y^2)^(3/2) / R^2 at each ring; every
// meridian ends at the ring before its last.
#include "Instantaneous.h"
#include "ModuleExam.h"
#include "RingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace orvia::maps {
namespace {

constexpr double kZ0 = -120.0;

double MeridionalPower(double R, double Q, double y) { return 337.5 * R * R / std::pow(R * R - Q * y * y, 1.5); }

struct ConicCase {
    double R, Q;
};
class InstantaneousConicoids : public ::testing::TestWithParam<ConicCase> {};

TEST_P(InstantaneousConicoids, FollowTheMeridionalPowerAtEveryRing) {
    const ConicCase c = GetParam();
    const MapExam exam = testing::ConicExam(c.R, c.Q, kZ0);
    const PlacidoTarget target = BuildPlacidoTarget(kZ0);
    const auto profile = std::make_unique<CornealProfile>(ReconstructProfile(target, exam.m, exam.counts, exam.mmPerPixel));
    const auto rings = std::make_unique<InstantaneousRings>(InstantaneousPowers(*profile, target, exam.d));
    double largest = 0.0;
    for (std::size_t k : {0u, 89u, 200u, 359u}) {
        ASSERT_EQ(rings->counts[k], 15);
        EXPECT_EQ(rings->power[k][0], exam.d[k][0]);  // the apex keeps the exam's central power
        EXPECT_EQ(rings->power[k][16], 0.0);
        for (int j = 1; j <= 15; ++j) {
            const double y = profile->y[k][static_cast<std::size_t>(j)];
            const double error = rings->power[k][static_cast<std::size_t>(j)] - MeridionalPower(c.R, c.Q, y);
            EXPECT_NEAR(error, 0.0, 0.02) << "ring " << j;
            largest = std::max(largest, std::fabs(error));
        }
    }
    RecordProperty("largest_error_D", std::to_string(largest));
}
INSTANTIATE_TEST_SUITE_P(Instantaneous, InstantaneousConicoids,
                         ::testing::Values(ConicCase{7.8, 0.0}, ConicCase{6.5, 0.0}, ConicCase{7.8, -0.25},
                                           ConicCase{7.0, -0.5}, ConicCase{8.5, 0.3}));

// A prolate cornea flattens outwards faster along the meridian than the axial powers show:
// the instantaneous module's powers fall below the axial ones, where the tangential module's
// are the axial ones times (1 - f) at every ring.
TEST(Instantaneous, ModuleMapsMeridionalNotScaledAxialPowers) {
    const MapExam axial = testing::ConicExam(7.8, -0.5, kZ0);
    MapExam instantaneous = axial, tangential = axial;
    PrepareModuleExam(kInstantaneousModule, instantaneous, kZ0);
    PrepareModuleExam(kTangentialModule, tangential, kZ0);
    for (int j = 4; j <= 15; ++j) {
        EXPECT_LT(instantaneous.d[0][j], axial.d[0][j] - 0.3) << j;
        EXPECT_NEAR(tangential.d[0][j], axial.d[0][j] * (1 - axial.mmPerPixel), 1e-9);
        EXPECT_NEAR(instantaneous.d[0][j], MeridionalPower(7.8, -0.5, axial.m[0][j] * axial.mmPerPixel), 0.02);
    }
    EXPECT_EQ(instantaneous.radiusConstant, kKeratometricConstant);
}

// A meridian ends at the ring before its own last one, nothing is mapped past it, and a ring
// whose height does not grow (the arc-step steps past it) still gives finite powers.
TEST(Instantaneous, MeridianEndsAndDamagedRings) {
    MapExam exam = testing::ConicExam(7.8, 0.0, kZ0);
    exam.counts[20] = 5;
    exam.m[10][8] = exam.m[10][7];
    PrepareModuleExam(kInstantaneousModule, exam, kZ0);
    EXPECT_EQ(exam.counts[20], 4);
    for (int j = 5; j < kRings; ++j) EXPECT_EQ(exam.d[20][j], 0.0);
    for (int j = 1; j <= exam.counts[10]; ++j) EXPECT_TRUE(std::isfinite(exam.d[10][j]) && exam.d[10][j] > 0) << j;
    EXPECT_EQ(exam.counts[11], 15);
}

// Near the apex the meridian continues through it into the opposite one: with two rings each,
// ring 1 still has its curvature, a sphere's.
TEST(Instantaneous, ShortMeridians) {
    MapExam exam = testing::ConicExam(7.8, 0.0, kZ0);
    for (std::size_t k = 0; k < kMeridians; ++k) exam.counts[k] = 2;
    PrepareModuleExam(kInstantaneousModule, exam, kZ0);
    EXPECT_EQ(exam.counts[0], 1);
    EXPECT_NEAR(exam.d[0][1], 337.5 / 7.8, 0.02);
}

}  // namespace
}  // namespace orvia::maps

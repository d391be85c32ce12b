// The keratometric progression chart's points and vertical range.
#include "Progression.h"

#include <gtest/gtest.h>

namespace orvia::compare {
namespace {

// The axes default to 90 and 180 for tests that only check the powers.
maps::KeratometryReading Reading(double steep, double flat, int steepAxis = 90, int flatAxis = 180) {
    maps::KeratometryReading k;
    k.steepPower = steep;
    k.flatPower = flat;
    k.steepAxis = steepAxis;
    k.flatAxis = flatAxis;
    return k;
}

TEST(Progression, ThreeExamsCarryRoundedSteepAndTruncatedFlatPowers) {
    const ProgressionSeries series =
        KeratometricProgression({Reading(43.5, 41.9, 92, 2), Reading(40.5, 39.99, 85, 175), Reading(41.51, 40.2, 88, 178)});
    EXPECT_EQ(series.steep, (std::vector<double>{44, 40, 42}));
    EXPECT_EQ(series.flat, (std::vector<double>{41, 39, 40}));
    EXPECT_EQ(series.steepAxis, (std::vector<int>{92, 85, 88}));
    EXPECT_EQ(series.flatAxis, (std::vector<int>{2, 175, 178}));
    EXPECT_EQ(series.high, 44.0);  // 43.5 counts as 44
    // The low bound is the lowest truncated flat, 39 from 39.99.
    EXPECT_EQ(series.low, 39.0);
}

TEST(Progression, FourExamsCarryExactPowersAndTheSameBounds) {
    const ProgressionSeries series = KeratometricProgression(
        {Reading(42.5, 41.9), Reading(38.4, 37.6), Reading(38.9, 38.1), Reading(39.7, 38.2)});
    EXPECT_EQ(series.steep, (std::vector<double>{42.5, 38.4, 38.9, 39.7}));
    EXPECT_EQ(series.flat, (std::vector<double>{41.9, 37.6, 38.1, 38.2}));
    // The bounds stay whole even though the points are exact, so the 42.5 point sits above the
    // high bound of 42.
    EXPECT_EQ(series.high, 42.0);  // 42.5 rounds to the even 42
    // The low bound is 37.6 truncated.
    EXPECT_EQ(series.low, 37.0);
}

}  // namespace
}  // namespace orvia::compare

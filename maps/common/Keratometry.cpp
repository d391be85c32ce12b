/*
 * Reads simulated keratometry from the polar power grid: each meridian's positive samples inside
 * the zone are averaged, opposite meridians are joined into 180 pairs, and the steepest pair and
 * the pair 90 degrees from it give the steep and flat readings, with radii from the grid's
 * constant. The other two functions give the largest ring power and the central sample; the three
 * functions share no state.
 */
#include "Keratometry.h"

#include "Rounding.h"
#include "VectorState.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orvia::maps {

namespace {


}  // namespace

KeratometryReading SimulatedKeratometry(const PolarPowerGrid &grid, double zoneRadiusMm, double f) {
    ClearUpperVectorState();
    // Zone radius in pixels, e.g. 1.5 mm at 0.015 mm per pixel rounds to 100, clamped into the
    // grid.
    const long outer = std::clamp<long>(RoundHalfEven(zoneRadiusMm / f), 0, kPolarRadii - 1);

    // Mean power of each meridian over the zone, from its samples that have a value.
    std::array<std::optional<double>, kMeridians + 1> meridianMean;
    for (int k = 1; k <= kMeridians; ++k) {
        double sum = 0.0;
        int n = 0;
        for (int r = 0; r <= outer; ++r) {
            const double p = grid.power(k, r);
            // Samples at or below 0 count as empty, so a meridian without any positive sample
            // keeps no mean.
            if (p > 0) { sum += p; ++n; }
        }
        if (n > 0) meridianMean[static_cast<std::size_t>(k)] = sum / n;
    }
    // Pair p joins meridians p and p + 180.
    std::array<std::optional<double>, 181> pairMean;
    for (int p = 1; p <= 180; ++p) {
        const auto &a = meridianMean[static_cast<std::size_t>(p)];
        const auto &b = meridianMean[static_cast<std::size_t>(p + 180)];
        // A pair with one meridian missing takes the other meridian's mean alone.
        if (a && b) pairMean[static_cast<std::size_t>(p)] = (*a + *b) / 2;
        else if (a) pairMean[static_cast<std::size_t>(p)] = *a;
        else if (b) pairMean[static_cast<std::size_t>(p)] = *b;
    }

    // The steepest pair; a later pair wins a tie.
    int steep = 0;
    double steepPower = 0.0;
    for (int p = 1; p <= 180; ++p) {
        const auto &mean = pairMean[static_cast<std::size_t>(p)];
        if (mean && *mean >= steepPower) {
            steepPower = *mean;
            steep = p;
        }
    }
    KeratometryReading reading;
    if (steep == 0) return reading;
    // E.g. steep pair 30 gives flat pair 120, and 150 gives 60; both stay within 1..180.
    const int flat = steep <= 90 ? steep + 90 : steep - 90;
    reading.steepPower = steepPower;
    // A flat pair without a mean reads 0 D and radius 0.
    reading.flatPower = pairMean[static_cast<std::size_t>(flat)].value_or(0.0);
    // Radii with the grid's constant (337.5, or 1000 for focal distances).
    const auto radiusOf = [&grid](double power) { return power != 0 ? grid.radiusConstant() / power : 0.0; };
    reading.steepRadius = radiusOf(reading.steepPower);
    reading.flatRadius = radiusOf(reading.flatPower);
    // The image angle runs clockwise on the screen; axes are counted counter-clockwise.
    reading.steepAxis = 180 - steep;
    reading.flatAxis = reading.steepAxis <= 90 ? reading.steepAxis + 90 : reading.steepAxis - 90;
    reading.powerDifference = reading.steepPower - reading.flatPower;
    reading.radiusDifference = reading.steepRadius - reading.flatRadius;
    return reading;
}

double MaxPower(const MeridianGrid &d, const MeridianCounts &counts) {
    double best = 0.0;
    for (int k = 0; k < kMeridians; ++k) {
        const int count = std::clamp<int>(counts[static_cast<std::size_t>(k)], 0, kRings - 1);
        // The clamp keeps j inside the ring table; ring count itself is included.
        for (int j = 0; j <= count; ++j) best = std::max(best, d[static_cast<std::size_t>(k)][j]);
    }
    return best;
}

PolarSample CentralSample(const PolarPowerGrid &grid) {
    // Radius 0 is returned when meridian 1 has no positive sample at all.
    for (int r = 0; r < kPolarRadii; ++r)
        if (grid.power(1, r) > 0) return grid.at(1, r);
    return grid.at(1, 0);
}

}  // namespace orvia::maps

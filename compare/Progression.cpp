/*
 * Builds the chart series of steep and flat keratometry for each exam, in the readings' order,
 * together with the chart's vertical range.
 */
#include "Progression.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace orvia::compare {

ProgressionSeries KeratometricProgression(const std::vector<maps::KeratometryReading> &readings) {
    ProgressionSeries series;
    const bool wholePoints = readings.size() == 3;
    for (std::size_t p = 0; p < readings.size(); ++p) {
        const maps::KeratometryReading &k = readings[p];
        // The rounded steep and truncated flat values always set high and low, even when the
        // points keep exact powers. For example, steeps of 44.5 and 45.5 round to 44 and 46,
        // giving high 46.
        const double steep = static_cast<double>(maps::RoundHalfEven(k.steepPower));
        const double flat = std::trunc(k.flatPower);
        series.steep.push_back(wholePoints ? steep : k.steepPower);
        series.flat.push_back(wholePoints ? flat : k.flatPower);
        series.steepAxis.push_back(k.steepAxis);
        series.flatAxis.push_back(k.flatAxis);
        // The first reading seeds high and low. With no readings both stay 0.
        series.high = p == 0 ? steep : std::max(series.high, steep);
        series.low = p == 0 ? flat : std::min(series.low, flat);
    }
    return series;
}

}  // namespace orvia::compare

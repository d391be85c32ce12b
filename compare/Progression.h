// The keratometric progression of the multi-map view: the steep and the flat simulated
// keratometry power of each exam in time order, and the chart's vertical range.
#pragma once

#include "MapTypes.h"

#include <vector>

namespace orvia::compare {

struct ProgressionSeries {
    std::vector<double> steep;  // point p = exam p
    std::vector<double> flat;
    std::vector<int> steepAxis;
    std::vector<int> flatAxis;
    double high = 0.0;          // the vertical axis runs from low to high
    double low = 0.0;
};

// With three exams the steep powers are rounded to the nearest integer (halves to even) and
// the flat powers truncated; with four the points carry the exact powers. High is the greatest
// steep power rounded to an integer, Low the smallest flat power truncated to its integer part.
ProgressionSeries KeratometricProgression(const std::vector<maps::KeratometryReading> &readings);

}  // namespace orvia::compare

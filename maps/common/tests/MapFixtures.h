// Small exams built in code for the map tests.
#pragma once

#include "MapTypes.h"

#include <cmath>
#include <functional>

namespace orvia::maps::testing {

// Every meridian with `count` valid rings, ring j at radius `spacing` x j pixels, and the
// power given by `power(meridian 1..360, ring)`.
inline MapExam RingExam(int count, double spacing, const std::function<double(int, int)> &power, double f = 0.024) {
    MapExam exam;
    exam.mmPerPixel = f;
    for (int k = 1; k <= kMeridians; ++k) {
        exam.counts[static_cast<std::size_t>(k - 1)] = count;
        for (int j = 0; j < kRings; ++j) {
            exam.m[static_cast<std::size_t>(k - 1)][j] = spacing * j;
            exam.d[static_cast<std::size_t>(k - 1)][j] = power(k, j);
        }
    }
    return exam;
}

// A sphere: the same power everywhere.
inline MapExam SphereExam(double power = 43.0, int count = 16, double spacing = 11.0) {
    return RingExam(count, spacing, [power](int, int) { return power; });
}

// Regular astigmatism: `base` + `cylinder` x cos^2 of the angle from the steep meridian (image degrees).
inline MapExam ToricExam(double base, double cylinder, int steepMeridian, int count = 16, double spacing = 11.0) {
    return RingExam(count, spacing, [=](int k, int) {
        const double c = std::cos((k - steepMeridian) * M_PI / 180.0);
        return base + cylinder * c * c;
    });
}

}  // namespace orvia::maps::testing

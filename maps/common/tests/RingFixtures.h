// Exact ring data of rotationally symmetric conicoids for the profile, refraction and
// elevation tests: each image ring placed where the cornea reflects its target boundary into
// the axial camera, found by bisection on the law of reflection, with its axial power.
#pragma once

#include "MapTypes.h"
#include "PlacidoTarget.h"

#include <cmath>

namespace orvia::maps::testing {

// Sag, slope of the conicoid of apical radius R and asphericity Q at height y (mm).
inline double ConicSag(double R, double Q, double y) { return y * y / (R + std::sqrt(R * R - (1 + Q) * y * y)); }
inline double ConicSlope(double R, double Q, double y) { return y / std::sqrt(R * R - (1 + Q) * y * y); }

// The height at which the conicoid reflects the target point (X, Z) along the axis: the
// reflected ray leaves at twice the normal's angle from the axis.
inline double ReflectionHeight(double R, double Q, double X, double Z) {
    double lo = 0.0, hi = std::min(X, 0.999 * R / std::sqrt(std::max(1.0 + Q, 1e-9)));
    for (int i = 0; i < 200; ++i) {
        const double y = 0.5 * (lo + hi);
        const double g = std::atan2(X - y, ConicSag(R, Q, y) - Z) - 2.0 * std::atan(ConicSlope(R, Q, y));
        (g > 0 ? lo : hi) = y;
    }
    return 0.5 * (lo + hi);
}

// Every meridian with `count` rings of the conicoid seen with the target at `z0` and `f` mm
// per pixel: m in pixels, d the axial power 337.5 / (distance along the normal to the axis);
// ring 0 the apex with the apical power.
inline MapExam ConicExam(double R, double Q, double z0 = -120.0, double f = 0.024, int count = 16) {
    const PlacidoTarget target = BuildPlacidoTarget(z0);
    MapExam exam;
    exam.mmPerPixel = f;
    for (int j = 1; j <= count; ++j) {
        const double y = ReflectionHeight(R, Q, target.X[static_cast<std::size_t>(j - 1)], target.Z[static_cast<std::size_t>(j - 1)]);
        const double s = ConicSlope(R, Q, y);
        const double power = kKeratometricConstant / (y * std::sqrt(1 + s * s) / s);
        for (int k = 0; k < kMeridians; ++k) {
            exam.m[static_cast<std::size_t>(k)][j] = y / f;
            exam.d[static_cast<std::size_t>(k)][j] = power;
        }
    }
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[static_cast<std::size_t>(k)] = count;
        exam.d[static_cast<std::size_t>(k)][0] = kKeratometricConstant / R;
    }
    return exam;
}

}  // namespace orvia::maps::testing

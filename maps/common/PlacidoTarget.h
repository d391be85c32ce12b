// The illuminated ring target of the instrument: a cone of half-angle 53 degrees whose inner
// rim (the edge of the camera aperture) lies 9.525 mm from the axis, painted in bands whose
// boundaries lie at s0 + S[k] along the cone. Its reflections in the cornea are the image
// edges: the rim's, innermost, then image ring j (1..16) for boundary j - 1; column 0 of the ring
// data is the apex, not the rim (its power is the rim's, averaged). The virtual instrument renders it,
// the ring-processing library inverts it, the refractive and elevation maps reconstruct the
// cornea from it.
#pragma once

#include <array>

namespace orvia::maps {

inline constexpr int kTargetRings = 16;
inline constexpr double kTargetPi = 3.14159;  // the value the target model is computed with
inline constexpr double kConeHalfAngleDegrees = 53.0;
inline constexpr double kRimRadiusMm = 9.525;

// Spacings between consecutive boundaries along the cone, mm.
inline constexpr std::array<double, kTargetRings> kTargetSpacings = {5.0, 7.0, 6.0, 6.2, 6.4, 6.5, 6.5, 6.6,
                                                                     6.7, 6.8, 7.0, 7.3, 7.5, 7.8, 8.5, 11.0};

struct PlacidoTarget {
    // Boundary k (0..15): distance X[k] from the axis and axial position Z[k], mm.
    std::array<double, kTargetRings> X{};
    std::array<double, kTargetRings> Z{};
    // The rim: the edge before boundary 0.
    double rimX = 0.0;
    double rimZ = 0.0;
};

// X[k] = sin 53 x (s0 + S[k]), Z[k] = cos 53 x (s0 + S[k]) + z0, with s0 = 9.525 / sin 53 and
// S[k] the sum of the first k + 1 spacings; the rim is the same with S = 0.
PlacidoTarget BuildPlacidoTarget(double z0);

}  // namespace orvia::maps

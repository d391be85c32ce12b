/*
 * Builds the ring target's boundary and rim positions along the cone, shifted along the axis by
 * z0.
 */
#include "PlacidoTarget.h"

#include <cmath>

namespace orvia::maps {

PlacidoTarget BuildPlacidoTarget(double z0) {
    const double angle = kConeHalfAngleDegrees * kTargetPi / 180.0;
    // Chosen so the rim lies exactly kRimRadiusMm from the axis, since sin(angle) x s0 gives back
    // 9.525.
    const double s0 = kRimRadiusMm / std::sin(angle);
    PlacidoTarget target;
    target.rimX = std::sin(angle) * s0;
    target.rimZ = std::cos(angle) * s0 + z0;
    double along = 0.0;
    for (int k = 0; k < kTargetRings; ++k) {
        // Running sum: boundary 1 lies s0 + 12 mm along the cone.
        along += kTargetSpacings[static_cast<std::size_t>(k)];
        target.X[static_cast<std::size_t>(k)] = std::sin(angle) * (s0 + along);
        target.Z[static_cast<std::size_t>(k)] = std::cos(angle) * (s0 + along) + z0;
    }
    return target;
}

}  // namespace orvia::maps

// The instantaneous (tangential) power of the rebuilt cornea: at every ring the meridional
// curvature of the profile, z'' / (1 + z'^2)^(3/2), as the power 337.5 x curvature. Unlike the
// axial power, which sees the curvature averaged from the axis out, it follows the local shape,
// so a cone's steep area stands out where it is.
#pragma once

#include "PlacidoTarget.h"
#include "ProfileReconstruction.h"

namespace orvia::maps {

struct InstantaneousRings {
    RingTable power{};  // D; ring 0 the exam's central power, where axial and meridional curvature are one
    // Per meridian, the last ring with a power: the profile's count, or the ring before the first
    // one whose curvature cannot be worked out (two rings at one height, a value not finite or
    // not above 0). Rings past it hold 0.
    std::array<int, kMeridians> counts{};
};

// The meridional power at rings 1..count of every meridian of `profile`, rebuilt with `target`;
// `d` gives ring 0. The slope at a ring is that of the law of reflection at the rebuilt point
// (the normal bisects the directions to the camera and to the target ring); the curvature is the
// slope's derivative there, from the parabola through the slopes of the ring and its
// neighbours (the apex, slope 0, before ring 1; the two rings before it at the last ring).
InstantaneousRings InstantaneousPowers(const CornealProfile &profile, const PlacidoTarget &target, const MeridianGrid &d);

}  // namespace orvia::maps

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

// The meridional power at rings 1..count - 1 of every meridian of `profile`, rebuilt with
// `target`; `d` gives ring 0. The slope at a ring is that of the law of reflection at the rebuilt
// point (the normal bisects the directions to the camera and to the target ring); its derivative
// comes from a local least-squares cubic in the height through nine rings of five neighbouring
// meridians, fitted to (y / slope)^2, which on any conicoid is exactly R^2 - (1 + Q) y^2, so the
// smoothing removes measurement scatter without bending a conicoid's curvature. Near the apex
// the meridian continues through it into the opposite one.
InstantaneousRings InstantaneousPowers(const CornealProfile &profile, const PlacidoTarget &target, const MeridianGrid &d);

}  // namespace orvia::maps

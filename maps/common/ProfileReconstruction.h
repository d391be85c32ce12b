// The corneal profile along every meridian, rebuilt from the ring heights and the ring target
// (arc-step): starting at the vertex, each ring's sag follows from the previous ring's slope
// and curvatures, and its slope from the law of reflection, since the surface normal there
// bisects the directions to the camera (along the axis) and to the target ring it reflects.
// One implementation for every module that needs the corneal sag.
#pragma once

#include "ExamTypes.h"
#include "PlacidoTarget.h"

#include <array>

namespace orvia::maps {

// 360 meridians x 17 rings of reals, row k for meridian k + 1 as in the exam grids.
using RingTable = std::array<std::array<double, kRings>, kMeridians>;

inline constexpr int kArcStepStartPasses = 30;

struct CornealProfile {
    RingTable y{};      // ring height, mm (ring 0: the vertex)
    RingTable z{};      // sag at y, mm, positive behind the vertex
    RingTable slope{};  // dz/dy
    RingTable curv{};   // d2z/dy2
    RingTable dcurv{};  // d3z/dy3
    // Per meridian, the last ring rebuilt: the exam's count, or the ring before the first one
    // whose height or slope cannot be worked out (a zero or negative first ring height, a
    // value that is not finite). Rings past it hold 0.
    std::array<int, kMeridians> counts{};
};

// Rebuilds rings 1..count of every meridian; y = f x m. The axial distance from a ring point
// to target ring k is |Z[k]| + z: the target lies in front of the vertex, the sag behind it.
CornealProfile ReconstructProfile(const PlacidoTarget &target, const MeridianGrid &m, const MeridianCounts &counts,
                                  double mmPerPixel);

}  // namespace orvia::maps

// The elevation of the rebuilt cornea over a reference sphere at every ring: the sphere's
// radius is the exam's mean axial radius (or one the operator gives), both rounded to two
// decimals; elevation, corneal sag and sphere sag in micrometres.
#pragma once

#include "ProfileReconstruction.h"

#include <optional>

namespace orvia::maps {

struct ElevationRingData {
    double referenceRadius = 0.0;  // mm, two decimals; 0 when the exam has no valid power
    RingTable y{};                 // ring height, mm
    RingTable cornea{};            // corneal sag, µm
    RingTable sphere{};            // sphere sag, µm
    RingTable elevation{};         // cornea - sphere, µm (ring 0: 0, the vertex)
    // Per meridian, the last ring kept: the profile's count, or the ring before the first one
    // that lies beyond the sphere (y >= the reference radius). Rings past it hold 0.
    std::array<int, kMeridians> counts{};
};

// The automatic reference radius: 337.5 / the mean d-grid power over rings 1..count of every
// meridian, rounded to two decimals; 0 when no ring has a power above 0.
double MeanAxialRadius(const MeridianGrid &d, const MeridianCounts &counts);

// Elevations of the profile over the sphere of radius `personalRadius` (rounded to two
// decimals) when given, else over the mean axial radius.
ElevationRingData ElevationOfRings(const CornealProfile &profile, const MeridianGrid &d, const MeridianCounts &counts,
                                   std::optional<double> personalRadius = std::nullopt);

}  // namespace orvia::maps

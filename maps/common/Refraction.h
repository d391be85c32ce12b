// Refraction of the axial rays at the rebuilt cornea: a ray parallel to the instrument axis
// meets the cornea at each ring, bends by Snell's law into the eye, and crosses the axis at its
// focus; its power is 1000 / focus (mm to dioptres), its height in the retina plane 22 mm
// behind the vertex makes the spot diagram.
#pragma once

#include "ProfileReconstruction.h"

namespace orvia::maps {

inline constexpr double kCornealIndex = 1.38;
inline constexpr double kRetinaPlaneMm = 22.0;
inline constexpr double kFocalPowerConstant = 1000.0;  // focus (mm) to dioptres, and back
inline constexpr double kAxialRadiusConstant = 337.5;  // axial power (D) to radius of curvature (mm)

// Radians to degrees in the refractive module: the value of pi its ray tracing uses.
inline constexpr double kRefractiveDegreeFactor = 180.0 / kTargetPi;

struct RefractionTrace {
    RingTable alpha{};   // angle of incidence, rad
    RingTable beta{};    // angle of refraction, rad
    RingTable focus{};   // axial distance from the vertex where the refracted ray meets the axis, mm
    RingTable power{};   // 1000 / focus, D; ring 0 the mean ring-1 power of the meridians
    RingTable retina{};  // height of the refracted ray in the retina plane, mm
    // Per meridian, the last ring traced: the profile's count, or the ring before the first
    // one without a defined focus (no axial power, y above the axial radius, a ray that does
    // not bend, a focus or power of 0 or not finite). Rings past it hold 0.
    std::array<int, kMeridians> counts{};
};

// Traces rings 1..count of every meridian of `profile`, the axial radius of ring j being
// 337.5 / d[k][j].
RefractionTrace TraceRefraction(const CornealProfile &profile, const MeridianGrid &d);

// The ray traced through a point of the cornea at height y with sag z and axial radius R:
// false when the ray has no focus.
struct RayAtRing {
    double alpha = 0.0, beta = 0.0, focus = 0.0, power = 0.0, retina = 0.0;
};
bool TraceRay(double y, double z, double axialRadius, RayAtRing &ray);

}  // namespace orvia::maps

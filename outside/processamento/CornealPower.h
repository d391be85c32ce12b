// Axial power along one meridian from its ring radii and the ring target's geometry.
#pragma once

#include "ExamTypes.h"
#include "PlacidoTarget.h"

namespace orvia::processing {

inline constexpr double kKeratometricConstant = 337.5;  // power (D) = 337.5 / radius (mm)

// The target edge whose reflection is traced edge j: the rim for edge 0, boundary j - 1 after
// (edge j is image ring j; the rim's edge gives only the central power of column 0).
struct TargetEdge {
    double x = 0.0;  // distance from the instrument axis, mm
    double z = 0.0;  // axial position, mm (negative: in front of the corneal apex)
};
TargetEdge EdgeOfRing(const maps::PlacidoTarget &target, int ring);

// Reconstructs the corneal profile of one meridian outwards from the apex and returns the
// axial power at rings 0..count. At each ring, height y = f x m mm, the surface normal
// bisects the direction to the camera (along the axis) and the direction to the target edge
// the ring reflects, which gives the slope dz/dy; the sag follows by integrating the slope
// from the apex (trapezoids, solved together with the slope at the ring, on which it acts
// only weakly). The axial radius is the distance from the point to the axis along the
// normal, y x sqrt(1 + slope^2) / slope, and the power 337.5 over it.
void MeridianAxialPower(const double *mRow, int count, double mmPerPixel, const maps::PlacidoTarget &target,
                        double *powerRow);

// MeridianAxialPower of every meridian k, rings 0..counts[k] (identical powers, found faster).
void AxialPowers(const MeridianGrid &m, const MeridianCounts &counts, double mmPerPixel,
                 const maps::PlacidoTarget &target, MeridianGrid &d);

}  // namespace orvia::processing

#include "CornealPower.h"

#include <cmath>

namespace orvia::processing {

namespace {

// Slope dz/dy of a surface point at height y and sag z that reflects the target edge into
// the camera: the tangent of half the angle phi between the axis and the direction (dz, dy) to
// the edge, tan(phi / 2) = dy / (|d| + dz), or (|d| - dz) / dy when dz < 0 (the form without
// cancellation): the same slope as tan(atan2(dy, dz) / 2) without its two transcendental calls.
double ReflectingSlope(double y, double z, const TargetEdge &edge) {
    const double dy = edge.x - y;
    const double dz = z - edge.z;
    const double length = std::sqrt(dy * dy + dz * dz);
    return dz >= 0 ? dy / (length + dz) : (length - dz) / dy;
}

}  // namespace

TargetEdge EdgeOfRing(const maps::PlacidoTarget &target, int ring) {
    if (ring == 0) return {target.rimX, target.rimZ};
    return {target.X[static_cast<std::size_t>(ring - 1)], target.Z[static_cast<std::size_t>(ring - 1)]};
}

void MeridianAxialPower(const double *mRow, int count, double mmPerPixel, const maps::PlacidoTarget &target,
                        double *powerRow) {
    double yPrevious = 0.0, zPrevious = 0.0, slopePrevious = 0.0;  // the apex
    for (int j = 0; j <= count; ++j) {
        const double y = mRow[j] * mmPerPixel;
        const TargetEdge edge = EdgeOfRing(target, j);
        const double step = y - yPrevious;
        double z = zPrevious + step * slopePrevious;
        double slope = ReflectingSlope(y, z, edge);
        for (int pass = 0; pass < 4; ++pass) {
            z = zPrevious + 0.5 * step * (slopePrevious + slope);
            slope = ReflectingSlope(y, z, edge);
        }
        const double axialRadius = slope > 0 && y > 0 ? y * std::sqrt(1.0 + slope * slope) / slope : 0.0;
        powerRow[j] = axialRadius > 0 ? kKeratometricConstant / axialRadius : 0.0;
        yPrevious = y;
        zPrevious = z;
        slopePrevious = slope;
    }
}

}  // namespace orvia::processing

#include "CornealPower.h"

#include <array>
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

namespace {

// The profile reconstructed so far along one meridian: the last ring's height, sag and slope.
struct ProfilePoint {
    double y = 0.0, z = 0.0, slope = 0.0;  // the apex
};

// Extends the profile to the ring at `radius` pixels that reflects `edge`; its axial power.
double NextRingPower(ProfilePoint &last, double radius, double mmPerPixel, const TargetEdge &edge) {
    const double y = radius * mmPerPixel;
    const double step = y - last.y;
    double z = last.z + step * last.slope;
    double slope = ReflectingSlope(y, z, edge);
    for (int pass = 0; pass < 4; ++pass) {
        z = last.z + 0.5 * step * (last.slope + slope);
        slope = ReflectingSlope(y, z, edge);
    }
    const double axialRadius = slope > 0 && y > 0 ? y * std::sqrt(1.0 + slope * slope) / slope : 0.0;
    last = {y, z, slope};
    return axialRadius > 0 ? kKeratometricConstant / axialRadius : 0.0;
}

}  // namespace

void MeridianAxialPower(const double *mRow, int count, double mmPerPixel, const maps::PlacidoTarget &target,
                        double *powerRow) {
    ProfilePoint last;
    for (int j = 0; j <= count; ++j) powerRow[j] = NextRingPower(last, mRow[j], mmPerPixel, EdgeOfRing(target, j));
}

void AxialPowers(const MeridianGrid &m, const MeridianCounts &counts, double mmPerPixel,
                 const maps::PlacidoTarget &target, MeridianGrid &d) {
    // Ring by ring across all the meridians: each meridian's steps are a chain of square roots
    // and divisions, and interleaving the independent chains lets the processor overlap them.
    std::array<ProfilePoint, kMeridians> last{};
    for (int j = 0; j < kRings; ++j) {
        const TargetEdge edge = EdgeOfRing(target, j);
        for (std::size_t k = 0; k < static_cast<std::size_t>(kMeridians); ++k)
            if (j <= counts[k]) d[k][j] = NextRingPower(last[k], m[k][j], mmPerPixel, edge);
    }
}

}  // namespace orvia::processing

#include "RingReflection.h"

#include "PlacidoTarget.h"

#include <algorithm>
#include <cmath>

namespace orvia::instrument {

RingTracer::RingTracer(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, bool quick)
    : cornea_(cornea), offset_(offset), mmPerPixel_(camera.mmPerPixel), z0_(camera.z0), quick_(quick) {
    const maps::PlacidoTarget target = maps::BuildPlacidoTarget(camera.z0);
    // The cone through the target's own rim and boundaries (its half-angle as the target computes it).
    const double tangent = (target.X.back() - target.rimX) / (target.Z.back() - target.rimZ);
    tan2_ = tangent * tangent;
    rimX_ = target.rimX;
    boundaryX_ = target.X;
    // The fade starts 10 mm along the cone beyond the last boundary and ends 40 mm further.
    const double sine = target.X.back() / std::hypot(target.X.back(), target.Z.back() - camera.z0);
    fadeFrom_ = target.X.back() + 10.0 * sine;
    fadeTo_ = fadeFrom_ + 40.0 * sine;
}

Sight RingTracer::At(double u, double v) const {
    // Instrument coordinates of the ray, and the eye's own (apex at the origin).
    const double px = (u - kAxisColumn) * mmPerPixel_;
    const double py = (v - kAxisRow) * mmPerPixel_;
    const double x = px - offset_.x, y = py - offset_.y;
    if (x * x + y * y > kLimbusRadiusMm * kLimbusRadiusMm) return {};
    const double sag = cornea_.Sag(x, y);
    double nx = 0.0, ny = 0.0, nz = 0.0;
    cornea_.Normal(x, y, nx, ny, nz);
    if (!std::isfinite(sag) || !std::isfinite(nx) || !std::isfinite(ny)) return {};

    // Reflection of the incoming direction (0, 0, 1): r = d - 2 (d.n) n.
    const double rx = -2.0 * nz * nx, ry = -2.0 * nz * ny, rz = 1.0 - 2.0 * nz * nz;
    // Cone: px^2 + py^2 = tan^2 (z - z0)^2 with z >= z0; the point (px, py, pz) lies inside it.
    const double pz = offset_.focus + sag - z0_;
    const double a = rx * rx + ry * ry - tan2_ * rz * rz;
    const double b = 2.0 * (px * rx + py * ry - tan2_ * pz * rz);
    const double c = px * px + py * py - tan2_ * pz * pz;
    double roots[2] = {-1.0, -1.0};
    if (std::abs(a) < 1e-12) {
        if (b != 0.0) roots[0] = -c / b;
    } else {
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant >= 0.0) {
            // The cancellation-free pair of roots.
            const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
            roots[0] = q / a;
            roots[1] = q != 0.0 ? c / q : -1.0;
        }
    }
    double t = -1.0;
    for (const double root : roots)
        if (root > 0.0 && pz + root * rz >= 0.0 && (t < 0.0 || root < t)) t = root;
    // A ray that never meets the cone's nappe would have to run out past its wide end.
    if (t < 0.0) return {kLastBand, fadeTo_};
    const double hx = px + t * rx, hy = py + t * ry;
    return OnCone(quick_ ? std::sqrt(hx * hx + hy * hy) : std::hypot(hx, hy));
}

}  // namespace orvia::instrument

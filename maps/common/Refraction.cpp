/*
 * Traces a ray through each rebuilt ring point. The axial radius derived from the ring's power
 * gives the incidence angle, and the corneal index gives the refracted angle. From these come the
 * axial focus, its power and the ray's height at the retina plane. Ring 0 of every meridian
 * receives the mean ring-1 power.
 */
#include "Refraction.h"

#include <cmath>

namespace orvia::maps {

bool TraceRay(double y, double z, double R, RayAtRing &ray) {
    if (!(R > 0) || !std::isfinite(R) || !(y > 0)) return false;
    const double ratio = y / R;
    // A ring higher than its radius has no incidence angle, since asin needs a ratio of 1 or less.
    if (!(ratio <= 1.0)) return false;
    // The incidence angle from the supplement and back, in the ray tracing's value of pi.
    ray.alpha = std::acos(-std::cos(kTargetPi - std::asin(ratio)));
    ray.beta = std::asin(std::sin(ray.alpha) / kCornealIndex);
    const double t = std::tan(ray.beta - ray.alpha);
    if (t == 0 || !std::isfinite(t)) return false;
    // Where the refracted ray, with slope t, reaches the axis (height 0).
    ray.focus = z - y / t;
    if (ray.focus == 0 || !std::isfinite(ray.focus)) return false;
    ray.power = kFocalPowerConstant / ray.focus;
    if (ray.power == 0 || !std::isfinite(ray.power)) return false;
    ray.retina = t * (kRetinaPlaneMm - z) + y;
    return std::isfinite(ray.retina);
}

RefractionTrace TraceRefraction(const CornealProfile &profile, const MeridianGrid &d) {
    RefractionTrace trace;
    double ringOneSum = 0.0;
    int ringOnes = 0;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        int last = 0;
        // Stops at the first ring that fails; rings after it are left as the trace's defaults.
        for (int j = 1; j <= profile.counts[k]; ++j) {
            const double power = d[k][j];
            RayAtRing ray;
            if (!(power > 0) || !TraceRay(profile.y[k][j], profile.z[k][j], kAxialRadiusConstant / power, ray)) break;
            trace.alpha[k][j] = ray.alpha;
            trace.beta[k][j] = ray.beta;
            trace.focus[k][j] = ray.focus;
            trace.power[k][j] = ray.power;
            trace.retina[k][j] = ray.retina;
            last = j;
        }
        trace.counts[k] = last;
        if (last >= 1) {
            ringOneSum += trace.power[k][1];
            ++ringOnes;
        }
    }
    // Only meridians with a traced ring 1 count; if none has one, the centre is 0.
    const double centre = ringOnes > 0 ? ringOneSum / ringOnes : 0.0;
    for (std::size_t k = 0; k < kMeridians; ++k) trace.power[k][0] = centre;
    return trace;
}

}  // namespace orvia::maps

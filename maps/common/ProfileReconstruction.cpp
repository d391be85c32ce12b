#include "ProfileReconstruction.h"

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

// Rebuilds one meridian into row `k`; returns the last ring rebuilt.
int ReconstructMeridian(const PlacidoTarget &target, const double *m, int count, double f, CornealProfile &p,
                        std::size_t k) {
    auto &y = p.y[k];
    auto &z = p.z[k];
    auto &slope = p.slope[k];
    auto &curv = p.curv[k];
    auto &dcurv = p.dcurv[k];
    if (count < 1) return 0;

    // Ring 1: the normal's slope is half the direction to boundary 0 (small angle), refined
    // with the sag it implies on the circle through the vertex.
    y[1] = f * m[1];
    if (!(y[1] > 0) || !std::isfinite(y[1])) return 0;
    const double x0 = target.X[0];
    const double z0 = std::fabs(target.Z[0]);
    double z1 = 0.0, s1 = 0.0, c1 = 0.0;
    for (int pass = 0; pass < kArcStepStartPasses; ++pass) {
        s1 = (x0 - y[1]) / (2.0 * (z0 + z1));
        c1 = s1 / y[1];
        z1 = y[1] * y[1] * c1 / 2.0;
    }
    if (!std::isfinite(z1) || !std::isfinite(s1)) return 0;
    z[1] = z1;
    slope[1] = s1;
    curv[1] = c1;
    dcurv[1] = 0.0;

    int last = 1;
    for (int j = 2; j <= count; ++j) {
        const double yj = f * m[j];
        double d = yj - y[j - 1];
        if (!(d > 0)) d = 1.0;  // a ring whose height does not grow
        const double zj = z[j - 1] + slope[j - 1] * d + 0.5 * curv[j - 1] * d * d + dcurv[j - 1] * d * d * d / 6.0;
        const double phi = std::atan((target.X[j - 1] - yj) / (std::fabs(target.Z[j - 1]) + zj));
        const double sj = std::tan(phi / 2.0);
        const double cj = (sj - slope[j - 1]) / d;
        const double dj = (cj - curv[j - 1]) / d;
        if (!std::isfinite(yj) || !std::isfinite(zj) || !std::isfinite(sj) || !std::isfinite(cj) || !std::isfinite(dj))
            break;
        y[j] = yj;
        z[j] = zj;
        slope[j] = sj;
        curv[j] = cj;
        dcurv[j] = dj;
        last = j;
    }
    return last;
}

}  // namespace

CornealProfile ReconstructProfile(const PlacidoTarget &target, const MeridianGrid &m, const MeridianCounts &counts,
                                  double mmPerPixel) {
    CornealProfile profile;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const int count = std::clamp<int>(counts[k], 0, kRings - 1);
        const int last = ReconstructMeridian(target, m[k], count, mmPerPixel, profile, k);
        profile.counts[k] = last;
        // A meridian that stopped early keeps nothing past its last ring.
        for (int j = last + 1; j < kRings; ++j) {
            profile.y[k][j] = profile.z[k][j] = profile.slope[k][j] = profile.curv[k][j] = profile.dcurv[k][j] = 0.0;
        }
    }
    return profile;
}

}  // namespace orvia::maps

/*
 * Derives the reference sphere's radius from the mean axial power, or takes the operator's, and
 * measures the rebuilt cornea's height above that sphere ring by ring.
 */
#include "ElevationRings.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace orvia::maps {

double MeanAxialRadius(const MeridianGrid &d, const MeridianCounts &counts) {
    double sum = 0.0;
    long n = 0;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const int count = std::clamp<int>(counts[k], 0, kRings - 1);
        for (int j = 1; j <= count; ++j) {
            // Zero, negative, NaN and infinite powers are left out of the mean.
            if (!(d[k][j] > 0) || !std::isfinite(d[k][j])) continue;
            sum += d[k][j];
            ++n;
        }
    }
    if (n == 0) return 0.0;
    // 0.3375 / mean × 1000 equals 337.5 / mean; for example, a mean of 43.5 D gives 7.7586, which
    // rounds to 7.76 mm.
    return RoundTwoDecimals(0.3375 / (sum / n) * 1000.0);
}

ElevationRingData ElevationOfRings(const CornealProfile &profile, const MeridianGrid &d, const MeridianCounts &counts,
                                   std::optional<double> personalRadius) {
    ElevationRingData data;
    const double R = personalRadius ? RoundTwoDecimals(*personalRadius) : MeanAxialRadius(d, counts);
    // A NaN or non-positive radius becomes 0, so the ring loop below keeps no ring and every count
    // is 0.
    data.referenceRadius = std::isfinite(R) && R > 0 ? R : 0.0;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        int last = 0;
        for (int j = 1; j <= profile.counts[k] && data.referenceRadius > 0; ++j) {
            const double y = profile.y[k][j];
            // From y = R on, the square root would take a negative value, so the meridian stops at
            // the ring before.
            if (!(y < data.referenceRadius)) break;  // beyond the sphere's equator: no sag
            // Sag in mm, which the lines below turn into µm.
            const double zs = data.referenceRadius - std::sqrt(data.referenceRadius * data.referenceRadius - y * y);
            const double zc = profile.z[k][j];
            data.y[k][j] = y;
            data.cornea[k][j] = zc * 1000.0;
            data.sphere[k][j] = zs * 1000.0;
            data.elevation[k][j] = (zc - zs) * 1000.0;
            last = j;
        }
        data.counts[k] = last;
    }
    return data;
}

}  // namespace orvia::maps

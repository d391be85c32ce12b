#include "Tangential.h"

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

double Converted(double power, double r, double f) {
    // Same value, without dividing by a zero radius or by one that is not finite (ring 0's mean
    // radius takes every meridian's ring 1, counted or not, so a huge uncounted value reaches it).
    if (r == 0 || !std::isfinite(r)) return power * (1 - f);
    const double h = r * f * power / (kKeratometricIndex - 1);
    return power + (1 - kKeratometricIndex) * h / r;
}

}  // namespace

void ConvertToTangential(MeridianGrid &d, const MeridianGrid &m, const MeridianCounts &counts, double f) {
    double sum = 0.0;
    for (int k = 0; k < kMeridians; ++k) sum += m[static_cast<std::size_t>(k)][1];
    const double meanRingOne = sum / kMeridians;

    for (int k = 0; k < kMeridians; ++k) {
        const int count = std::clamp<int>(counts[static_cast<std::size_t>(k)], 0, kRings - 1);
        double *row = d[static_cast<std::size_t>(k)];
        row[0] = Converted(row[0], meanRingOne, f);
        for (int j = 1; j <= count; ++j) row[j] = Converted(row[j], m[static_cast<std::size_t>(k)][j], f);
        for (int j = count + 1; j < kRings; ++j) row[j] = 0.0;
    }
}

}  // namespace orvia::maps

#include "Tangential.h"

#include <algorithm>

namespace orvia::maps {

namespace {

double Converted(double power, double r, double f) {
    if (r == 0) return power * (1 - f);  // same value, without dividing by a zero radius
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

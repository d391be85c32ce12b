#include "Instantaneous.h"

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

inline constexpr double kPowerConstant = 337.5;  // curvature (1/mm) to dioptres

// The derivative at x of the polynomial through the n points (xs[i], ss[i]) (Lagrange form);
// NaN when two of the abscissae coincide.
double PolynomialSlope(const double *xs, const double *ss, int n, double x) {
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        double denominator = 1.0;
        for (int m = 0; m < n; ++m)
            if (m != i) denominator *= xs[i] - xs[m];
        if (denominator == 0) return NAN;
        // d/dx of prod_{m != i} (x - xs[m]).
        double numerator = 0.0;
        for (int l = 0; l < n; ++l) {
            if (l == i) continue;
            double term = 1.0;
            for (int m = 0; m < n; ++m)
                if (m != i && m != l) term *= x - xs[m];
            numerator += term;
        }
        total += ss[i] * numerator / denominator;
    }
    return total;
}

}  // namespace

InstantaneousRings InstantaneousPowers(const CornealProfile &profile, const PlacidoTarget &target, const MeridianGrid &d) {
    InstantaneousRings rings;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const int count = profile.counts[k];
        rings.power[k][0] = d[k][0];
        // Heights and reflection slopes, the apex (0, 0) first.
        std::array<double, kRings> y{}, s{};
        for (int j = 1; j <= count; ++j) {
            const std::size_t i = static_cast<std::size_t>(j);
            y[i] = profile.y[k][i];
            const double phi = std::atan((target.X[i - 1] - y[i]) / (std::fabs(target.Z[i - 1]) + profile.z[k][i]));
            s[i] = std::tan(phi / 2.0);
        }
        int last = 0;
        for (int j = 1; j <= count; ++j) {
            const std::size_t i = static_cast<std::size_t>(j);
            // Centred on the ring where it has a neighbour outside; at the last ring one more
            // point inwards keeps the one-sided derivative as close.
            const int first = j < count ? j - 1 : std::max(0, j - 3);
            const int to = j < count ? j + 1 : j;
            const double curvature = PolynomialSlope(&y[static_cast<std::size_t>(first)], &s[static_cast<std::size_t>(first)],
                                                     to - first + 1, y[i]);
            const double power = kPowerConstant * curvature / std::pow(1.0 + s[i] * s[i], 1.5);
            if (!std::isfinite(power) || !(power > 0)) break;
            rings.power[k][i] = power;
            last = j;
        }
        rings.counts[k] = last;
    }
    return rings;
}

}  // namespace orvia::maps

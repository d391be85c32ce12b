#include "Instantaneous.h"

#include "LeastSquares.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvia::maps {

namespace {

inline constexpr double kPowerConstant = 337.5;  // curvature (1/mm) to dioptres
// The slopes fitted around a ring: the ring and five either side along its meridian, on the
// meridian and two either side of it (5 degrees: a cone's steep area is over a millimetre
// across even at the last ring). The measured ring edges scatter by a fraction of a pixel,
// which a derivative of neighbouring rings alone would turn into several tenths of a dioptre;
// with four rings either side a measured conicoid still read up to 0.16 D off at single rings,
// with five 0.12 D, and a cone's peak is kept (the cubic follows it).
inline constexpr int kRingsEitherSide = 5;
inline constexpr int kMeridiansEitherSide = 2;

// Heights and reflection slopes of one meridian, the apex (0, 0) in the middle: index i of
// -15..16 is ring i, and a negative i ring -i of the opposite meridian, which continues this
// one through the apex (height -y, slope -s along this meridian's direction).
struct Meridian {
    std::array<double, 2 * kRings> y{}, s{};
    int inner = 0;  // the innermost index held (-count of the opposite meridian, at most 15)
    int outer = 0;  // the outermost: the meridian's count
    std::size_t at(int i) const { return static_cast<std::size_t>(i + kRings - 1); }
};

}  // namespace

InstantaneousRings InstantaneousPowers(const CornealProfile &profile, const PlacidoTarget &target, const MeridianGrid &d) {
    // The slope at a rebuilt ring point: the normal bisects the directions to the camera and to
    // the target ring.
    std::array<std::array<double, kRings>, kMeridians> slope{};
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (int j = 1; j <= profile.counts[k]; ++j) {
            const std::size_t i = static_cast<std::size_t>(j);
            const double phi = std::atan((target.X[i - 1] - profile.y[k][i]) / (std::fabs(target.Z[i - 1]) + profile.z[k][i]));
            slope[k][i] = std::tan(phi / 2.0);
        }
    const auto meridians = std::make_unique<std::array<Meridian, kMeridians>>();
    for (std::size_t k = 0; k < kMeridians; ++k) {
        Meridian &m = (*meridians)[k];
        const std::size_t opposite = (k + kMeridians / 2) % kMeridians;
        m.outer = profile.counts[k];
        m.inner = -std::min(profile.counts[opposite], kRings - 2);
        for (int j = 1; j <= m.outer; ++j) {
            m.y[m.at(j)] = profile.y[k][static_cast<std::size_t>(j)];
            m.s[m.at(j)] = slope[k][static_cast<std::size_t>(j)];
        }
        for (int j = 1; j <= -m.inner; ++j) {
            m.y[m.at(-j)] = -profile.y[opposite][static_cast<std::size_t>(j)];
            m.s[m.at(-j)] = -slope[opposite][static_cast<std::size_t>(j)];
        }
    }

    InstantaneousRings rings;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const Meridian &m = (*meridians)[k];
        rings.power[k][0] = d[k][0];
        int last = 0;
        // The last ring has no ring outside it: its curvature would be an extrapolation, several
        // tenths of a dioptre off on measured rings, so the meridian ends at the ring before it.
        for (int j = 1; j < m.outer; ++j) {
            // The window of rings, shifted inwards at the meridian's end.
            const int to = std::min(m.outer, j + kRingsEitherSide);
            const int from = std::max(m.inner, to - 2 * kRingsEitherSide);
            const double y0 = m.y[m.at(j)];
            // g = (y / s)^2, fitted as g = c0 + c1 u + c2 u^2 + c3 u^3 in u = y - y0: on a
            // conicoid g = R^2 - (1 + Q) y^2 exactly, so the fit follows any conicoid without
            // bias and leaves the smoothing to act on the measurement alone.
            LeastSquares<4> fit;
            for (int dk = -kMeridiansEitherSide; dk <= kMeridiansEitherSide; ++dk) {
                const Meridian &n = (*meridians)[(k + kMeridians + static_cast<std::size_t>(dk + kMeridians)) % kMeridians];
                for (int i = std::max(from, n.inner); i <= std::min(to, n.outer); ++i) {
                    if (i == 0) continue;  // the apex: y / s has no value there
                    const double u = n.y[n.at(i)] - y0;
                    const double ratio = n.y[n.at(i)] / n.s[n.at(i)];
                    fit.Add({1.0, u, u * u, u * u * u}, ratio * ratio);
                }
            }
            std::array<double, 4> c{};
            if (!fit.Solve(c) || !(c[0] > 0)) break;
            // s = y / sqrt(g), ds/dy = (2 g - y g') / (2 g^(3/2)).
            const double s0 = y0 / std::sqrt(c[0]);
            const double ds = (2 * c[0] - y0 * c[1]) / (2 * c[0] * std::sqrt(c[0]));
            const double power = kPowerConstant * ds / std::pow(1.0 + s0 * s0, 1.5);
            if (!std::isfinite(power) || !(power > 0)) break;
            rings.power[k][static_cast<std::size_t>(j)] = power;
            last = j;
        }
        rings.counts[k] = last;
    }
    return rings;
}

}  // namespace orvia::maps

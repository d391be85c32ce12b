#include "RingRefinement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <array>
#include <vector>

namespace orvia::processing {

void CorrectBlurShift(RingEdges &rings, double sigma) {
    const double variance = sigma * sigma;
    for (int k = 0; k < kMeridianCount; ++k)
        for (int j = 0; j <= rings.count[static_cast<std::size_t>(k)]; ++j) {
            double &r = rings.radius[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
            if (r > 0) r += variance / (2.0 * r);
        }
}

namespace {

// cos a, sin a, cos 2a, sin 2a of meridian k at k degrees, for k = 0..359: computed once, they
// save four trigonometric calls per meridian in every fit and every evaluation of a fit.
const std::array<std::array<double, 4>, kMeridianCount> &LowOrderBasis() {
    static const auto table = [] {
        std::array<std::array<double, 4>, kMeridianCount> t{};
        for (int k = 0; k < kMeridianCount; ++k) {
            const double a = k * std::numbers::pi / 180.0;
            t[static_cast<std::size_t>(k)] = {std::cos(a), std::sin(a), std::cos(2 * a), std::sin(2 * a)};
        }
        return t;
    }();
    return table;
}

// Mean, decentration (cos, sin of the angle) and astigmatism (cos, sin of twice the angle) of
// one ring's radii over the meridians where it is valid, by least squares; the coefficients
// in that order, or nothing when the meridians do not determine them.
std::optional<std::array<double, 5>> LowOrderFit(const RingEdges &rings, int j) {
    std::array<std::array<double, 6>, 5> system{};  // normal equations, right-hand side last
    int seen = 0;
    for (int k = 0; k < kMeridianCount; ++k) {
        if (rings.count[static_cast<std::size_t>(k)] < j) continue;
        const auto &trig = LowOrderBasis()[static_cast<std::size_t>(k)];
        const std::array<double, 5> basis = {1.0, trig[0], trig[1], trig[2], trig[3]};
        const double r = rings.radius[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
        for (std::size_t row = 0; row < 5; ++row) {
            for (std::size_t col = 0; col < 5; ++col) system[row][col] += basis[row] * basis[col];
            system[row][5] += basis[row] * r;
        }
        ++seen;
    }
    if (seen < 10) return std::nullopt;
    // Gaussian elimination with partial pivoting.
    for (std::size_t col = 0; col < 5; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < 5; ++row)
            if (std::fabs(system[row][col]) > std::fabs(system[pivot][col])) pivot = row;
        if (std::fabs(system[pivot][col]) < 1e-9) return std::nullopt;
        std::swap(system[col], system[pivot]);
        for (std::size_t row = 0; row < 5; ++row) {
            if (row == col) continue;
            const double factor = system[row][col] / system[col][col];
            for (std::size_t c = col; c < 6; ++c) system[row][c] -= factor * system[col][c];
        }
    }
    std::array<double, 5> coefficients{};
    for (std::size_t i = 0; i < 5; ++i) coefficients[i] = system[i][5] / system[i][i];
    return coefficients;
}

double LowOrderValue(const std::array<double, 5> &c, int k) {
    const auto &trig = LowOrderBasis()[static_cast<std::size_t>(k)];
    return c[0] + c[1] * trig[0] + c[2] * trig[1] + c[3] * trig[2] + c[4] * trig[3];
}

}  // namespace

void SmoothAcrossMeridians(RingEdges &rings, double degrees, double minimumArc) {
    // The radii before smoothing (the kept intensity samples are not needed, nor copied).
    RingEdges original;
    original.radius = rings.radius;
    original.count = rings.count;
    for (int j = 0; j < kRingCount; ++j) {
        // The ring's mean radius sets how many degrees the minimum arc spans on it.
        double sum = 0.0;
        int seen = 0;
        for (int k = 0; k < kMeridianCount; ++k)
            if (original.count[static_cast<std::size_t>(k)] >= j) {
                sum += original.radius[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
                ++seen;
            }
        if (seen == 0 || sum <= 0) continue;
        const double arcDegrees = minimumArc / (sum / seen) * 180.0 / std::numbers::pi;
        const double width = std::max(degrees, arcDegrees);
        // A wider average would flatten the ring's astigmatism and decentration: those are
        // taken out first and put back after, so only the scatter is averaged.
        std::optional<std::array<double, 5>> kept;
        if (arcDegrees > degrees) kept = LowOrderFit(original, j);
        // The shape and the residual of every meridian, once: the average reads each residual
        // for every meridian within its reach.
        std::array<double, kMeridianCount> shape{}, residual{};
        for (int k = 0; k < kMeridianCount; ++k) {
            const std::size_t row = static_cast<std::size_t>(k);
            const double r = original.radius[row][static_cast<std::size_t>(j)];
            shape[row] = kept ? LowOrderValue(*kept, k) : 0.0;
            residual[row] = kept ? r - shape[row] : r;
        }
        const int reach = static_cast<int>(std::ceil(3 * width));
        std::vector<double> weights(static_cast<std::size_t>(reach) + 1);
        for (int i = 0; i <= reach; ++i) weights[static_cast<std::size_t>(i)] = std::exp(-0.5 * i * i / (width * width));
        // The residuals and whether the ring is valid (1 or 0) round the circle, repeated `reach`
        // meridians beyond each end: neighbour k + i is entry k + reach + i without wrapping.
        const std::size_t span = static_cast<std::size_t>(kMeridianCount + 2 * reach);
        std::vector<double> around(span), valid(span);
        for (std::size_t e = 0; e < span; ++e) {
            const std::size_t other = static_cast<std::size_t>(
                ((static_cast<int>(e) - reach) % kMeridianCount + kMeridianCount) % kMeridianCount);
            around[e] = residual[other];
            valid[e] = original.count[other] >= j ? 1.0 : 0.0;
        }
        // Every meridian sums its neighbours from -reach to reach, all meridians side by side so
        // that the independent sums overlap and the compiler vectorises across meridians. An
        // invalid neighbour adds a zero weight and a zero term, which leave both sums as they were.
        std::array<double, kMeridianCount> total{}, weightSum{};
        for (int i = -reach; i <= reach; ++i) {
            const double w = weights[static_cast<std::size_t>(std::abs(i))];
            const double *value = around.data() + reach + i;
            const double *ok = valid.data() + reach + i;
            for (std::size_t k = 0; k < static_cast<std::size_t>(kMeridianCount); ++k) {
                const double weight = w * ok[k];
                total[k] += weight * value[k];
                weightSum[k] += weight;
            }
        }
        for (int k = 0; k < kMeridianCount; ++k) {
            const std::size_t row = static_cast<std::size_t>(k);
            if (original.count[row] < j) continue;
            rings.radius[row][static_cast<std::size_t>(j)] = total[row] / weightSum[row] + (kept ? shape[row] : 0.0);
        }
    }
}

}  // namespace orvia::processing

// Linear least squares with a few unknowns, for the fits of the indices and of the
// instantaneous curvature: the normal equations gathered point by point, solved by elimination
// with partial pivoting.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace orvia::maps {

// Solve() is false when the equations are singular (the points do not fix the unknowns).
template <std::size_t N>
class LeastSquares {
public:
    void Add(const std::array<double, N> &row, double value) {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = 0; j < N; ++j) a_[i][j] += row[i] * row[j];
            b_[i] += row[i] * value;
        }
        valueSquares_ += value * value;
        ++count_;
    }
    bool Solve(std::array<double, N> &x) const {
        auto a = a_;
        auto b = b_;
        double scale = 0.0;
        for (std::size_t i = 0; i < N; ++i) scale = std::max(scale, std::fabs(a[i][i]));
        if (!(scale > 0)) return false;
        for (std::size_t col = 0; col < N; ++col) {
            std::size_t pivot = col;
            for (std::size_t r = col + 1; r < N; ++r)
                if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
            if (std::fabs(a[pivot][col]) <= 1e-12 * scale) return false;
            std::swap(a[pivot], a[col]);
            std::swap(b[pivot], b[col]);
            for (std::size_t r = col + 1; r < N; ++r) {
                const double factor = a[r][col] / a[col][col];
                for (std::size_t c = col; c < N; ++c) a[r][c] -= factor * a[col][c];
                b[r] -= factor * b[col];
            }
        }
        for (std::size_t i = N; i-- > 0;) {
            double sum = b[i];
            for (std::size_t j = i + 1; j < N; ++j) sum -= a[i][j] * x[j];
            x[i] = sum / a[i][i];
        }
        for (double v : x)
            if (!std::isfinite(v)) return false;
        return true;
    }
    // The residual sum of squares at the solution x.
    double Residual(const std::array<double, N> &x) const {
        double fitted = 0.0;
        for (std::size_t i = 0; i < N; ++i) fitted += x[i] * b_[i];
        return std::max(0.0, valueSquares_ - fitted);
    }
    int count() const { return count_; }

private:
    std::array<std::array<double, N>, N> a_{};
    std::array<double, N> b_{};
    double valueSquares_ = 0.0;
    int count_ = 0;
};

}  // namespace orvia::maps

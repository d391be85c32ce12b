#include "Interpolation.h"

#include "Rounding.h"
#include "VectorState.h"

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {
constexpr double kNaturalEnd = 0.99e30;
}

CubicSpline::CubicSpline(std::vector<double> x, std::vector<double> y, double yp1, double ypn)
    : x_(std::move(x)), y_(std::move(y)), y2_(x_.size(), 0.0) {
    const std::size_t n = x_.size();
    for (std::size_t i = 1; i < n; ++i) increasing_ = increasing_ && x_[i] > x_[i - 1];
    if (n < 2) return;
    std::vector<double> u(n, 0.0);
    // Tridiagonal decomposition, first row from the start condition.
    if (yp1 >= kNaturalEnd) {
        y2_[0] = u[0] = 0.0;
    } else {
        y2_[0] = -0.5;
        u[0] = (3.0 / (x_[1] - x_[0])) * ((y_[1] - y_[0]) / (x_[1] - x_[0]) - yp1);
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double sig = (x_[i] - x_[i - 1]) / (x_[i + 1] - x_[i - 1]);
        const double p = sig * y2_[i - 1] + 2.0;
        y2_[i] = (sig - 1.0) / p;
        u[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]) - (y_[i] - y_[i - 1]) / (x_[i] - x_[i - 1]);
        u[i] = (6.0 * u[i] / (x_[i + 1] - x_[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0.0;
    double un = 0.0;
    if (ypn < kNaturalEnd) {
        qn = 0.5;
        un = (3.0 / (x_[n - 1] - x_[n - 2])) * (ypn - (y_[n - 1] - y_[n - 2]) / (x_[n - 1] - x_[n - 2]));
    }
    y2_[n - 1] = (un - qn * u[n - 2]) / (qn * y2_[n - 2] + 1.0);
    for (std::size_t k = n - 1; k-- > 0;) y2_[k] = y2_[k] * y2_[k + 1] + u[k];
}

double CubicSpline::operator()(double t) const {
    std::size_t klo = 0;
    std::size_t khi = x_.size() - 1;
    while (khi - klo > 1) {
        const std::size_t k = (khi + klo) / 2;
        if (x_[k] > t) khi = k; else klo = k;
    }
    return Cubic(klo, khi, t);
}

double CubicSpline::AtRising(double t, std::size_t &interval) const {
    if (!increasing_ || x_.size() < 2) return (*this)(t);
    // Bisection ends on the interval with x[lo] <= t < x[lo + 1], clamped to the first and
    // last intervals; with strictly increasing abscissae walking forward finds the same one.
    std::size_t klo = std::min(interval, x_.size() - 2);
    while (klo + 2 < x_.size() && x_[klo + 1] <= t) ++klo;
    interval = klo;
    return Cubic(klo, klo + 1, t);
}

double CubicSpline::Cubic(std::size_t klo, std::size_t khi, double t) const {
    const double h = x_[khi] - x_[klo];
    if (h == 0.0) throw InterpolationError();
    const double a = (x_[khi] - t) / h;
    const double b = (t - x_[klo]) / h;
    return a * y_[klo] + b * y_[khi] + ((a * a * a - a) * y2_[klo] + (b * b * b - b) * y2_[khi]) * (h * h) / 6.0;
}

void InterpolateMeridians(const MeridianGrid &d, const MeridianGrid &m, const MeridianCounts &counts, double step,
                          PolarPowerGrid &grid) {
    ClearUpperVectorState();
    for (int k = 0; k < kMeridians; ++k) {
        const int c = std::clamp<int>(counts[static_cast<std::size_t>(k)], 0, kRings - 1);
        if (c < 2) continue;
        const double *x = m[static_cast<std::size_t>(k)];
        const double *y = d[static_cast<std::size_t>(k)];
        const double yp1 = (y[1] - y[0]) / (x[1] - x[0]);
        const double ypn = (y[c - 1] - y[c - 2]) / (x[c - 1] - x[c - 2]);
        // Ring c bounds the samples but takes no part in the spline.
        const CubicSpline spline(std::vector<double>(x, x + c), std::vector<double>(y, y + c), yp1, ypn);
        const int meridian = k + 1;
        std::size_t interval = 0;
        // The samples run from the first ring's radius to the last one's, but only over the
        // grid: radius t rounds to a sample up to kPolarRadii - 0.5, and a first radius below
        // the grid starts at the grid's first step, so that no radius in a file, however
        // far, holds the loop (and a step too small to move t cannot occur).
        double t = x[0];
        if (t < -0.5) t += std::ceil((-0.5 - t) / step) * step;
        for (; t < x[c] && t <= kPolarRadii - 0.5; t += step) {
            const long r = RoundHalfEven(t);
            if (r < 0 || r >= kPolarRadii) continue;
            const double power = RoundTwoDecimals(spline.AtRising(t, interval));
            // A spline through coinciding rings has no finite values: no sample there.
            grid.SetPower(meridian, static_cast<int>(r), std::isfinite(power) ? power : 0.0);
        }
    }
}

}  // namespace orvia::maps

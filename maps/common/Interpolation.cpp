#include "Interpolation.h"

#include "Rounding.h"
#include "VectorState.h"

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

constexpr double kNaturalEnd = 0.99e30;

// The second derivatives of the spline through n points (n >= 2) into y2, with u as scratch:
// tridiagonal decomposition, the first row from the start condition, back substitution.
void SplineSecondDerivatives(const double *x, const double *y, std::size_t n, double yp1, double ypn, double *y2,
                             double *u) {
    if (yp1 >= kNaturalEnd) {
        y2[0] = u[0] = 0.0;
    } else {
        y2[0] = -0.5;
        u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0.0;
    double un = 0.0;
    if (ypn < kNaturalEnd) {
        qn = 0.5;
        un = (3.0 / (x[n - 1] - x[n - 2])) * (ypn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
}

// The cubic of one interval, its ends, values and curvatures held so that the samples of
// the interval read nothing else.
class SplinePiece {
public:
    SplinePiece(const double *x, const double *y, const double *y2, std::size_t klo, std::size_t khi)
        : xlo_(x[klo]), xhi_(x[khi]), values_{y[klo], y[khi]}, curvatures_{y2[klo], y2[khi]}, h_(xhi_ - xlo_),
          hh_(h_ * h_) {
        if (h_ == 0.0) throw InterpolationError();
    }

    double operator()(double t) const {
        // The two weights a and b in one two-lane division, then both ends' terms two lanes at a
        // time (each lane rounds as the scalar operation would): the value is
        // a y_lo + b y_hi + ((a^3 - a) y2_lo + (b^3 - b) y2_hi) h^2 / 6.
        const Pair weights = Pair{xhi_ - t, t - xlo_} / Pair{h_, h_};
        const Pair line = weights * values_;
        const Pair bend = (weights * weights * weights - weights) * curvatures_;
        return line[0] + line[1] + (bend[0] + bend[1]) * hh_ / 6.0;
    }

private:
    using Pair = double __attribute__((vector_size(16)));
    double xlo_, xhi_;
    Pair values_, curvatures_;  // at the low and the high end
    double h_, hh_;
};

// The cubic of the interval klo..khi at t.
inline double SplineCubic(const double *x, const double *y, const double *y2, std::size_t klo, std::size_t khi,
                          double t) {
    return SplinePiece(x, y, y2, klo, khi)(t);
}

// The interval klo..klo + 1 holding t by bisection over n >= 2 abscissae (the first or the last
// one for a t beyond the ends).
inline std::size_t BisectedInterval(const double *x, std::size_t n, double t) {
    std::size_t klo = 0;
    std::size_t khi = n - 1;
    while (khi - klo > 1) {
        const std::size_t k = (khi + klo) / 2;
        if (x[k] > t) khi = k; else klo = k;
    }
    return klo;
}

// The same for strictly increasing abscissae and a t not below the one that gave `klo`:
// bisection ends on the interval with x[klo] <= t < x[klo + 1], clamped to the first and last
// intervals, and walking forward from the previous one finds the same.
inline std::size_t WalkedInterval(const double *x, std::size_t n, std::size_t klo, double t) {
    while (klo + 2 < n && x[klo + 1] <= t) ++klo;
    return klo;
}

}  // namespace

CubicSpline::CubicSpline(std::vector<double> x, std::vector<double> y, double yp1, double ypn)
    : x_(std::move(x)), y_(std::move(y)), y2_(x_.size(), 0.0) {
    const std::size_t n = x_.size();
    for (std::size_t i = 1; i < n; ++i) increasing_ = increasing_ && x_[i] > x_[i - 1];
    if (n < 2) return;
    std::vector<double> u(n, 0.0);
    SplineSecondDerivatives(x_.data(), y_.data(), n, yp1, ypn, y2_.data(), u.data());
}

double CubicSpline::operator()(double t) const {
    if (x_.size() < 2) return Cubic(0, x_.size() - 1, t);  // no interval: InterpolationError
    const std::size_t klo = BisectedInterval(x_.data(), x_.size(), t);
    return Cubic(klo, klo + 1, t);
}

double CubicSpline::AtRising(double t, std::size_t &interval) const {
    if (!increasing_ || x_.size() < 2) return (*this)(t);
    interval = WalkedInterval(x_.data(), x_.size(), std::min(interval, x_.size() - 2), t);
    return Cubic(interval, interval + 1, t);
}

double CubicSpline::Cubic(std::size_t klo, std::size_t khi, double t) const {
    return SplineCubic(x_.data(), y_.data(), y2_.data(), klo, khi, t);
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
        // Ring c bounds the samples but takes no part in the spline, which lives on the stack:
        // the per-meridian vectors of CubicSpline cost as much as its evaluation.
        const std::size_t n = static_cast<std::size_t>(c);
        double y2[kRings];
        double u[kRings];
        SplineSecondDerivatives(x, y, n, yp1, ypn, y2, u);
        bool increasing = true;
        for (std::size_t i = 1; i < n; ++i) increasing = increasing && x[i] > x[i - 1];
        const int meridian = k + 1;
        // The samples run from the first ring's radius to the last one's, but only over the
        // grid: radius t rounds to a sample up to kPolarRadii - 0.5, and a first radius below
        // the grid starts at the grid's first step, so that no radius in a file, however
        // far, holds the loop (and a step too small to move t cannot occur).
        const double end = x[c];
        constexpr double kLastRadius = kPolarRadii - 0.5;
        double t = x[0];
        if (t < -0.5) t += std::ceil((-0.5 - t) / step) * step;
        const auto sample = [&](double power) {
            const long r = RoundHalfEven(t);
            if (r < 0 || r >= kPolarRadii) return;
            power = RoundTwoDecimals(power);
            // A spline through coinciding rings has no finite values: no sample there.
            grid.SetPower(meridian, static_cast<int>(r), std::isfinite(power) ? power : 0.0);
        };
        if (!increasing) {
            for (; t < end && t <= kLastRadius; t += step) {
                const std::size_t interval = BisectedInterval(x, n, t);
                sample(SplineCubic(x, y, y2, interval, interval + 1, t));
            }
            continue;
        }
        // Rising radii walk forward through the intervals, as CubicSpline::AtRising, each
        // interval taking all its samples at once with its ends and curvatures held.
        std::size_t klo = 0;
        while (t < end && t <= kLastRadius) {
            klo = WalkedInterval(x, n, klo, t);
            const double limit = klo + 2 < n ? x[klo + 1] : end;  // the last interval runs on to ring c
            const SplinePiece piece(x, y, y2, klo, klo + 1);
            for (; t < limit && t < end && t <= kLastRadius; t += step) sample(piece(t));
        }
    }
}

}  // namespace orvia::maps

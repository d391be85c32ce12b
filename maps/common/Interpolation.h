// The polar power map: along every meridian a clamped cubic spline through the ring powers,
// sampled at whole-pixel radii.
#pragma once

#include "MapTypes.h"

#include <stdexcept>
#include <vector>

namespace orvia::maps {

// Raised when two rings of a meridian have the same radius, so the spline cannot be evaluated.
class InterpolationError : public std::runtime_error {
public:
    InterpolationError() : std::runtime_error("pause in routine splint\nbad XA input") {}
};

// A cubic spline through (x[i], y[i]) with first-derivative end conditions yp1 and ypn;
// an end slope at or above 0.99e30 gives a natural end (second derivative 0) there.
class CubicSpline {
public:
    CubicSpline(std::vector<double> x, std::vector<double> y, double yp1, double ypn);

    // The spline at t: the cubic of the interval found by bisection, extended past the ends.
    // Throws InterpolationError when that interval has no width.
    double operator()(double t) const;

    // The same for a rising sequence of t: `interval` carries the last interval found from
    // one call to the next (start it at 0), so the search walks forward instead of bisecting.
    double AtRising(double t, std::size_t &interval) const;

private:
    double Cubic(std::size_t klo, std::size_t khi, double t) const;

    std::vector<double> x_, y_, y2_;
    bool increasing_ = true;  // strictly increasing abscissae: walking finds the bisection's interval
};

// Fills the power grid from the d grid (powers) and m grid (radii) of every meridian with a
// count of at least 2, one sample per `step` pixels from column 0 (the apex) up to (not including) the
// radius of ring count. Meridians with a count below 2 get no samples. Powers are rounded to
// two decimals (radii of curvature follow from them). Existing samples elsewhere are kept.
void InterpolateMeridians(const MeridianGrid &d, const MeridianGrid &m, const MeridianCounts &counts, double step,
                          PolarPowerGrid &grid);

}  // namespace orvia::maps

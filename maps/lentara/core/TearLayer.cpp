/*
 * Turns the reconstructed corneal heights and a spherical lens back surface into the tear layer
 * and the displays built from it. FitLens runs, in order, ComputeTearLayer (lens sag and tear
 * thickness at each ring point), BuildFluoresceinGrid (that thickness splined along each meridian
 * onto whole camera pixels) and OuterRingRadii. MeridianProfile and CircleProfile then read the
 * finished grid. The spline's x values are ring radii in camera pixels, so the grid is indexed by
 * pixel, not by millimetre.
 */
#include "TearLayer.h"

#include "Interpolation.h"
#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace orvia::lentara {

namespace {

// The radii of a meridian from the apex outwards while they keep rising: the points the
// spline can pass through.
int RisingPoints(const std::array<double, kRings> &radii) {
    // Column 0, the apex, is always counted. The count stops at the first radius that is not
    // finite or not above the one before it, because the spline needs strictly increasing x.
    // Example: radii 0, 11, 22, 22 give n = 3.
    int n = 1;
    while (n < kRings && std::isfinite(radii[static_cast<std::size_t>(n)]) &&
           radii[static_cast<std::size_t>(n)] > radii[static_cast<std::size_t>(n - 1)])
        ++n;
    return n;
}

double SevenDecimals(double value) { return std::round(value * 1e7) / 1e7; }

// Appends a point; a thickness of 0 or less repeats the previous point's.
void AddPoint(std::vector<ProfilePoint> &points, double x, double thicknessMm) {
    double um = thicknessMm * 1000.0;
    // The negated test also catches a NaN thickness. A first point without thickness gets 0.
    if (!(um > 0)) um = points.empty() ? 0.0 : points.back().thicknessUm;
    points.push_back({x, um});
}

}  // namespace

double LensSagMm(double backRadiusMm, double xMm) {
    // Example: R 8 and x 3 give 8 - sqrt(55), about 0.584 mm. A NaN x also fails the second test
    // and returns R.
    if (!(backRadiusMm > 0)) return 0.0;
    const double x = std::fabs(xMm);
    if (!(x <= backRadiusMm)) return backRadiusMm;
    return backRadiusMm - std::sqrt(backRadiusMm * backRadiusMm - x * x);
}

TearLayer ComputeTearLayer(const CornealHeights &heights, double backRadiusMm, double clearanceMm) {
    TearLayer layer;
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (std::size_t j = 0; j < kRings; ++j) {
            const double x = heights.xMm[k][j];
            layer.lensSagMm[k][j] = LensSagMm(backRadiusMm, x);
            // z grows behind the apex while the lens apex sits clearanceMm in front of it. At the
            // apex (z 0, sag 0) the tear is therefore exactly the clearance; a negative value
            // means touch.
            const double tear = heights.zMm[k][j] + clearanceMm - layer.lensSagMm[k][j];
            // This repeats LensSagMm's range test: where the sag is clamped to R, no tear is
            // recorded.
            const bool underLens = std::fabs(x) <= backRadiusMm;
            layer.tearMm[k][j] = underLens && tear > 0 && std::isfinite(tear) ? tear : 0.0;
        }
    return layer;
}

FluoresceinGrid BuildFluoresceinGrid(const RingGrid &ringPx, const RingGrid &tearMm) {
    FluoresceinGrid grid;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const int n = RisingPoints(ringPx[k]);
        if (n < 2) continue;
        std::vector<double> x(ringPx[k].begin(), ringPx[k].begin() + n);
        std::vector<double> y(tearMm[k].begin(), tearMm[k].begin() + n);
        // RisingPoints guarantees that x[1] > x[0] and x[n-1] > x[n-2], so neither end slope
        // divides by zero.
        const double yp1 = (y[1] - y[0]) / (x[1] - x[0]);
        const double ypn = (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
        const double end = x[n - 1];
        const maps::CubicSpline spline(std::move(x), std::move(y), yp1, ypn);
        std::size_t interval = 0;
        // Samples stop below the last rising radius and at radius 300. interval is handed back on
        // every call while r climbs.
        for (int r = 0; r < kFluoresceinRadii && r < end; ++r) {
            const double value = spline.AtRising(r, interval);
            grid.set(static_cast<int>(k) + 1, r, value > 0 && std::isfinite(value) ? SevenDecimals(value) : 0.0);
        }
    }
    return grid;
}

OuterRadii OuterRingRadii(const RingGrid &ringPx) {
    OuterRadii outer;
    bool first = true;
    for (const auto &row : ringPx) {
        // Rounding is half to even, so 150.5 counts as 150. outerMax starts at 0 and takes every
        // column, the apex included.
        const int last = static_cast<int>(maps::RoundHalfEven(row[kLastRing]));
        outer.outerMin = first ? last : std::min(outer.outerMin, last);
        first = false;
        for (double r : row) outer.outerMax = std::max(outer.outerMax, static_cast<int>(maps::RoundHalfEven(r)));
    }
    return outer;
}

int LastSampledRadius(const RingGrid &ringPx, int meridian) {
    const auto &row = ringPx[static_cast<std::size_t>(meridian - 1)];
    const int n = RisingPoints(row);
    if (n < 2) return 0;
    // ceil - 1 is the last whole pixel the sampling loop reaches (r < end): an end of 150.0 gives
    // 149, and 150.3 gives 150.
    const int last = static_cast<int>(std::ceil(row[static_cast<std::size_t>(n - 1)])) - 1;
    return std::clamp(last, 0, kFluoresceinRadii - 1);
}

std::vector<ProfilePoint> MeridianProfile(const FluoresceinGrid &grid, const RingGrid &ringPx, int meridian,
                                          double mmPerPixel) {
    // Meridians are wrapped into 1..360: 0 becomes 360 and 361 becomes 1. The opposite of 1 is
    // 181, and the opposite of 180 is 360.
    const int here = (meridian - 1 + kMeridians) % kMeridians + 1;
    const int opposite = (here + 179) % kMeridians + 1;
    const int outerOpposite = LastSampledRadius(ringPx, opposite);
    const int outerHere = LastSampledRadius(ringPx, here);
    std::vector<ProfilePoint> points;
    points.reserve(static_cast<std::size_t>(outerOpposite + outerHere + 2));
    // x runs from 0 at the opposite meridian's edge to outerOpposite x f at the centre. The centre
    // is added by both loops at that same x, which is why two extra points are reserved.
    for (int r = outerOpposite; r >= 0; --r) AddPoint(points, (outerOpposite - r) * mmPerPixel, grid.at(opposite, r));
    for (int r = 0; r <= outerHere; ++r) AddPoint(points, (outerOpposite + r) * mmPerPixel, grid.at(here, r));
    return points;
}

std::vector<ProfilePoint> CircleProfile(const FluoresceinGrid &grid, int radiusPx) {
    std::vector<ProfilePoint> points;
    points.reserve(kMeridians);
    // x holds the meridian number as degrees. A radius outside 0..300 reads 0 at every meridian.
    for (int meridian = 1; meridian <= kMeridians; ++meridian) AddPoint(points, meridian, grid.at(meridian, radiusPx));
    return points;
}

LensFit FitLens(const CornealHeights &heights, double backRadiusMm, double clearanceMm) {
    LensFit fit;
    // The tear layer must exist before the fluorescein grid, which splines its tearMm.
    fit.tear = ComputeTearLayer(heights, backRadiusMm, clearanceMm);
    fit.fluorescein = BuildFluoresceinGrid(heights.ringPx, fit.tear.tearMm);
    fit.outer = OuterRingRadii(heights.ringPx);
    return fit;
}

}  // namespace orvia::lentara

// The tear layer between a spherical lens back surface and the cornea: per ring point, the
// lens sagitta and the tear thickness; the tear thickness interpolated along every meridian
// (the fluorescein grid); and the thickness profiles along a meridian and around a circle.
#pragma once

#include "HeightReconstruction.h"

#include <vector>

namespace orvia::lentara {

inline constexpr int kFluoresceinRadii = 301;  // camera radii 0..300

// Sagitta of a sphere of radius backRadiusMm at xMm from its apex: R - sqrt(R^2 - x^2).
// Beyond the sphere's radius (no real value) it is the hemisphere's depth R; a radius of 0 or
// less gives 0.
double LensSagMm(double backRadiusMm, double xMm);

struct TearLayer {
    RingGrid lensSagMm{};
    RingGrid tearMm{};  // z + clearance - lens sag; 0 where negative, not finite, or x beyond the back radius
};

// The lens resting with its apex clearanceMm in front of the corneal apex.
TearLayer ComputeTearLayer(const CornealHeights &heights, double backRadiusMm, double clearanceMm);

// Tear thickness (mm) per meridian 1..360 and camera radius 0..300; 0 where there is none.
class FluoresceinGrid {
public:
    FluoresceinGrid() : values_(static_cast<std::size_t>(kMeridians) * kFluoresceinRadii, 0.0) {}
    // meridian 1..360, radius 0..300; outside that range 0.
    double at(int meridian, int radius) const {
        if (meridian < 1 || meridian > kMeridians || radius < 0 || radius >= kFluoresceinRadii) return 0.0;
        return values_[Index(meridian, radius)];
    }
    void set(int meridian, int radius, double thicknessMm) { values_[Index(meridian, radius)] = thicknessMm; }

private:
    static std::size_t Index(int meridian, int radius) {
        return static_cast<std::size_t>(meridian - 1) * kFluoresceinRadii + static_cast<std::size_t>(radius);
    }
    std::vector<double> values_;
};

// Per meridian the 17 points (ringPx[j], tear[j]) joined by the cubic spline of the power map
// (end slopes from the first and last intervals, 0 for an empty one), sampled at whole camera
// pixels 0, 1, ... below ringPx[16]; positive samples rounded to 7 decimals, the rest 0. A
// meridian whose radii stop rising is interpolated up to its last rising radius.
FluoresceinGrid BuildFluoresceinGrid(const RingGrid &ringPx, const RingGrid &tearMm);

// The map's extent in camera pixels: the smallest rounded ring-16 radius over the meridians,
// and the largest rounded radius of any ring column.
struct OuterRadii {
    int outerMin = 0;
    int outerMax = 0;
};
OuterRadii OuterRingRadii(const RingGrid &ringPx);

// The last camera radius of a meridian that holds a fluorescein sample (below its ring 16).
int LastSampledRadius(const RingGrid &ringPx, int meridian);

struct ProfilePoint {
    double x = 0.0;          // mm along the diameter, or the meridian in degrees
    double thicknessUm = 0.0;
};

// Across the whole diameter of `meridian` (1..360): the opposite meridian from its last sampled
// radius R' in to the centre at x = (R' - r) f, then the meridian itself outwards at
// x = (R' + r) f. A thickness of 0 or less repeats the previous point's (0 for the first).
std::vector<ProfilePoint> MeridianProfile(const FluoresceinGrid &grid, const RingGrid &ringPx, int meridian,
                                          double mmPerPixel);

// Around the circle of camera radius `radiusPx`: meridians 1..360, the same repetition rule.
std::vector<ProfilePoint> CircleProfile(const FluoresceinGrid &grid, int radiusPx);

}  // namespace orvia::lentara

namespace orvia::lentara {

// Everything the fit shows for one lens: the tear layer at the rings, the fluorescein grid and
// the outer radii of the map.
struct LensFit {
    TearLayer tear;
    FluoresceinGrid fluorescein;
    OuterRadii outer;
};
LensFit FitLens(const CornealHeights &heights, double backRadiusMm, double clearanceMm);

}  // namespace orvia::lentara

/*
 * Turns the elevation results into what the views draw. ElevationAsMapResults hands the elevation
 * grid to the shared map pipeline. ElevationSamples marks which samples hold a value.
 * ElevationTabularRows fills the two meridians of a pair with the axial radii and the elevations.
 * ElevationProfile chains a meridian's opposite, from its edge down to the centre, with the
 * meridian itself from the centre outwards.
 */
#include "ElevationViews.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

QString Text(double value) { return QString::fromStdString(FormatFloat("0.00", value)); }

std::vector<TabularRow> RowsOf(const MapExam &axial, const ElevationRingData &rings, int meridian) {
    std::vector<TabularRow> rows;
    const std::size_t k = static_cast<std::size_t>(meridian - 1);
    for (int i = 0; i < kTabularRings; ++i) {
        const double power = axial.powerOf(meridian, i);
        // A row shows values only up to the meridian's last elevation ring and where the axial
        // power is positive; every other row reads 0.00.
        if (i <= rings.counts[k] && rings.counts[k] > 0 && power > 0)
            rows.push_back({QString::number(i), Text(axial.mmPerPixel * axial.radiusOf(meridian, i)),
                            Text(kKeratometricConstant / power), Text(rings.elevation[k][i])});
        else
            rows.push_back({QString::number(i), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00")});
    }
    return rows;
}

// The outer radius of a meridian's elevations, whole pixels.
int OuterRadius(const ElevationResults &elevation, const MapExam &exam, int meridian) {
    const int count = elevation.rings.counts[static_cast<std::size_t>(meridian - 1)];
    // A meridian with no elevation ring returns -1, so the profile loops add none of its points.
    if (count < 1) return -1;
    const double outer = exam.radiusOf(meridian, count);
    // Truncated, and capped at 250 so the polar grid is never read past its last radius.
    return outer > 0 ? static_cast<int>(std::min<double>(std::trunc(outer), kElevationRadii - 1)) : -1;
}

}  // namespace

// Takes the grid, scale and surface from the elevations but the largest power, central reading and
// zones from the axial map.
MapResults ElevationAsMapResults(const ElevationResults &elevation) {
    MapResults results;
    results.grid = elevation.elevationGrid;
    results.scale = elevation.scale;
    results.surface = elevation.surface;
    results.maxPower = elevation.axial.maxPower;
    results.central = elevation.axial.central;
    results.zones = elevation.axial.zones;
    return results;
}

SampleFilter ElevationSamples(std::shared_ptr<const ElevationResults> elevation) {
    // The captured pointer keeps the results alive for as long as the filter exists.
    return [elevation = std::move(elevation)](int meridian, int radius) {
        return radius >= 0 && radius < kElevationRadii && elevation->polar.valid(meridian, radius);
    };
}

TabularRows ElevationTabularRows(int pair, const MapExam &axial, const ElevationRingData &rings) {
    const int p = std::clamp(pair, 1, 180);
    // The pair is clamped to 1..180; for example, pair 90 gives meridians 90 and 270.
    return {RowsOf(axial, rings, p), RowsOf(axial, rings, p + 180)};
}

std::vector<ProfilePoint> ElevationProfile(const ElevationResults &elevation, const MapExam &exam, int angle) {
    // For example, angle 90 gives meridian 270, and its opposite is (270 + 179) % 360 + 1 = 90.
    const int meridian = ProfileMeridian(angle);
    const int opposite = OppositeMeridian(meridian);
    const double f = exam.mmPerPixel;
    const auto point = [&](int k, int r, double x) {
        const ElevationPolarGrid &grid = elevation.polar;
        return ProfilePoint{x, grid.at(k, r, ElevationPolarGrid::Elevation), grid.at(k, r, ElevationPolarGrid::Sphere),
                            grid.at(k, r, ElevationPolarGrid::Cornea)};
    };
    std::vector<ProfilePoint> points;
    const int outerOpposite = OuterRadius(elevation, exam, opposite);
    // With an outer radius of 200 and f = 0.02, x runs from 0 at the edge to 4.0 at the centre.
    for (int n = outerOpposite; n >= 0; --n) points.push_back(point(opposite, n, f * (outerOpposite - n)));
    const std::size_t junction = points.size();
    // The meridian's radius 0 sits at the same x as the opposite meridian's centre, so the two
    // halves meet there.
    const double start = points.empty() ? 0.0 : points.back().x;
    const int outer = OuterRadius(elevation, exam, meridian);
    for (int i = 0; i <= outer; ++i) points.push_back(point(meridian, i, start + f * i));

    // The first point of the profile meridian repeats the centre; without a value there it
    // would drop to 0 in the middle of the charts.
    if (junction >= 1 && junction < points.size()) {
        const auto mend = [&](double ProfilePoint::*value) {
            double &after = points[junction].*value;
            if (after != 0) return;
            // Takes the opposite meridian's centre value, and falls back to the point before it
            // when that is 0 as well.
            after = points[junction - 1].*value;
            if (after == 0 && junction >= 2) after = points[junction - 2].*value;
        };
        mend(&ProfilePoint::elevation);
        mend(&ProfilePoint::sphere);
        mend(&ProfilePoint::cornea);
    }
    return points;
}

}  // namespace orvia::maps

// What the elevation map shows besides its colour views: the elevation map as the shared map
// pipeline takes it (signed values, so the samples say themselves where they hold one), the
// tabular rows with the elevation column, and the profile of a meridian and its opposite.
#pragma once

#include "ElevationMap.h"
#include "Rasters.h"
#include "TabularView.h"

#include <memory>
#include <vector>

namespace orvia::maps {

// The elevation map as the map views take it: the elevation grid and scale, the surface, and
// the axial keratometry, central reading and largest power.
MapResults ElevationAsMapResults(const ElevationResults &elevation);

// The samples of the elevation grid that hold a value (radii 0..250); the filter keeps the
// results alive.
SampleFilter ElevationSamples(std::shared_ptr<const ElevationResults> elevation);

// The rows of meridian pair `pair` (1..180): ring, distance (mm), radius 337.5 / D of the
// axial power, elevation (µm), each "0.00"; a ring past the meridian's elevations reads 0.00.
TabularRows ElevationTabularRows(int pair, const MapExam &axial, const ElevationRingData &rings);

// One point of the profile: x along the profile (mm) and the three values (µm).
struct ProfilePoint {
    double x = 0.0;
    double elevation = 0.0, sphere = 0.0, cornea = 0.0;
};

// The profile at angle `angle` (0..359): the profile meridian is 360 - angle. First its
// opposite meridian from its outer radius down to the centre, then the profile meridian from
// the centre outwards, x growing by f per pixel from 0 at the opposite edge. The outer radius
// of a meridian is the whole part of its last elevation ring's radius (at most 250 pixels).
// Where the first point after the junction holds no value (0), it takes the value before it,
// or the one before that.
std::vector<ProfilePoint> ElevationProfile(const ElevationResults &elevation, const MapExam &exam, int angle);

// The profile meridian (1..360) of an angle, and its opposite.
inline int ProfileMeridian(int angle) { return 360 - ((angle % 360 + 360) % 360); }
inline int OppositeMeridian(int meridian) { return (meridian + 179) % 360 + 1; }

}  // namespace orvia::maps

// Simulated keratometry of a central zone, and the central and maximum powers.
#pragma once

#include "MapTypes.h"

namespace orvia::maps {

// The steepest meridian pair (mean power over radii 0..round(R / f) of its two meridians)
// and the pair 90 degrees away, for a zone of radius `zoneRadiusMm`. A meridian without a
// valid sample in the zone is left out of its pair; a pair with none is skipped; without any
// pair the reading is all zero. Radii are the grid's radius constant over the power (0 for 0).
KeratometryReading SimulatedKeratometry(const PolarPowerGrid &grid, double zoneRadiusMm, double mmPerPixel);

// The sample of meridian 1 at radius 0; when the rings begin away from the apex (ring 0 at a
// few pixels, so radius 0 holds no value), the innermost sample of meridian 1 that has one, so
// that the central reading is never a blank shown as 0.00 D.
PolarSample CentralSample(const PolarPowerGrid &grid);

// The largest d-grid power over rings 0..count of all meridians (0 when there is none above 0).
double MaxPower(const MeridianGrid &d, const MeridianCounts &counts);

}  // namespace orvia::maps

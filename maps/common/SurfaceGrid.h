// The 50 x 50 Cartesian grid of powers behind the 3D view.
#pragma once

#include "MapTypes.h"

namespace orvia::maps {

// Samples the power grid on `columns` x `rows` points spread evenly from -R to +R around
// the exam centre (R: the largest valid ring radius). Points outside a meridian's outer ring,
// or whose power is below the exam's lowest valid power (the floor), take the floor.
void BuildSurfaceGrid(const MapExam &exam, const PolarPowerGrid &grid, int columns, int rows, SurfaceGrid &surface);

}  // namespace orvia::maps

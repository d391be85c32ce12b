// The Axial module's 3 mm simulated keratometry of a measured frame, computed as its
// thumbnail entry point computes it.
#pragma once

#include "MapTypes.h"
#include "ProcessingResult.h"

#include <string>

namespace orvia::processing {

// ComputeMap on the frame's exam (level file in `scratchDirectory`), then SimulatedKeratometry
// of the 3 mm zone.
maps::KeratometryReading AxialKeratometry(const FrameResult &frame, double mmPerPixel, const std::string &scratchDirectory);

}  // namespace orvia::processing

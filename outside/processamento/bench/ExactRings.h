// The ring data a flawless processing would write for a model cornea: the image ring radii
// found by tracing the virtual instrument's own rays to each band boundary, and the axial power
// of the surface at each of them, with column 0 the apex (radius 0 and the mean power at the
// rim's reflection). Read through the map rules, it gives what the keratometry of a perfect
// measurement is, so the accuracy table can tell the processing's errors apart from what the
// map rules themselves do (the apex's one shared power lowers a toric's 3 mm cylinder).
#pragma once

#include "RingProcessing.h"

#include <string>

namespace orvia::processing {

// The cornea centred and in focus, seen with `mmPerPixel` and the target at `z0`.
FrameResult ExactRings(const std::string &cornea, double mmPerPixel, double z0);

}  // namespace orvia::processing

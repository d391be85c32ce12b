// Turns the axial powers of an exam into tangential ones.
#pragma once

#include "MapTypes.h"

namespace orvia::maps {

// Rewrites the d grid in place: every valid ring's power P becomes P + (1 - n) h / r with
// h = r f P / (n - 1), n = 1.3375 (that is P (1 - f)); ring 0 uses the mean ring-1 radius of
// all 360 meridians for r. Rings beyond a meridian's count become 0.
void ConvertToTangential(MeridianGrid &d, const MeridianGrid &m, const MeridianCounts &counts, double mmPerPixel);

}  // namespace orvia::maps

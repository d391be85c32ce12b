// The elevation module's thumbnail entry point: the elevation map drawn as the other modules'
// thumbnails, with the keratometry of the axial map (the elevation map reads its powers there).
#pragma once

#include "orvia_abi.h"

namespace orvia::maps {

// Visualizar of the elevation module: the 640 x 480 thumbnail of the elevations over the
// mean axial radius (the installation's target offset), and the 3 mm keratometry and the
// largest power of the axial map. Returns 0, or -1 after the failure was shown.
int32_t VisualizeElevation(void *hostWindow, OrviaStream *outImage, double centreX, double centreY,
                           const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                           const OrviaPupilBox pupil, OrviaKeratometrySummary *summary, double correctionFactor);

}  // namespace orvia::maps

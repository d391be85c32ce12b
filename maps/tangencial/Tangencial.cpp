// The tangential curvature map module: the axial computation on powers converted first.
#include "PluginSupport.h"

extern "C" {

// Describes the module by passing its name and three fixed fields to the shared WriteModuleInfo,
// returning whatever status that helper gives.
int32_t InfoMapa(OrviaStream *info) {
    return orvia::maps::WriteModuleInfo(info, {"Mapa Tangencial", "1", "6", "1.0"});
}

// Forwards every argument unchanged to the shared Visualize; only kTangentialModule chooses this
// map's computation and drawing.
int32_t Visualizar(void *hostWindow, OrviaStream *outImage, OrviaStream *eyeImage, double centreX, double centreY,
                   const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                   const OrviaPupilBox pupil, OrviaKeratometrySummary *summary, double correctionFactor) {
    return orvia::maps::Visualize(orvia::maps::kTangentialModule, hostWindow, outImage, eyeImage, centreX, centreY, m,
                                  counts, d, pupil, summary, correctionFactor);
}

}  // extern "C"

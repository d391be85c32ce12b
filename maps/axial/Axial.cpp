// The axial curvature map module.
#include "PluginSupport.h"

extern "C" {

// Writes the module's descriptive fields into `info` through WriteModuleInfo and returns that
// call's status unchanged.
int32_t InfoMapa(OrviaStream *info) {
    return orvia::maps::WriteModuleInfo(info, {"Mapa Axial", "1", "6", "1.0"});
}

int32_t Visualizar(void *hostWindow, OrviaStream *outImage, OrviaStream *eyeImage, double centreX, double centreY,
                   const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                   const OrviaPupilBox pupil, OrviaKeratometrySummary *summary, double correctionFactor) {
    // Every argument is forwarded unchanged to the shared Visualize. Only kAxialModule makes this
    // entry point draw the axial map.
    return orvia::maps::Visualize(orvia::maps::kAxialModule, hostWindow, outImage, eyeImage, centreX, centreY, m,
                                  counts, d, pupil, summary, correctionFactor);
}

}  // extern "C"

// The instantaneous map module: the meridional curvature of the cornea rebuilt from its rings,
// where the tangential module scales the axial powers.
#include "MapEntry.h"
#include "PluginSupport.h"
#include "ReportEntry.h"

extern "C" {

// InfoMapa, ProcessaMapa, Visualizar and RelatorioPDF have C linkage, so the host finds them by
// unmangled name. InfoMapa writes the module's display name and three further fields into the
// host's stream and returns WriteModuleInfo's status unchanged.
int32_t InfoMapa(OrviaStream *info) {
    return orvia::maps::WriteModuleInfo(info, {"Mapa Instantâneo", "1", "6", "1.0"});
}

// All arguments go to the shared ShowMap in their order; nothing else in this file selects
// behaviour, so the instantaneous map is chosen by kInstantaneousModule alone.
int32_t ProcessaMapa(void *hostWindow, OrviaStream *frontalImage, OrviaStream *lateralImage, double centreX,
                     double centreY, OrviaStream *header, const OrviaMeridianGrid m, const OrviaMeridianCounts counts,
                     const OrviaMeridianGrid d, const OrviaPupilBox pupil, const OrviaDeviceParams *params) {
    return orvia::maps::ShowMap(orvia::maps::kInstantaneousModule, hostWindow, frontalImage, lateralImage, centreX, centreY, header, m,
                                counts, d, pupil, params);
}

// The same pass-through to Visualize; summary and correctionFactor are handed on untouched.
int32_t Visualizar(void *hostWindow, OrviaStream *outImage, OrviaStream *eyeImage, double centreX, double centreY,
                   const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                   const OrviaPupilBox pupil, OrviaKeratometrySummary *summary, double correctionFactor) {
    return orvia::maps::Visualize(orvia::maps::kInstantaneousModule, hostWindow, outImage, eyeImage, centreX, centreY, m,
                                  counts, d, pupil, summary, correctionFactor);
}

// The report view number and PDF path go unchanged to WriteReportPdf with the instantaneous tag.
int32_t RelatorioPDF(OrviaStream *header, double centreX, double centreY, const OrviaMeridianGrid m,
                     const OrviaMeridianCounts counts, const OrviaMeridianGrid d, const OrviaPupilBox pupil,
                     const OrviaDeviceParams *params, int32_t view, const char *pdfPath) {
    return orvia::maps::WriteReportPdf(orvia::maps::kInstantaneousModule, header, centreX, centreY, m, counts, d, pupil, params, view,
                                       pdfPath);
}

}  // extern "C"

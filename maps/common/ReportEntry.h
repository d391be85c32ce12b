// The map report without a window: the map computed as the window computes it when it opens,
// printed for one view straight into a PDF file (the plug-ins' "RelatorioPDF"). Also what the
// window's start-up state gives the report, shared by the window's own printing.
#pragma once

#include "MapViews.h"
#include "PluginSupport.h"
#include "Relatorio.h"

namespace orvia::maps {

// The report differences of a single-map module.
const ReportModule &ReportModuleOf(const MapModuleKind &kind);

// The report input that the computed views hold: module, exam and computation, keratometry
// lines and central readings as the window shows them, options, annotations, marker point,
// threshold with its key texts, and the program directory. `views` must outlive the input.
// The caller adds what only the window knows: header lines, model, readouts, whether the
// marker was set on the colour map, the tabular pair, the images.
MapReportInput ReportInputFromViews(const MapModuleKind &kind, const MapViews &views, const QString &programDirectory);

// Computes the map of the exam as the window does when it opens (the tangential module
// converts the powers first), with no operator marks and the window's first options, builds
// view `view` (1..6, 7 on the refractive map; the elevation map's profile at its first angle,
// 90 degrees) of the report and writes it to `pdfPath` (UTF-8). The header stream may
// be null. View 2 draws the 3D chart, which needs a display with OpenGL. Returns 0, or -1
// after writing the failure to stderr.
int32_t WriteReportPdf(const MapModuleKind &kind, OrviaStream *header, double centreX, double centreY,
                       const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                       const OrviaPupilBox pupil, const OrviaDeviceParams *params, int32_t view, const char *pdfPath);

}  // namespace orvia::maps

// The printed report of the instantaneous map: the axial report under its own titles.
#pragma once

#include "Relatorio.h"

namespace orvia::maps {

inline constexpr ReportModule kInstantaneousReport{
    "Mapa Instantâneo", "Mapa Instantâneo - ", "Relatório", kReportViewNames,
    {ReportOverlay::Circle, ReportOverlay::Grid, ReportOverlay::KeratometryAxes, ReportOverlay::Cross, ReportOverlay::Pupil},
    8, ReportMarks::AnnotationTexts, kReportReadoutCaptions, kReportCentralCaptions};

}  // namespace orvia::maps

// The printed report of the elevation map: its titles, the profile as view 6, and a cross of
// arm 8 at the last marked point.
#pragma once

#include "Relatorio.h"

namespace orvia::maps {

inline constexpr ReportModule kElevationReport{
    "Mapa de Elevação", "Mapa de  Elevação - ", "Relatorio",
    {"Color", "3D", "Threshold", "Tabular", "Numérico", "Perfil", ""},
    {ReportOverlay::Circle, ReportOverlay::Grid, ReportOverlay::KeratometryAxes, ReportOverlay::Cross, ReportOverlay::Pupil},
    8, ReportMarks::MarkerCross, kReportReadoutCaptions, kReportCentralCaptions, 6, true};

}  // namespace orvia::maps

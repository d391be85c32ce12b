// The printed report of the refractive map: its titles, its focal-distance captions, the
// dotted circle drawn after the other overlays, a cross of arm 8 at the last marked point, and
// a seventh view, the spot diagram.
#pragma once

#include "Relatorio.h"

namespace orvia::maps {

inline constexpr ReportModule kRefractiveReport{
    "Mapa Refrativo", "Mapa Refrativo - ", "Relatorio", kReportViewNames,
    {ReportOverlay::Grid, ReportOverlay::KeratometryAxes, ReportOverlay::Pupil, ReportOverlay::Cross, ReportOverlay::Circle},
    8, ReportMarks::MarkerCross, {"Ângulo:", "Distância:", "Dioptria:", "D.Focal:"},
    {"Dioptria Central:", "D.F. Central:", "Maior Diop.:"}, 7};

}  // namespace orvia::maps

// The small box of the screening indices on the printed axial report, in the top-left corner
// of the map's frame, where the map leaves the page white: the verdict, then the indices in two
// columns, each with the mark of its grade, and the fitted keratometry across the box.
#pragma once

#include "Indices.h"
#include "Relatorio.h"

namespace orvia::maps {

inline constexpr QRect kReportIndices{161, 193, 190, 76};

void AddIndicesBox(ReportPage &page, const CornealIndices &indices);

}  // namespace orvia::maps

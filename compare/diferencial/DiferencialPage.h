// The Diferencial module's printed page: clinic, patient, the two exam maps with their
// keratometry and the absolute scale, the difference map with its scale, on one A4 page.
#pragma once

#include "DiferencialMaps.h"

#include <memory>

namespace orvia::maps {
class TfrmRelat;
}

namespace orvia::compare::diferencial {

// The page (caption "Relatório - Mapa Diferencial") of maps computed once.
std::unique_ptr<maps::TfrmRelat> BuildDiferencialPage(const ComparisonInput &input, const DifferentialMaps &maps);

}  // namespace orvia::compare::diferencial

// The exam a single-map module maps: the tangential module converts the powers first, the
// refractive module replaces them with the refractive powers of the rebuilt cornea.
#pragma once

#include "MapModule.h"
#include "MapTypes.h"
#include "Refraction.h"

#include <memory>
#include <string>

namespace orvia::maps {

// Turns the copied exam into the module's: tangential powers; or refractive powers (ring 0
// the mean of ring 1) with each meridian's count ending at its last traced ring and radii
// 1000 / P, the target at `z0`, the trace kept in `trace` when given (the spot diagram).
// The instantaneous module maps the meridional powers of the cornea rebuilt with the target
// at `z0` (each meridian's count ending at its last ring with a power).
// The elevation module keeps the exam as it is: it maps the elevations and the axial powers.
void PrepareModuleExam(const MapModuleKind &kind, MapExam &exam, double z0,
                       std::shared_ptr<const RefractionTrace> *trace = nullptr);

// [ORVIA] z0 of the ORVIA.INI in `programDirectory`, -120 mm when it has none (the entry
// points without device parameters).
double InstallationZ0(const std::string &programDirectory);

}  // namespace orvia::maps

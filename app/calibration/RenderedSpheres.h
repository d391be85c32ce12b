// The calibration of the virtual instrument: its four reference spheres as its camera shows
// them (dark balls, centred and in focus), measured as ProcessaEsfera measures a captured
// sphere and fitted as the calibration window fits the sphere files.
#pragma once

#include "CalibrationFit.h"
#include "Installation.h"
#include "VirtualInstrument.h"

#include <string>

namespace orvia::calibration {

// The sphere file of the reference sphere of radius `radiusMm` (its reference value written
// with two decimals and "."), seen through `camera` (its scale, z0 and noise) and measured
// with the target of `settings`, no calibration applied. Empty when the frame is refused.
std::string RenderedSphereFileText(double radiusMm, const instrument::CameraSettings &camera,
                                   const processing::InstallationSettings &settings);

// Writes the sphere files "1.txt".."4.txt" of the four reference spheres into `directory`,
// then fits them into "Coef.txt" there (CalibrateFromDirectory, "." as decimal separator) and
// `table`. Returns the number of lines fitted. Throws std::runtime_error naming the first
// sphere the processing refuses, before any file is written, and as CalibrateFromDirectory.
int CalibrateWithRenderedSpheres(const std::string &directory, const instrument::CameraSettings &camera,
                                 const processing::InstallationSettings &settings, CoefficientTable &table);

}  // namespace orvia::calibration

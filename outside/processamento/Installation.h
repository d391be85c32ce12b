// What the library takes from the installation it runs in: the ring target's z0 and the
// calibration, both from the running program's "ORVIA.INI", so that the library and the
// map modules agree on the target.
#pragma once

#include "Calibration.h"

#include <optional>
#include <string>

namespace orvia::processing {

// z0 of a fresh installation, used when the configuration has none.
inline constexpr double kDefaultZ0 = -120.0;

struct InstallationSettings {
    double z0 = kDefaultZ0;
    std::optional<CalibrationTable> calibration;  // when "Coef.txt" exists
};

// The configuration directory of the installation served: ORVIA_PROGRAM_DIR when set, else
// the running program's directory.
std::string RunningProgramDirectory();

// [ORVIA] z0 of ORVIA.INI in `programDirectory`, and "Coef.txt" of its calibration
// directory ([DIRETORIOS] DIRCT followed by "/Calibração").
InstallationSettings ReadInstallationSettings(const std::string &programDirectory);

}  // namespace orvia::processing

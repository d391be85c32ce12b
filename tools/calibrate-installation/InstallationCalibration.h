// The calibration a new installation of the virtual instrument gets once: the four reference
// spheres as its camera shows them, measured and fitted, stored as the calibration window
// stores them (the sphere files and "Coef.txt" in the data directory's "Calibração"), with the
// moment of that calibration as ULTIMACALIB of "ORVIA.INI". An existing calibration, complete
// or not, is never replaced.
#pragma once

#include <QDateTime>

#include <string>

namespace orvia::calibration {

enum class InstallationCalibrationOutcome {
    Calibrated,         // the five files were written and ULTIMACALIB set to their moment
    AlreadyCalibrated,  // a sphere file or "Coef.txt" was there: nothing replaced
    RealInstrument,     // TIPO is not the virtual instrument's (2): nothing done
};

struct InstallationCalibration {
    InstallationCalibrationOutcome outcome = InstallationCalibrationOutcome::AlreadyCalibrated;
    std::string directory;  // the calibration directory
    QDateTime moment;       // ULTIMACALIB as written by this run (invalid when none was)
};

// Calibrates the installation whose "ORVIA.INI" is in `programDir` ([ORVIA] TIPO, FATORCORRECAO
// and z0, [DIRETORIOS] DIRCT), all or nothing: the files are made and fitted beside the
// calibration directory and moved into it only when all five exist, and a failure on the way
// (a sphere the processing refuses, a file or the configuration that cannot be written)
// throws and leaves neither files nor a changed configuration behind.
//
// When a calibration is already there and the configuration has no ULTIMACALIB (a new
// "ORVIA.INI" over kept data), the time "Coef.txt" was written is recorded as ULTIMACALIB.
InstallationCalibration CalibrateInstallation(const std::string &programDir);

}  // namespace orvia::calibration

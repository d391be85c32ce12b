/*
 * Reads z0 and the calibration table from ORVIA.INI in the program directory. A missing INI leaves
 * the defaults, and an empty DIRCT or a Coef.txt that is missing or unreadable leaves the
 * calibration empty.
 */
#include "Installation.h"

#include "ConfigurationDirectory.h"
#include "IniFile.h"

#include <filesystem>

namespace orvia::processing {

std::string RunningProgramDirectory() { return InstallationProgramDirectory().toStdString(); }

InstallationSettings ReadInstallationSettings(const std::string &programDirectory) {
    InstallationSettings settings;
    const IniFile ini((std::filesystem::path(programDirectory) / "ORVIA.INI").string());
    if (!ini.Exists()) return settings;
    settings.z0 = ini.ReadFloat("ORVIA", "z0", kDefaultZ0);
    const std::string dataDirectory = ini.ReadString("DIRETORIOS", "DIRCT", "");
    if (!dataDirectory.empty())
        settings.calibration =
            ReadCalibrationTable((std::filesystem::path(dataDirectory) / "Calibração" / "Coef.txt").string());
    return settings;
}

}  // namespace orvia::processing

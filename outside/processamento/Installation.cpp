#include "Installation.h"

#include "IniFile.h"

#include <QCoreApplication>

#include <filesystem>

namespace orvia::processing {

std::string RunningProgramDirectory() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : executable.parent_path().string();
}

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

/*
 * Sets up the virtual instrument's calibration for an installation described by its ORVIA.INI.
 * Nothing is done when TIPO is not 2. When any calibration file already exists, only a missing
 * ULTIMACALIB may be filled in, from the time Coef.txt was written. Otherwise the spheres are
 * rendered and fitted in a scratch directory inside the data directory, renamed into "Calibração"
 * with Coef.txt last, and the moment is then written to ULTIMACALIB. A failure while moving or
 * writing removes the files already moved and rethrows.
 */
#include "InstallationCalibration.h"

#include "CalibrationSpheres.h"
#include "CalibrationTime.h"
#include "Errors.h"
#include "IniFile.h"
#include "RenderedSpheres.h"

#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace orvia::calibration {

namespace {

namespace fs = std::filesystem;

// Device model 2 of [ORVIA] TIPO.
constexpr int kVirtualInstrument = 2;

// The files of a calibration, in the order they are put in place: "Coef.txt" last, so that
// it never stands without its sphere files.
std::vector<std::string> CalibrationFiles() {
    std::vector<std::string> names;
    for (int k = 1; k <= kCalibrationSphereCount; ++k) names.push_back(std::to_string(k) + ".txt");
    names.push_back("Coef.txt");
    return names;
}

// A directory removed with what it holds when the run leaves its scope.
class ScratchDirectory {
public:
    // Anything left at this path is removed first, so files from an earlier run never mix with
    // this one's.
    explicit ScratchDirectory(fs::path path) : path_(std::move(path)) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDirectory() {
        // The error_code overload keeps the destructor from throwing while an exception unwinds.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

InstallationCalibration CalibrateInstallation(const std::string &programDir) {
    const std::string iniPath = (fs::path(programDir) / "ORVIA.INI").string();
    IniFile ini(iniPath);
    if (!ini.Exists()) throw FileError("Não foi encontrado o arquivo " + iniPath);
    const std::string dataDir = ini.ReadString("DIRETORIOS", "DIRCT", "");
    if (dataDir.empty()) throw FileError(iniPath + " não indica o diretório DIRCT");

    InstallationCalibration result;
    const fs::path directory = fs::path(dataDir) / "Calibração";
    result.directory = directory.string();
    // A missing TIPO reads as 0, so it is treated as a real instrument.
    if (ini.ReadInteger("ORVIA", "TIPO", 0) != kVirtualInstrument) {
        result.outcome = InstallationCalibrationOutcome::RealInstrument;
        return result;
    }

    const std::vector<std::string> names = CalibrationFiles();
    // A single file, even one sphere file, is enough to keep the existing calibration untouched.
    if (std::any_of(names.begin(), names.end(), [&](const std::string &name) { return fs::exists(directory / name); })) {
        result.outcome = InstallationCalibrationOutcome::AlreadyCalibrated;
        const fs::path coefficients = directory / "Coef.txt";
        // Only an empty ULTIMACALIB together with an existing Coef.txt leads to a write; otherwise
        // `moment` stays invalid.
        if (ini.ReadString("MODULOS", "ULTIMACALIB", "").empty() && fs::exists(coefficients))
            result.moment =
                WriteCalibrationTime(iniPath, QFileInfo(QString::fromStdString(coefficients.string())).lastModified());
        return result;
    }

    // The spheres are seen as the installation's camera sees them and measured with its target.
    processing::InstallationSettings settings;
    settings.z0 = ini.ReadFloat("ORVIA", "z0", processing::kDefaultZ0);
    instrument::CameraSettings camera;
    camera.mmPerPixel = ini.ReadFloat("ORVIA", "FATORCORRECAO", camera.mmPerPixel);
    camera.z0 = settings.z0;

    fs::create_directories(directory);
    // The process id in the name keeps concurrent runs apart. Placing the directory inside the
    // data directory keeps the later renames on the same filesystem.
    const ScratchDirectory scratch(fs::path(dataDir) / (".calibracao-" + std::to_string(getpid())));
    CoefficientTable table;
    // A sphere the processing refuses throws here; the scratch directory is then removed and
    // "Calibração" stays empty.
    CalibrateWithRenderedSpheres(scratch.path().string(), camera, settings, table);
    // The time is taken before the moves, so ULTIMACALIB records when the fit finished.
    const QDateTime moment = QDateTime::currentDateTime();

    std::vector<fs::path> placed;
    try {
        for (const std::string &name : names) {
            fs::rename(scratch.path() / name, directory / name);
            placed.push_back(directory / name);
        }
        // If this write fails, the catch below also removes the five files already moved.
        result.moment = WriteCalibrationTime(iniPath, moment);
    } catch (...) {
        std::error_code ignored;
        for (const fs::path &file : placed) fs::remove(file, ignored);
        throw;
    }
    result.outcome = InstallationCalibrationOutcome::Calibrated;
    return result;
}

}  // namespace orvia::calibration

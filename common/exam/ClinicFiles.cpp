/*
 * Resolves the paths of the clinic's files, preferring the data directory named in ORVIA.INI and
 * falling back to the program directory. It then reads the clinic's contact data and logo from
 * those paths.
 */
#include "ClinicFiles.h"

#include "IniFile.h"

#include <filesystem>

namespace orvia {

namespace {

namespace fs = std::filesystem;

// DIRCT of the program directory's "ORVIA.INI"; empty when the file or the key is missing.
fs::path DataDirectory(const fs::path &programDirectory) {
    const IniFile config((programDirectory / "ORVIA.INI").string());
    const std::string dataDirectory = config.ReadString("DIRETORIOS", "DIRCT", "");
    if (dataDirectory.empty()) return {};
    return programDirectory / dataDirectory;  // an absolute DIRCT replaces the program directory
}

}  // namespace

std::string ClinicFilePath(const std::string &programDirectory, std::string_view fileName) {
    const fs::path program(programDirectory);
    const fs::path data = DataDirectory(program);
    // With the error_code overload, a data directory that cannot be inspected counts as the file
    // being absent instead of throwing.
    std::error_code error;
    // The file must exist as a regular file in the data directory. Otherwise the program-directory
    // path is returned even when nothing is there.
    if (!data.empty() && fs::is_regular_file(data / fileName, error)) return (data / fileName).string();
    return (program / fileName).string();
}

ClinicData ReadClinicData(const std::string &programDirectory) {
    const IniFile clinic(ClinicFilePath(programDirectory, kClinicDataFileName));
    const auto value = [&](const char *key) { return clinic.ReadString("DADOS", key, ""); };
    // The four keys are given in the order of ClinicData's fields.
    return {value("Nome"), value("Endereco"), value("CidadeEst"), value("Fone")};
}

std::optional<Bitmap> ReadClinicLogo(const std::string &programDirectory) {
    return LoadBmp(ClinicFilePath(programDirectory, kClinicLogoFileName));
}

}  // namespace orvia

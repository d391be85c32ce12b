// The clinic's identity that every printed report shows: the data file "DadosClinica.ini"
// and the logo "LogoClinica.bmp". The tools dialog keeps both in the installation's data
// directory ([DIRETORIOS] DIRCT of "ORVIA.INI" in the program directory); a file that is not
// there is read from the program directory, where older installations kept it.
#pragma once

#include "Bmp.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvia {

inline constexpr const char *kClinicDataFileName = "DadosClinica.ini";
inline constexpr const char *kClinicLogoFileName = "LogoClinica.bmp";

// [DADOS] of the clinic data file; a missing file or key reads as empty text.
struct ClinicData {
    std::string name;       // Nome
    std::string address;    // Endereco
    std::string cityState;  // CidadeEst
    std::string phone;      // Fone
};

// The path of the clinic file `fileName` of the installation whose program directory is
// `programDirectory`: in the data directory when the file is there (DIRCT taken relative to
// the program directory when it is not absolute), else in the program directory, whether or
// not it exists there.
std::string ClinicFilePath(const std::string &programDirectory, std::string_view fileName);

ClinicData ReadClinicData(const std::string &programDirectory);

// The logo, when a bitmap can be read from its file.
std::optional<Bitmap> ReadClinicLogo(const std::string &programDirectory);

}  // namespace orvia

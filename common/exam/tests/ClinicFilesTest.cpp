/*
 * Checks how ReadClinicData and ReadClinicLogo choose the clinic's data file and logo between the
 * program directory and a data directory named by DIRCT in ORVIA.INI. A table of layouts is built
 * afresh in temporary directories for each case, and then both readers are called with only the
 * program directory. Each place writes its own name into the data file and its own colour and
 * width into the logo, so the result shows which copy was read. The "each file on its own" case
 * shows that the data file and the logo are looked up separately.
 */
#include "ClinicFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvia {
namespace {

// Lines end in CR LF, and the name and address carry the given name, so "programa" and "dados"
// show which copy was read.
std::string ClinicIni(const std::string &name) {
    return "[DADOS]\r\nNome=" + name + "\r\nEndereco=Rua " + name + "\r\nCidadeEst=Campinas - SP\r\nFone=(19) 3232-0000\r\n";
}

// Where each clinic file lies in an installation: the program directory, the data directory
// (absolute DIRCT, or "dados" relative to the program directory), both or neither.
struct Case {
    const char *label;
    const char *dirct;  // nullptr: no ORVIA.INI; "": no DIRCT key; "dados": relative; "<data>": absolute
    bool dataInProgram, dataInData, logoInProgram, logoInData;
    const char *name;    // expected clinic name: "programa", "dados" or ""
    uint32_t logo;       // expected logo colour, 0 when none
};

constexpr uint32_t kProgramColour = 0xFF102030u;
constexpr uint32_t kDataColour = 0xFFC0A080u;

TEST(ClinicFiles, DataDirectoryFirstThenTheProgramDirectory) {
    const Case cases[] = {
        {"both places: the data directory's", "<data>", true, true, true, true, "dados", kDataColour},
        {"only in the data directory", "<data>", false, true, false, true, "dados", kDataColour},
        {"only beside the program", "<data>", true, false, true, false, "programa", kProgramColour},
        {"each file on its own", "<data>", true, false, false, true, "programa", kDataColour},
        {"relative DIRCT", "dados", true, true, true, true, "dados", kDataColour},
        {"no DIRCT key", "", true, true, true, true, "programa", kProgramColour},
        {"no ORVIA.INI", nullptr, true, true, true, true, "programa", kProgramColour},
        {"nowhere", "<data>", false, false, false, false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        testing::TempDir program;
        testing::TempDir absolute;
        // Only the literal "dados" is relative. "<data>" is never written as it stands; it selects
        // the absolute temporary directory instead.
        const bool relative = c.dirct && std::string(c.dirct) == "dados";
        const std::filesystem::path data = relative ? program.path() / "dados" : absolute.path();
        std::filesystem::create_directories(data);
        if (c.dirct) {
            // An empty dirct still writes the [DIRETORIOS] section but no DIRCT key, and the table
            // expects the program directory's files in that case.
            const std::string key = !*c.dirct ? "" : "DIRCT=" + (relative ? std::string("dados") : data.string()) + "\r\n";
            program.Write("ORVIA.INI", "[ORVIA]\r\nTIPO=2\r\n[DIRETORIOS]\r\n" + key);
        }
        if (c.dataInProgram) program.Write(kClinicDataFileName, ClinicIni("programa"));
        if (c.dataInData) std::ofstream(data / kClinicDataFileName, std::ios::binary) << ClinicIni("dados");
        if (c.logoInProgram) SaveBmp(program / kClinicLogoFileName, Bitmap(60, 40, kProgramColour));
        if (c.logoInData) SaveBmp((data / kClinicLogoFileName).string(), Bitmap(30, 20, kDataColour));

        const ClinicData clinic = ReadClinicData(program.path().string());
        EXPECT_EQ(clinic.name, c.name);
        EXPECT_EQ(clinic.address, *c.name ? std::string("Rua ") + c.name : "");
        EXPECT_EQ(clinic.cityState, *c.name ? "Campinas - SP" : "");
        EXPECT_EQ(clinic.phone, *c.name ? "(19) 3232-0000" : "");
        const std::optional<Bitmap> logo = ReadClinicLogo(program.path().string());
        // A colour of 0 doubles as "no logo expected". Pixel (5, 5) lies inside both sizes, and
        // the width (30 for the data directory's logo, 60 for the program's) confirms which file
        // was decoded.
        ASSERT_EQ(logo.has_value(), c.logo != 0);
        if (logo) {
            EXPECT_EQ(logo->at(5, 5), c.logo);
            EXPECT_EQ(logo->width, c.logo == kDataColour ? 30 : 60);
        }
    }
}

}  // namespace
}  // namespace orvia

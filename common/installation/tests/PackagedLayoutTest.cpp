// orvia-cli laid out as the package lays it out (program directory lib/orvia with the marker,
// template in share/orvia/nova-instalacao), run as a user whose data root is given by
// XDG_DATA_HOME: its first start makes that user's installation, and nothing is written
// beside the program.
#include "ConfigurationDirectory.h"
#include "IniFile.h"
#include "TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace orvia {
namespace {

namespace fs = std::filesystem;

// Records every entry under `root` as "path:size" for files and "path:d" otherwise, so comparing
// two snapshots reveals added, removed or resized entries, though not a rewrite that keeps the
// size.
std::set<std::string> TreeOf(const fs::path &root) {
    std::set<std::string> entries;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        entries.insert(entry.path().string() + ":" +
                       (entry.is_regular_file() ? std::to_string(fs::file_size(entry.path())) : std::string("d")));
    return entries;
}

class PackagedLayoutTest : public ::testing::Test {
protected:
    // Lays out the package inside the temporary directory: the copied orvia-cli binary, whose path
    // comes from ORVIA_CLI given by the build, a help page beside it, a template ORVIA.INI whose
    // paths point at /modelo, and the three files of example exam Normal01 from EXAMPLES_DIR. The
    // marker is left out here, so each test decides whether the layout counts as packaged.
    void SetUp() override {
        fs::create_directories(program);
        fs::copy_file(ORVIA_CLI, program / "orvia-cli");
        dir.Write("usr/lib/orvia/ajuda/AjudaPrincipal.html", "<html></html>");
        dir.Write("usr/share/orvia/nova-instalacao/ORVIA.INI",
                  "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\nz0=-120\r\n\r\n[DIRETORIOS]\r\nDIRCT=/modelo/dados\r\n"
                  "[MODULOS]\r\nDIRMAPAS=/modelo/mapas\r\nULTIMACALIB=13/12/2026 15:40:00\r\n");
        for (const char *suffix : {"a", "m", "d"}) {
            const std::string name = std::string("Normal01") + suffix + ".txt";
            fs::create_directories(dir.path() / "usr/share/orvia/nova-instalacao/dados/EXEMPLOS");
            fs::copy_file(fs::path(EXAMPLES_DIR) / name, dir.path() / "usr/share/orvia/nova-instalacao/dados/EXEMPLOS" / name);
        }
    }

    // orvia-cli read-exam EXAM as the user, with exit status and standard output.
    std::pair<int, std::string> ReadExam(const std::string &exam) const {
        // Runs the tool with HOME and XDG_DATA_HOME inside the temporary directory, so the user's
        // data root is home/dados-do-usuario. ORVIA_PROGRAM_DIR is removed so a value inherited
        // from the test run cannot redirect the tool.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(dir / "home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir / "home/dados-do-usuario"));
        environment.remove(QStringLiteral("ORVIA_PROGRAM_DIR"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString((program / "orvia-cli").string()),
                      {QStringLiteral("read-exam"), QString::fromStdString(exam)});
        // A run still going after 60 seconds is reported as status -1 with no output.
        if (!process.waitForFinished(60000)) return {-1, ""};
        return {process.exitCode(), process.readAllStandardOutput().toStdString()};
    }

    testing::TempDir dir;
    fs::path program = dir.path() / "usr/lib/orvia";
    // Where the user's installation is expected: the data root plus "/orvia".
    std::string user = dir / "home/dados-do-usuario/orvia";
};

TEST_F(PackagedLayoutTest, ThePackagedToolMakesTheUsersInstallationAndWritesNothingBesideItself) {
    // Writing the marker makes the layout packaged; the snapshot is taken after it, so only what
    // the tool writes can make the trees differ.
    dir.Write("usr/lib/orvia/" + std::string(kSystemInstallationMarker), "");
    const std::set<std::string> before = TreeOf(dir.path() / "usr");

    // The exam lies inside an installation that does not exist yet, so the read succeeds only if
    // the tool first makes that installation from the template.
    const auto [status, output] = ReadExam(user + "/dados/EXEMPLOS/Normal01");
    EXPECT_EQ(status, 0);
    // A '{' in standard output is taken as the sign that the exam was printed.
    EXPECT_NE(output.find('{'), std::string::npos);
    const IniFile ini(user + "/ORVIA.INI");
    ASSERT_TRUE(ini.Exists());
    EXPECT_EQ(ini.ReadString("DIRETORIOS", "DIRCT", ""), user + "/dados");
    EXPECT_EQ(ini.ReadString("DIRETORIOS", "EXEMPLOS", ""), user + "/dados/EXEMPLOS");
    // The template's /modelo/mapas is rewritten to the program's directory, where the maps ship.
    EXPECT_EQ(ini.ReadString("MODULOS", "DIRMAPAS", ""), program.string() + "/mapas");
    EXPECT_EQ(ini.ReadString("MODULOS", "ULTIMACALIB", ""), "13/12/2026 15:40:00");
    EXPECT_TRUE(fs::exists(user + "/ajuda/AjudaPrincipal.html"));
    // The program's directory and the template must come out unchanged, byte counts included.
    EXPECT_EQ(TreeOf(dir.path() / "usr"), before);

    // A second start works on the same installation.
    IniFile(user + "/ORVIA.INI").WriteString("ORVIA", "z0", "-118");
    EXPECT_EQ(ReadExam(user + "/dados/EXEMPLOS/Normal01").first, 0);
    EXPECT_EQ(IniFile(user + "/ORVIA.INI").ReadString("ORVIA", "z0", ""), "-118");
}

TEST_F(PackagedLayoutTest, WithoutTheMarkerTheToolKeepsToItsOwnDirectory) {
    // Without the marker the tool reads the exam straight from the template's data and must create
    // nothing under the user's data root.
    const auto [status, output] = ReadExam(dir / "usr/share/orvia/nova-instalacao/dados/EXEMPLOS/Normal01");
    EXPECT_EQ(status, 0);
    EXPECT_NE(output.find('{'), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "home/dados-do-usuario"));
}

}  // namespace
}  // namespace orvia

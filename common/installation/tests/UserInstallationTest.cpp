/*
 * Exercises PrepareUserInstallation against a template in "modelo", whose ORVIA.INI carries a
 * build machine's /build/modelo paths, and a program directory "sistema" holding help pages. The
 * tests cover the first start (files copied, paths rebased, help linked, template untouched) and
 * read-only template files becoming writable. They also cover an existing installation being kept,
 * a directory without ORVIA.INI being filled without overwriting its files, and failures that
 * return a reason and leave neither ORVIA.INI nor dados behind.
 */
#include "UserInstallation.h"

#include "IniFile.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace orvia {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A template as the package carries it (paths of the machine that built it) and the program's
// directory with its help pages.
class UserInstallationTest : public ::testing::Test {
protected:
    // The template's data keys sit under /build/modelo/dados and its module keys under
    // /build/modelo, so the test can tell which of them get rebased to the user's directory and
    // which to the program's. The empty LAUDOS directory checks that empty directories are copied
    // too. The failure test calls SetUp again to restore a template that an earlier case removed.
    void SetUp() override {
        dir.Write("sistema/ajuda/AjudaPrincipal.html", "<html>ajuda</html>");
        dir.Write("modelo/ORVIA.INI",
                  "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\nz0=-120\r\n\r\n[DIRETORIOS]\r\n"
                  "DIRCT=/build/modelo/dados\r\nBANCODADOS=/build/modelo/dados/Banco de Dados\r\n"
                  "EXAMES=/build/modelo/dados/EXAMES\r\nEXEMPLOS=/build/modelo/dados/EXEMPLOS\r\n"
                  "LAUDOS=/build/modelo/dados/LAUDOS\r\n\r\n[BACKUP]\r\nMODULO=/build/modelo/modulos/Backup.so\r\n"
                  "AUTO=0\r\n\r\n[MODULOS]\r\nDIGITALIZACAO=/build/modelo/modulos/Captor.so\r\n"
                  "PROCESSAMENTO=/build/modelo/modulos/Processamento.so\r\nDIRMAPAS=/build/modelo/mapas\r\n"
                  "ULTIMACALIB=13/12/2026 15:40:00\r\n\r\n[OPCOES]\r\nDICAS=0\r\n");
        for (const auto &[name, content] : kTemplateFiles) dir.Write("modelo/" + name, content);
        fs::create_directories(dir.path() / "modelo/dados/LAUDOS");
    }

    QString System() const { return QString::fromStdString(dir / "sistema"); }
    QString Template() const { return QString::fromStdString(dir / "modelo"); }
    // Mirrors the usual data root ~/.local/share with "orvia" appended.
    QString User() const { return QString::fromStdString(dir / "home/.local/share/orvia"); }
    std::string UserPath(const std::string &name) const { return dir / ("home/.local/share/orvia/" + name); }
    QString Prepare() const { return PrepareUserInstallation(System(), Template(), User()); }

    // An unreadable or missing file gives "<ausente>", so it never equals expected content.
    static std::string ReadAll(const std::string &path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<ausente>");
    }

    // The database bytes are built with an explicit length of 18 ("SQLite format 3" is 15 bytes,
    // then \0, \x01 and \x02) so the embedded NUL and what follows it are kept. The accented
    // directory name and the spaces in "Banco de Dados" check that names are copied byte for byte.
    const std::vector<std::pair<std::string, std::string>> kTemplateFiles = {
        {"dados/Banco de Dados/Pacientes.db", std::string("SQLite format 3\0\x01\x02", 18)},
        {"dados/Calibra\xc3\xa7\xc3\xa3o/Coef.txt", "1.0 2.0 3.0\r\n"},
        {"dados/EXEMPLOS/Normal01a.txt", "a\r\n"},
        {"dados/EXAMES/00001/00001m.txt", "m\r\n"},
        {"dados/BackUp.ini", "[BACKUP]\r\nDestino=\r\n"},
    };
    TempDir dir;
};

TEST_F(UserInstallationTest, FirstStartCopiesTheTemplateWithTheUsersPaths) {
    // ASSERT stops the test here, since every check below depends on a made installation.
    ASSERT_EQ(Prepare().toStdString(), "");
    for (const auto &[name, content] : kTemplateFiles) EXPECT_EQ(ReadAll(UserPath(name)), content) << name;
    EXPECT_TRUE(fs::is_directory(UserPath("dados/LAUDOS")));

    const IniFile ini(UserPath("ORVIA.INI"));
    const std::string user = User().toStdString(), system = System().toStdString();
    // Data directories are expected under the user's directory and module paths under the
    // program's directory; every other key must stay as the template has it.
    const struct {
        const char *section, *key;
        std::string expected;
    } keys[] = {
        {"DIRETORIOS", "DIRCT", user + "/dados"},
        {"DIRETORIOS", "BANCODADOS", user + "/dados/Banco de Dados"},
        {"DIRETORIOS", "EXAMES", user + "/dados/EXAMES"},
        {"DIRETORIOS", "EXEMPLOS", user + "/dados/EXEMPLOS"},
        {"DIRETORIOS", "LAUDOS", user + "/dados/LAUDOS"},
        {"BACKUP", "MODULO", system + "/modulos/Backup.so"},
        {"MODULOS", "DIGITALIZACAO", system + "/modulos/Captor.so"},
        {"MODULOS", "PROCESSAMENTO", system + "/modulos/Processamento.so"},
        {"MODULOS", "DIRMAPAS", system + "/mapas"},
        // The rest as the template has it: the virtual instrument and its calibration.
        {"ORVIA", "TIPO", "2"},
        {"ORVIA", "FATORCORRECAO", "0.024"},
        {"ORVIA", "z0", "-120"},
        {"MODULOS", "ULTIMACALIB", "13/12/2026 15:40:00"},
        {"BACKUP", "AUTO", "0"},
        {"OPCOES", "DICAS", "0"},
    };
    for (const auto &k : keys) EXPECT_EQ(ini.ReadString(k.section, k.key, "<ausente>"), k.expected) << k.key;
    // No trace of the build path may remain anywhere in the file, which also covers keys absent
    // from the table.
    EXPECT_EQ(ReadAll(UserPath("ORVIA.INI")).find("/build/modelo"), std::string::npos);

    // Help pages are the program's, read through a link.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(UserPath("ajuda"))).isSymLink());
    EXPECT_EQ(ReadAll(UserPath("ajuda/AjudaPrincipal.html")), "<html>ajuda</html>");
    // Nothing left beside the installation, and the template untouched.
    EXPECT_EQ(QDir(QString::fromStdString(dir / "home/.local/share")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("orvia")});
    EXPECT_NE(ReadAll(dir / "modelo/ORVIA.INI").find("DIRCT=/build/modelo/dados\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "modelo/ajuda"));
}

TEST_F(UserInstallationTest, ReadOnlyTemplateFilesBecomeTheUsersToChange) {
    const std::string coefficients = "dados/Calibra\xc3\xa7\xc3\xa3o/Coef.txt";
    // The copy's permissions follow from the template file being readable by everyone and writable
    // by no one; the user must still be able to change the copy.
    fs::permissions(dir / ("modelo/" + coefficients), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(Prepare().toStdString(), "");
    EXPECT_TRUE((fs::status(UserPath(coefficients)).permissions() & fs::perms::owner_write) != fs::perms::none);
}

// A second start after the user changed EXAMES and the database, and removed the help link, must
// keep both changes and make only the link again.
TEST_F(UserInstallationTest, AnExistingInstallationIsKeptAndOnlyItsHelpLinkMadeAgain) {
    ASSERT_EQ(Prepare().toStdString(), "");
    IniFile(UserPath("ORVIA.INI")).WriteString("DIRETORIOS", "EXAMES", "/mnt/exames");
    dir.Write("home/.local/share/orvia/dados/Banco de Dados/Pacientes.db", "tabela do usu\xc3\xa1rio");
    fs::remove(UserPath("ajuda"));

    ASSERT_EQ(Prepare().toStdString(), "");
    EXPECT_EQ(IniFile(UserPath("ORVIA.INI")).ReadString("DIRETORIOS", "EXAMES", ""), "/mnt/exames");
    EXPECT_EQ(ReadAll(UserPath("dados/Banco de Dados/Pacientes.db")), "tabela do usu\xc3\xa1rio");
    EXPECT_EQ(ReadAll(UserPath("ajuda/AjudaPrincipal.html")), "<html>ajuda</html>");
}

TEST_F(UserInstallationTest, ADirectoryWithoutOrviaIniGetsWhatItLacksAndKeepsItsFiles) {
    const struct {
        const char *name;
        bool emptyDirectory;
    } cases[] = {{"vazio", true}, {"com arquivos", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh home, so the second case does not see the first one's
        // installation.
        fs::remove_all(dir / "home");
        // UserPath("") gives the installation directory itself, created empty before any files are
        // added.
        fs::create_directories(UserPath(""));
        if (!c.emptyDirectory) {
            dir.Write("home/.local/share/orvia/notas.txt", "minhas notas");
            dir.Write("home/.local/share/orvia/dados/EXEMPLOS/Normal01a.txt", "meu exemplo");
        }
        ASSERT_EQ(Prepare().toStdString(), "");
        EXPECT_EQ(IniFile(UserPath("ORVIA.INI")).ReadString("DIRETORIOS", "DIRCT", ""), User().toStdString() + "/dados");
        EXPECT_EQ(ReadAll(UserPath("dados/Banco de Dados/Pacientes.db")), kTemplateFiles[0].second);
        EXPECT_EQ(ReadAll(UserPath("dados/EXAMES/00001/00001m.txt")), "m\r\n");
        // A file the user already had wins over the template's file of the same name.
        EXPECT_EQ(ReadAll(UserPath("dados/EXEMPLOS/Normal01a.txt")), c.emptyDirectory ? "a\r\n" : "meu exemplo");
        if (!c.emptyDirectory) {
            EXPECT_EQ(ReadAll(UserPath("notas.txt")), "minhas notas");
        }
        EXPECT_EQ(QDir(QString::fromStdString(dir / "home/.local/share")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("orvia")});
    }
}

// The cases are a template without ORVIA.INI, an installation path that is a file, and a path
// whose parent is a file. In each, PrepareUserInstallation must return a non-empty reason and
// leave no ORVIA.INI or dados directory.
TEST_F(UserInstallationTest, FailuresSayWhyAndLeaveNoInstallation) {
    const struct {
        const char *name;
        std::function<void()> arrange;
        QString userDir;
    } cases[] = {
        {"no template", [&] { fs::remove(dir / "modelo/ORVIA.INI"); }, User()},
        {"the place is a file", [&] { dir.Write("home/.local/share/orvia", "x"); }, User()},
        {"its parent is a file", [&] { dir.Write("home/arquivo", "x"); }, QString::fromStdString(dir / "home/arquivo/orvia")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "home");
        // SetUp runs again because the "no template" case deleted the template's ORVIA.INI.
        SetUp();
        c.arrange();
        const QString error = PrepareUserInstallation(System(), Template(), c.userDir);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(fs::exists(c.userDir.toStdString() + "/ORVIA.INI"));
        EXPECT_FALSE(fs::exists(c.userDir.toStdString() + "/dados"));
    }
}

}  // namespace
}  // namespace orvia

/*
 * Tests IniFile against an INI file written into a temporary directory. Section and key lookups
 * ignore case, values come back as written, and an absent or unconvertible value gives the
 * caller's default. A write changes only its own line or appends the key or section. Two objects
 * on one file see each other's writes, so a write cannot save a copy read before the other object
 * wrote.
 */
#include "Errors.h"
#include "IniFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace orvia {
namespace {

// The sample has CRLF lines, a leading comment, spaces around '=' and after a value, a blank line
// between sections and a section spelled in mixed case. The commas in Endereco must stay inside
// the value.
const char *kSample =
    "; instalação da clínica\r\n"
    "[ORVIA]\r\n"
    "TIPO=2\r\n"
    "FATORCORRECAO = 0.0241 \r\n"
    "\r\n"
    "[Clinica]\r\n"
    "Endereco=Rua das Flores, 123, sala 4\r\n"
    "Opt1=abc\r\n"
    "Hex=0x1F\r\n";

TEST(IniFile, ReadsCaseInsensitivelyAndTakesValuesRaw) {
    testing::TempDir dir;
    IniFile ini(dir.Write("ORVIA.INI", kSample));
    EXPECT_EQ(ini.ReadInteger("orvia", "tipo", 0), 2);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("ORVIA", "FatorCorrecao", 0), 0.0241);
    EXPECT_EQ(ini.ReadString("CLINICA", "ENDERECO", ""), "Rua das Flores, 123, sala 4");
    // The hex prefix is accepted: 0x1F reads as 31.
    EXPECT_EQ(ini.ReadInteger("CLINICA", "Hex", 0), 31);
    EXPECT_TRUE(ini.SectionExists("clinica"));
    // Keys come in file order and with the file's spelling, not the spelling of the query.
    EXPECT_EQ(ini.ReadSectionKeys("ORVIA"), (std::vector<std::string>{"TIPO", "FATORCORRECAO"}));
}

TEST(IniFile, GivesTheDefaultForMissingOrMalformedValues) {
    testing::TempDir dir;
    IniFile ini(dir.Write("ORVIA.INI", kSample));
    EXPECT_EQ(ini.ReadString("ORVIA", "DIRCT", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("CLINICA", "Opt1", 7), 7);  // "abc"
    EXPECT_EQ(ini.ReadInteger("NADA", "TIPO", 5), 5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("CLINICA", "Endereco", 1.5), 1.5);
    // An absent file is no error for reading: every read gives its default.
    IniFile missing(dir / "absent.ini");
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.ReadInteger("ORVIA", "TIPO", 0), 0);
}

TEST(IniFile, WritesOneKeyAndKeepsEverythingElse) {
    testing::TempDir dir;
    IniFile ini(dir.Write("ORVIA.INI", kSample));
    ini.WriteString("orvia", "tipo", "3");           // existing key: keeps its spelling and place
    ini.WriteString("CLINICA", "Telefone", "5555");  // new key in an existing section
    ini.WriteInteger("OPCOES", "DICAS", 1);          // new section
    // A new key goes after the last line of its section; a new section goes at the end, after a
    // blank line.
    EXPECT_EQ(dir.Read("ORVIA.INI"),
              "; instalação da clínica\r\n"
              "[ORVIA]\r\n"
              "TIPO=3\r\n"
              "FATORCORRECAO = 0.0241 \r\n"
              "\r\n"
              "[Clinica]\r\n"
              "Endereco=Rua das Flores, 123, sala 4\r\n"
              "Opt1=abc\r\n"
              "Hex=0x1F\r\n"
              "Telefone=5555\r\n"
              "\r\n"
              "[OPCOES]\r\n"
              "DICAS=1\r\n");
}

TEST(IniFile, SeesWritesOfOtherObjectsOnTheSameFile) {
    testing::TempDir dir;
    IniFile first(dir.Write("ORVIA.INI", kSample));
    IniFile second(first.Path());
    second.WriteString("MODULOS", "ULTIMACALIB", "01/02/2026 10:00:00");
    first.WriteInteger("OPCOES", "DICAS", 0);  // must not drop the other object's key
    EXPECT_EQ(first.ReadString("MODULOS", "ULTIMACALIB", ""), "01/02/2026 10:00:00");
    EXPECT_EQ(second.ReadInteger("OPCOES", "DICAS", 9), 0);
}

TEST(IniFile, WritingWhereNoDirectoryExistsFails) {
    testing::TempDir dir;
    // The write does not create the missing directories and fails with FileError.
    IniFile ini(dir / "no/such/dir/x.ini");
    EXPECT_THROW(ini.WriteString("A", "b", "c"), FileError);
}

}  // namespace
}  // namespace orvia

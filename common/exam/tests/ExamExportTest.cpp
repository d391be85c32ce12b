/*
 * Tests the export file. BuildExportLines gathers a header, an exam's d, m and a files and the
 * calibration files into one list of lines, each block after a "#". WriteExportFile stores every
 * line scrambled and ended by CR LF, and ReadExportFile turns the file back into the original
 * lines. The fixture writes a complete set of source files through WriteExportSources.
 * ScrambleLine and UnscrambleLine are also checked on their own: a byte that occurs in the texts
 * must not turn into CR, LF, NUL or 0x1A, or stay unchanged. A line longer than kExportLineLimit
 * is cut without splitting a UTF-8 character.
 */
#include "Errors.h"
#include "ExamExport.h"
#include "ExportFixture.h"
#include "TempDir.h"
#include "TextList.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvia {
namespace {

using testing::ExportSources;
using testing::TempDir;

// Every byte a line of these files may hold: tab, printable ASCII and everything from 0x80 up
// (UTF-8 sequences of accented letters, Latin-1 letters of older files).
std::vector<unsigned char> OccurringBytes() {
    std::vector<unsigned char> bytes = {'\t'};
    // Controls other than tab never occur in these lines, so they are not held to the scrambling
    // rules.
    for (int b = 0x20; b <= 0xFF; ++b) bytes.push_back(static_cast<unsigned char>(b));
    return bytes;
}

std::vector<std::string> Slice(const std::vector<std::string> &lines, std::size_t from, std::size_t count) {
    // An empty result for a slice past the end makes a short file fail the comparison instead of
    // reading out of range.
    if (from + count > lines.size()) return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

struct ExamExportTest : ::testing::Test {
    TempDir dir;
    ExportSources sources = testing::WriteExportSources(dir);
};

TEST_F(ExamExportTest, UnscrambledFileHoldsHeaderExamAndCalibrationBlocksInOrder) {
    const std::string path = dir / "exame.exp";
    WriteExportFile(path, BuildExportLines(sources.header, sources.paths, sources.calibrationDir));
    const std::vector<std::string> lines = ReadExportFile(path);

    // 7 header lines, then d (360), m (360), a (367), four spheres (17 each) and Coef (32),
    // each block after a "#".
    ASSERT_EQ(lines.size(), 7u + 8u + 360u + 360u + 367u + 4u * 17u + 32u);
    EXPECT_EQ(Slice(lines, 0, 7), std::vector<std::string>(sources.header.begin(), sources.header.end()));
    EXPECT_EQ(lines[7], "#");
    EXPECT_EQ(Slice(lines, 8, 360), sources.blocks[0]);
    EXPECT_EQ(lines[8], "40.00 41.00 42.00 43.00 44.00 45.00 46.00 47.00 48.00 49.00 50.00 51.00 52.00 53.00 54.00 "
                        "55.00 56.00 ");
    EXPECT_EQ(lines[368], "#");
    EXPECT_EQ(Slice(lines, 369, 360), sources.blocks[1]);
    EXPECT_EQ(lines[369].substr(0, 12), "00.00 11.00 ");
    EXPECT_EQ(lines[729], "#");
    EXPECT_EQ(Slice(lines, 730, 367), sources.blocks[2]);
    EXPECT_EQ(Slice(lines, 730, 4), (std::vector<std::string>{"320", "241", "@", "280"}));
    // The a block ends at 730 + 367 = 1097. Each sphere then takes a "#" and 17 lines, 18 in all,
    // which leaves at on the Coef separator at 1169.
    std::size_t at = 730 + 367;
    for (int n = 1; n <= 4; ++n, at += 18) {
        EXPECT_EQ(lines[at], "#") << "sphere " << n;
        EXPECT_EQ(Slice(lines, at + 1, 17), sources.blocks[2 + n]) << "sphere " << n;
    }
    EXPECT_EQ(lines[at], "#");
    EXPECT_EQ(Slice(lines, at + 1, 32), sources.blocks[7]);
    EXPECT_EQ(lines.back(), "0");
}

TEST_F(ExamExportTest, FileIsScrambledLinesEndedByCrLf) {
    const std::vector<std::string> lines = BuildExportLines(sources.header, sources.paths, sources.calibrationDir);
    WriteExportFile(dir / "exame.exp", lines);
    const std::string raw = dir.Read("exame.exp");

    // Every line end is CR LF and no other CR or LF is in the file.
    std::size_t ends = 0;
    // Every CR must be followed by LF, and every LF must follow a CR. Counting CRs then gives one
    // per line, which proves scrambled text holds neither byte.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            ASSERT_TRUE(i + 1 < raw.size() && raw[i + 1] == '\n') << "lone CR at " << i;
            ++ends;
        } else {
            ASSERT_TRUE(raw[i] != '\n' || (i > 0 && raw[i - 1] == '\r')) << "lone LF at " << i;
        }
    }
    EXPECT_EQ(ends, lines.size());
    EXPECT_EQ(raw.substr(raw.size() - 2), "\r\n");

    // No line, separators included, is stored as it reads.
    const std::vector<std::string> stored = SplitLines(raw);
    ASSERT_EQ(stored.size(), lines.size());
    // Equal length but different content holds for every line, including the blank-free one-byte
    // separators.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(stored[i].size(), lines[i].size()) << "line " << i;
        ASSERT_NE(stored[i], lines[i]) << "line " << i;
    }
    // The separator at index 7 shows the stored form of a single byte: '#' XOR
    // kExportScrambleByte.
    EXPECT_EQ(stored[7], std::string(1, static_cast<char>('#' ^ kExportScrambleByte)));
}

TEST(ExportScrambling, NoByteOfTheTextsBecomesALineEndOrNul) {
    for (unsigned char byte : OccurringBytes()) {
        const auto scrambled = static_cast<unsigned char>(ScrambleLine(std::string(1, static_cast<char>(byte)))[0]);
        EXPECT_NE(scrambled, '\n') << "byte " << int(byte);
        EXPECT_NE(scrambled, '\r') << "byte " << int(byte);
        EXPECT_NE(scrambled, 0) << "byte " << int(byte);
        EXPECT_NE(scrambled, 0x1A) << "byte " << int(byte);
        EXPECT_NE(scrambled, byte) << "byte " << int(byte);
    }
    // All 256 byte values round-trip in two pieces, 200 and 56 bytes long, so neither piece
    // reaches the 255-byte cut.
    std::string all;
    for (int b = 0; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(UnscrambleLine(ScrambleLine(all.substr(0, 200))), all.substr(0, 200));
    EXPECT_EQ(UnscrambleLine(ScrambleLine(all.substr(200))), all.substr(200));
}

TEST(ExportScrambling, LinesOfEveryOccurringByteAndAccentedTextRoundTrip) {
    TempDir dir;
    const std::vector<unsigned char> bytes = OccurringBytes();
    // The two first lines split the 225 occurring bytes into 120 and 105, both under the limit.
    // The empty line checks that a line of no bytes survives.
    const std::vector<std::string> lines = {
        std::string(bytes.begin(), bytes.begin() + 120),
        std::string(bytes.begin() + 120, bytes.end()),
        "João Conceição Araújo — Médico Ótimo: Ç ç ã õ â ê ô à ü º ª",
        "",
        "\t-1.5, 7/8 #2",
    };
    WriteExportFile(dir / "texto.exp", lines);
    EXPECT_EQ(ReadExportFile(dir / "texto.exp"), lines);
}

TEST(ExportScrambling, LinesAreCutAt255BytesWithoutSplittingACharacter) {
    const std::string ascii254(254, 'a');
    struct Case {
        const char *what;
        std::string line;
        std::string kept;
    } cases[] = {
        {"short line", "abc", "abc"},
        {"exactly the limit", std::string(255, 'x'), std::string(255, 'x')},
        {"longer line", std::string(300, 'x'), std::string(255, 'x')},
        {"two-byte letter across the limit", ascii254 + "é" + "zz", ascii254},
        {"two-byte letter ending at the limit", ascii254.substr(1) + "é" + "zz", ascii254.substr(1) + "é"},
        {"three-byte character across the limit", ascii254 + "—", ascii254},
        {"Latin-1 bytes are not taken for UTF-8", std::string(260, '\xE9'), std::string(255, '\xE9')},
    };
    for (const Case &c : cases) {
        const std::string scrambled = ScrambleLine(c.line);
        EXPECT_LE(scrambled.size(), kExportLineLimit) << c.what;
        EXPECT_EQ(UnscrambleLine(scrambled), c.kept) << c.what;
    }
}

TEST_F(ExamExportTest, EachUnreadableSourceFileRaisesFileErrorNamingIt) {
    // The names follow the order of sources.files.
    const std::array<const char *, 8> names = {"5d.txt", "5m.txt", "5a.txt", "1.txt", "2.txt", "3.txt", "4.txt", "Coef.txt"};
    for (std::size_t i = 0; i < sources.files.size(); ++i) {
        // Each round writes a fresh copy and removes only file i. The FileError message must name
        // the missing file.
        TempDir scratch;
        const ExportSources copy = testing::WriteExportSources(scratch);
        std::filesystem::remove(copy.files[i]);
        try {
            BuildExportLines(copy.header, copy.paths, copy.calibrationDir);
            ADD_FAILURE() << names[i] << " missing, no error";
        } catch (const FileError &error) {
            EXPECT_NE(std::string(error.what()).find(names[i]), std::string::npos) << error.what();
        }
    }
    // A missing export file and a missing target directory both raise FileError.
    EXPECT_THROW(ReadExportFile(dir / "nenhum.exp"), FileError);
    EXPECT_THROW(WriteExportFile(dir / "falta/exame.exp", {"x"}), FileError);
}

TEST(ExportFileName, AlwaysAppendsTheExtension) {
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/exame", "/tmp/exame.exp"},
        {"/tmp/exame.exp", "/tmp/exame.exp.exp"},
        {"/tmp/Exame Conceição.txt", "/tmp/Exame Conceição.txt.exp"},
    };
    // ".exp" is always appended, even after an existing ".exp" or another extension.
    for (const auto &[chosen, written] : cases) EXPECT_EQ(ExportFileName(chosen), written) << chosen;
}

}  // namespace
}  // namespace orvia

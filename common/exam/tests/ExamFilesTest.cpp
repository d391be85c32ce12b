/*
 * Tests ExamFiles, which reads and writes an exam's three text files. The d grid of powers and the
 * m grid of radii each have 360 lines of up to 17 values. The a file holds the centre, an "@", the
 * pupil box and 360 ring counts. Writers take a patient code and an exam number, write under the
 * patient's directory, refuse when that directory is absent, and leave an older file in place when
 * a value cannot be formatted. Readers accept either decimal separator, tolerate short, blank or
 * extra lines, and keep the values of rings they do not reach. A bad value is reported with its
 * file and line. ReadExam changes nothing unless all three files exist.
 */
#include "Errors.h"
#include "ExamFiles.h"
#include "TempDir.h"
#include "TextList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace orvia {
namespace {

using testing::TempDir;

// A grid whose every value tells its meridian row and ring: 10 + row / 100 + ring, each the
// double nearest its two-decimal text, so it reads back exactly.
MeridianGrid NumberedGrid() {
    MeridianGrid grid;
    for (int k = 0; k < kMeridians; ++k)
        for (int j = 0; j < kRings; ++j) grid[k][j] = (1000 + k + 100 * j) / 100.0;
    return grid;
}

MeridianGrid FilledGrid(double value) {
    MeridianGrid grid;
    for (auto &row : grid.rows)
        for (double &v : row) v = value;
    return grid;
}

std::string GridText(const std::vector<std::string> &firstLines, std::size_t totalLines = 360) {
    std::vector<std::string> lines = firstLines;
    while (lines.size() < totalLines) lines.push_back(FormatGridLine(FilledGrid(1.0).rows[0]));
    return JoinLines(lines);
}

struct ExamFilesTest : ::testing::Test {
    TempDir dir;
    ExamFiles files{dir.path().string(), '.'};
    ExamData exam;
    // Patient 12's directory exists. Patient 99's never does, for the refusal test.
    void SetUp() override { std::filesystem::create_directories(dir.path() / "12"); }
};

TEST_F(ExamFilesTest, WritesTheGridFormatByteForByte) {
    MeridianGrid grid = FilledGrid(0.0);
    grid[0][0] = 7.85;
    grid[0][1] = 123.456;
    grid[0][2] = -1.5;
    grid[359][16] = 45.125;
    files.WriteDGrid(12, 345, grid);
    const std::string text = dir.Read("12/345d.txt");
    const std::vector<std::string> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 360u);
    // Values are written with two decimals and zero-padded to five characters, so 7.85 becomes
    // "07.85" and -1.5 becomes "-01.50". A longer value such as 123.456 becomes "123.46". Every
    // value is followed by a blank, and every line ends in CR LF.
    EXPECT_EQ(text.substr(0, lines[0].size() + 2),
              "07.85 123.46 -01.50 00.00 00.00 00.00 00.00 00.00 00.00 00.00 00.00 00.00 00.00 00.00 00.00 00.00 00.00 \r\n");
    EXPECT_EQ(lines[359].substr(lines[359].size() - 7), " 45.13 ");
    EXPECT_EQ(text.substr(text.size() - 3), " \r\n");

    // Only the written two decimals come back, so 123.456 reads as 123.46.
    files.ReadDGrid(dir / "12/345d.txt", exam);
    EXPECT_DOUBLE_EQ(exam.d[0][1], 123.46);
    EXPECT_DOUBLE_EQ(exam.d[0][2], -1.5);
}

TEST_F(ExamFilesTest, RoundTripsAWholeExam) {
    MeridianCounts counts;
    // The counts cycle through 0 to 16, every value a count may take.
    for (int k = 0; k < kMeridians; ++k) counts[k] = k % 17;
    PupilBox pupil{{250, 180, 390, 300}};
    files.WriteDGrid(12, 345, FilledGrid(43.21));
    files.WriteMGrid(12, 345, NumberedGrid());
    files.WriteAux(12, 345, counts, 320.4, 240.6, pupil);

    const ExamPaths paths = PatientExamPaths(dir.path().string(), 12, 345);
    EXPECT_EQ(std::filesystem::path(paths.m).filename(), "345m.txt");
    ASSERT_TRUE(files.ReadExam(paths, exam));
    EXPECT_EQ(exam.m, NumberedGrid());
    EXPECT_EQ(exam.d, FilledGrid(43.21));
    EXPECT_EQ(exam.counts, counts);
    EXPECT_EQ(exam.pupil, pupil);
    // The centre is stored as whole numbers: 320.4 and 240.6 are written as "320" and "241".
    EXPECT_EQ(exam.centre, (ExamCentre{320.0, 241.0}));

    const std::vector<std::string> aux = SplitLines(dir.Read("12/345a.txt"));
    // 367 lines: two centre lines, "@", four pupil lines and 360 counts. The last line is row
    // 359's count, 359 % 17 = 2.
    ASSERT_EQ(aux.size(), 367u);
    EXPECT_EQ(std::vector<std::string>(aux.begin(), aux.begin() + 8),
              (std::vector<std::string>{"320", "241", "@", "250", "180", "390", "300", "0"}));
    EXPECT_EQ(aux[366], std::to_string(359 % 17));
}

TEST_F(ExamFilesTest, WritesAnExampleExamByteForByteAsThePatientWriters) {
    ExamData written;
    for (int k = 0; k < kMeridians; ++k) written.counts[k] = 16 - k % 3;
    written.m = NumberedGrid();
    written.d = FilledGrid(44.125);
    written.centre = {319.6, 240.2};
    written.pupil = PupilBox{{251, 171, 389, 309}};
    // WriteExamFiles with example paths must produce the same bytes as the three patient writers.
    WriteExamFiles(ExampleExamPaths(dir.path().string(), "Central01"), written);
    files.WriteDGrid(12, 345, written.d);
    files.WriteMGrid(12, 345, written.m);
    files.WriteAux(12, 345, written.counts, written.centre.x, written.centre.y, written.pupil);
    for (const char *suffix : {"m.txt", "d.txt", "a.txt"})
        EXPECT_EQ(dir.Read(std::string("Central01") + suffix), dir.Read(std::string("12/345") + suffix)) << suffix;

    MeridianGrid bad = FilledGrid(1.0);
    bad[3][4] = std::nan("");
    // A NaN raises ConversionError before any file is created.
    EXPECT_THROW(WriteGridFile(dir / "Xd.txt", bad), ConversionError);
    EXPECT_FALSE(std::filesystem::exists(dir / "Xd.txt"));
}

TEST_F(ExamFilesTest, ReadsLinesWithOrWithoutTrailingBlankAndEitherSeparator) {
    const std::string path = dir.Write("g.txt", GridText({
        "07.85 08.00 ",                 // written form
        "07.85 08.00",                  // no trailing blank
        "07,85 08,00 ",                 // comma separator
        "7.85 8 5",                     // short values, a one-character last value
        " 07.85 08.00 ",                // leading blank
    }));
    exam.m = FilledGrid(-9.0);
    // Both separator settings must read the dotted and the comma forms alike.
    for (char system : {'.', ','}) {
        ExamFiles reader(dir.path().string(), system);
        reader.ReadMGrid(path, exam);
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(exam.m[k][0], 7.85) << "row " << k;
            EXPECT_DOUBLE_EQ(exam.m[k][1], 8.0) << "row " << k;
        }
        // Row 3, "7.85 8 5", shows that values need neither padding nor two decimals.
        EXPECT_DOUBLE_EQ(exam.m[3][2], 5.0);
        EXPECT_DOUBLE_EQ(exam.m[4][1], 8.0);
        EXPECT_DOUBLE_EQ(exam.m[0][2], -9.0);  // no value on the line: ring keeps its value
        EXPECT_DOUBLE_EQ(exam.m[100][16], 1.0);
    }
}

TEST_F(ExamFilesTest, MissingLinesLeaveValuesAsTheyWere) {
    exam.d = FilledGrid(5.0);
    // The second line is empty, and the file has only three lines. Rows the file does not reach
    // keep their earlier 5.0.
    files.ReadDGrid(dir.Write("short.txt", "01.00 02.00 \r\n\r\n03.00 \r\n"), exam);
    EXPECT_DOUBLE_EQ(exam.d[0][1], 2.0);
    EXPECT_DOUBLE_EQ(exam.d[1][0], 5.0);  // empty line
    EXPECT_DOUBLE_EQ(exam.d[2][0], 3.0);
    EXPECT_DOUBLE_EQ(exam.d[3][0], 5.0);  // past the end of the file
    EXPECT_DOUBLE_EQ(exam.d[359][16], 5.0);

    // Lines after the 360th are ignored.
    std::vector<std::string> lines(361, "02.00 ");
    // The 361st line would not parse, yet it causes no error because it is never read.
    lines[360] = "this is not read";
    files.ReadDGrid(dir.Write("long.txt", JoinLines(lines)), exam);
    EXPECT_DOUBLE_EQ(exam.d[359][0], 2.0);
}

TEST_F(ExamFilesTest, AMalformedValueNamesFileAndLineAndKeepsWhatWasRead) {
    exam.m = FilledGrid(5.0);
    const std::string path = dir.Write("bad.txt", GridText({"01.00 ", "02.00 03.x0 04.00 "}));
    try {
        files.ReadMGrid(path, exam);
        FAIL() << "no error";
    } catch (const ConversionError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'03.x0'"), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("linha 2"), std::string::npos) << message;
    }
    EXPECT_DOUBLE_EQ(exam.m[0][0], 1.0);
    EXPECT_DOUBLE_EQ(exam.m[1][0], 2.0);
    EXPECT_DOUBLE_EQ(exam.m[1][1], 5.0);
    EXPECT_DOUBLE_EQ(exam.m[2][0], 5.0);
}

TEST_F(ExamFilesTest, AGridLineWithMoreThan17ValuesIsAnError) {
    // Eighteen values on one line: the first 17 are stored, then the 18th raises the error.
    std::string line = FormatGridLine(NumberedGrid().rows[0]) + "99.00 ";
    EXPECT_THROW(files.ReadMGrid(dir.Write("x.txt", GridText({line})), exam), ConversionError);
    EXPECT_DOUBLE_EQ(exam.m[0][16], NumberedGrid()[0][16]);  // the 17 before it were read
}

TEST_F(ExamFilesTest, ReadsTheOldAuxFormWithoutPupil) {
    // The old form has no "@" and no pupil lines. The pupil is reset to an empty box, which
    // reports not found.
    std::vector<std::string> lines = {"318", "242"};
    for (int k = 0; k < 360; ++k) lines.push_back(std::to_string(k == 0 ? 16 : 12));
    exam.pupil = PupilBox{{1, 2, 3, 4}};
    files.ReadAux(dir.Write("olda.txt", JoinLines(lines)), exam);
    EXPECT_EQ(exam.centre, (ExamCentre{318, 242}));
    EXPECT_EQ(exam.counts[0], 16);
    EXPECT_EQ(exam.counts[359], 12);
    EXPECT_EQ(exam.pupil, PupilBox{});
    EXPECT_FALSE(exam.pupil.found());
}

TEST_F(ExamFilesTest, CentreWrittenWithACommaReadsOnEitherSystem) {
    // The centre "12,0" and "7,5" reads the same whatever the reader's separator setting.
    std::vector<std::string> lines = {"12,0", "7,5", "@", "1", "2", "3", "4"};
    for (int k = 0; k < 360; ++k) lines.push_back("5");
    const std::string path = dir.Write("a.txt", JoinLines(lines));
    for (char system : {'.', ','}) {
        ExamData fresh;
        ExamFiles(dir.path().string(), system).ReadAux(path, fresh);
        EXPECT_EQ(fresh.centre, (ExamCentre{12.0, 7.5})) << system;
        EXPECT_EQ(fresh.pupil, (PupilBox{{1, 2, 3, 4}}));
    }
}

TEST_F(ExamFilesTest, AShortAuxFileKeepsCountsAndZeroesTheBox) {
    exam.pupil = PupilBox{{9, 9, 9, 9}};
    exam.counts[0] = 7;
    exam.counts[5] = 7;
    // The file ends after two pupil values. The box becomes {10, 11, 0, 0} and the counts stay
    // untouched.
    files.ReadAux(dir.Write("a.txt", "300\r\n200\r\n@\r\n10\r\n11\r\n"), exam);
    EXPECT_EQ(exam.centre, (ExamCentre{300, 200}));
    EXPECT_EQ(exam.pupil, (PupilBox{{10, 11, 0, 0}}));
    EXPECT_EQ(exam.counts[0], 7);
    EXPECT_EQ(exam.counts[5], 7);
}

TEST_F(ExamFilesTest, ABadIntegerLineNamesItsLine) {
    std::vector<std::string> lines = {"320", "240", "@", "1", "2", "3", "4", "16", "1.5"};
    exam.counts[0] = 0;
    try {
        files.ReadAux(dir.Write("a.txt", JoinLines(lines)), exam);
        FAIL() << "no error";
    } catch (const ConversionError &error) {
        EXPECT_NE(std::string(error.what()).find("linha 9"), std::string::npos) << error.what();
    }
    EXPECT_EQ(exam.counts[0], 16);
    EXPECT_EQ(exam.pupil, (PupilBox{{1, 2, 3, 4}}));
}

TEST_F(ExamFilesTest, ReadExamWithAFileMissingReadsNothing) {
    files.WriteDGrid(12, 1, FilledGrid(40.0));
    files.WriteMGrid(12, 1, FilledGrid(80.0));
    files.WriteAux(12, 1, MeridianCounts{}, 320, 240, PupilBox{{5, 5, 9, 9}});
    const ExamPaths paths = PatientExamPaths(dir.path().string(), 12, 1);
    // Each of the three files is missing in turn. ReadExam returns false and leaves the buffer
    // exactly as it was, while ReadMGrid on a missing file throws FileError.
    for (int missing = 0; missing < 3; ++missing) {
        ExamPaths broken = paths;
        (missing == 0 ? broken.m : missing == 1 ? broken.d : broken.a) += ".gone";
        ExamData previous;
        previous.m = FilledGrid(1.0);
        previous.pupil = PupilBox{{7, 7, 7, 7}};
        ExamData buffer = previous;
        EXPECT_FALSE(files.ReadExam(broken, buffer));
        EXPECT_EQ(buffer.m, previous.m);
        EXPECT_EQ(buffer.pupil, previous.pupil);
    }
    EXPECT_THROW(files.ReadMGrid(paths.m + ".gone", exam), FileError);
}

TEST_F(ExamFilesTest, WritingWithoutThePatientDirectoryFailsAndKeepsOldFiles) {
    EXPECT_THROW(files.WriteMGrid(99, 1, FilledGrid(1.0)), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "99"));

    // After a good file is written, a failing rewrite with a NaN must leave it readable with its
    // old values.
    files.WriteMGrid(12, 2, FilledGrid(1.0));
    MeridianGrid broken = FilledGrid(2.0);
    broken[10][3] = std::nan("");
    EXPECT_THROW(files.WriteMGrid(12, 2, broken), ConversionError);
    files.ReadMGrid(dir / "12/2m.txt", exam);
    EXPECT_EQ(exam.m, FilledGrid(1.0));
}

TEST(ExamPaths, NameFilesByCodeAndByExampleName) {
    // A patient's files are named by exam number plus m, d or a. Example files are named by
    // example name plus the same letters.
    const ExamPaths exam = PatientExamPaths("/dados/EXAMES", 12, 345);
    EXPECT_EQ(exam.m, "/dados/EXAMES/12/345m.txt");
    EXPECT_EQ(exam.d, "/dados/EXAMES/12/345d.txt");
    EXPECT_EQ(exam.a, "/dados/EXAMES/12/345a.txt");
    EXPECT_EQ(ExampleExamPaths("/dados/EXEMPLOS", "Periférico01").a, "/dados/EXEMPLOS/Periférico01a.txt");
}

}  // namespace
}  // namespace orvia

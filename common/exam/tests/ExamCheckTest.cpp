/*
 * Tests FindExamFault, which inspects an exam's centre, per-meridian ring counts, radius grid m
 * and power grid d, and reports a bad value with its kind, meridian row, ring and a Portuguese
 * message. RegularExam gives a valid baseline, and each case spoils it in a single place.
 * CheckExamArrays turns a fault into InvalidExamError, and the message names the one-based
 * meridian. The file readers ReadExam and ReadCheckedExam must raise the same error, which then
 * also names the file and the line holding the value, while single-file readers such as ReadMGrid
 * store values unchecked.
 */
#include "ExamCheck.h"
#include "ExamFiles.h"
#include "TempDir.h"
#include "TextList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace orvia {
namespace {

using testing::TempDir;

// 16 rings 11 pixels apart around (320, 240) on every meridian, the apex in column 0, 43 D.
ExamData RegularExam() {
    ExamData exam;
    exam.centre = {320, 240};
    // The count is 16, yet rings 0 to 16 all get values. Ring 16 sits at 11 * 16 = 176 pixels,
    // which keeps every ring inside the 640 x 480 image from (320, 240).
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[k] = 16;
        for (int j = 0; j < kRings; ++j) {
            exam.m[k][j] = 11.0 * j;
            exam.d[k][j] = 43.0;
        }
    }
    return exam;
}

TEST(ExamCheck, PassesRegularLegacyAndBorderExams) {
    EXPECT_FALSE(FindExamFault(RegularExam()));

    ExamData legacy = RegularExam();  // column 0 at the rim, as older exams have it
    // A radius of 5 at ring 0 is still below ring 1's 11, so the radii never decrease.
    for (int k = 0; k < kMeridians; ++k) legacy.m[k][0] = 5.0;
    EXPECT_FALSE(FindExamFault(legacy));

    ExamData equal = RegularExam();  // coinciding neighbours are the interpolation's business
    // Ring 3 now equals ring 2 at 22 pixels. Equal radii pass; only a smaller radius is a fault,
    // as the "decreasing radius" case shows.
    equal.m[45][3] = equal.m[45][2];
    EXPECT_FALSE(FindExamFault(equal));

    ExamData powers = RegularExam();  // the ends of the plausible range
    // The limits themselves pass. The cases below fail for 0, -43 and 150.5, just outside the 5 to
    // 150 D named in the messages.
    powers.d[0][1] = kMinPower;
    powers.d[0][2] = kMaxPower;
    powers.d[7][4] = 25.0;  // a flat cornea after surgery
    powers.d[8][4] = 85.0;  // an advanced cone
    EXPECT_FALSE(FindExamFault(powers));

    ExamData corner = RegularExam();  // centre on the image's edge, rings that reach the border
    corner.centre = {0, 0};
    // A count of 0 leaves a meridian's rings unchecked, so only row 44 is tested against the image
    // from the corner. Row 44 is meridian 45, because messages count meridians from 1.
    for (int k = 0; k < kMeridians; ++k) corner.counts[k] = 0;
    corner.counts[44] = 16;  // meridian 45 runs into the image: 176 pixels stay inside
    EXPECT_FALSE(FindExamFault(corner));
}

TEST(ExamCheck, IgnoresValuesBeyondEachMeridiansCount) {
    ExamData exam = RegularExam();
    // With a count of 5, only rings 0 to 5 are checked. Values from ring 6 on pass even when they
    // are huge, negative, NaN or zero.
    exam.counts[10] = 5;
    exam.m[10][6] = 1e300;
    exam.m[10][7] = -4;
    exam.d[10][8] = std::numeric_limits<double>::quiet_NaN();
    exam.d[10][9] = 0;
    EXPECT_FALSE(FindExamFault(exam));
}

TEST(ExamCheck, FindsEachKindOfBadValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        std::function<void(ExamData &)> spoil;
        ExamValue value;
        int row, ring;
        const char *words;
    };
    // Row and ring are -1 where the value has none: the centre has neither, and a count has no
    // ring. The words only need to appear somewhere in the message. In "decreasing radius", 30 at
    // ring 5 falls below ring 4's 11 * 4 = 44. In "zero radii", ring 0 at zero is the regular
    // shape, so the fault is ring 1 of row 0. In "huge radius", the last ring still grows, so it
    // is reported as leaving the image.
    const Case cases[] = {
        {"centre far left", [](ExamData &e) { e.centre.x = -100000; }, ExamValue::CentreX, -1, -1, "fora da imagem da câmera (640 x 480)"},
        {"centre below", [](ExamData &e) { e.centre.y = 480.5; }, ExamValue::CentreY, -1, -1, "o centro (320, 480.5)"},
        {"centre NaN", [&](ExamData &e) { e.centre.x = nan; }, ExamValue::CentreX, -1, -1, "o centro"},
        {"count 17", [](ExamData &e) { e.counts[20] = 17; }, ExamValue::Count, 20, -1, "o número de anéis (17) está fora de 0 a 16"},
        {"count -1", [](ExamData &e) { e.counts[359] = -1; }, ExamValue::Count, 359, -1, "(-1)"},
        {"huge radius", [](ExamData &e) { e.m[45][16] = 1e300; }, ExamValue::Radius, 45, 16, "sai da imagem da câmera"},
        {"radius past the image", [](ExamData &e) { e.m[0][16] = 330; }, ExamValue::Radius, 0, 16, "(330 pixels) sai da"},
        {"negative radius", [](ExamData &e) { e.m[3][0] = -1; }, ExamValue::Radius, 3, 0, "o raio do anel 0 é negativo (-1)"},
        {"decreasing radius", [](ExamData &e) { e.m[3][5] = 30; }, ExamValue::Radius, 3, 5, "o raio do anel 5 (30) é menor que o do anel 4 (44)"},
        {"infinite radius", [&](ExamData &e) { e.m[3][5] = inf; }, ExamValue::Radius, 3, 5, "não é um número"},
        {"NaN radius", [&](ExamData &e) { e.m[3][5] = nan; }, ExamValue::Radius, 3, 5, "não é um número"},
        {"zero radii", [](ExamData &e) { for (auto &row : e.m.rows) for (double &r : row) r = 0; }, ExamValue::Radius, 0, 1, "o raio do anel 1 é zero"},
        {"huge power", [](ExamData &e) { e.d[100][2] = 1e308; }, ExamValue::Power, 100, 2, "o poder do anel 2 (1e+308 D) está fora de 5 a 150 D"},
        {"zero power", [](ExamData &e) { e.d[100][2] = 0; }, ExamValue::Power, 100, 2, "(0 D)"},
        {"negative power", [](ExamData &e) { e.d[100][2] = -43; }, ExamValue::Power, 100, 2, "(-43 D)"},
        {"power above the range", [](ExamData &e) { e.d[100][2] = 150.5; }, ExamValue::Power, 100, 2, "(150.5 D)"},
        {"NaN power", [&](ExamData &e) { e.d[100][2] = nan; }, ExamValue::Power, 100, 2, "não é um número"},
    };
    for (const Case &c : cases) {
        ExamData exam = RegularExam();
        c.spoil(exam);
        const std::optional<ExamFault> fault = FindExamFault(exam);
        ASSERT_TRUE(fault) << c.what;
        EXPECT_EQ(fault->value, c.value) << c.what;
        EXPECT_EQ(fault->meridianRow, c.row) << c.what;
        EXPECT_EQ(fault->ring, c.ring) << c.what;
        EXPECT_NE(fault->problem.find(c.words), std::string::npos) << c.what << ": " << fault->problem;
        // Each message must also stay under 120 bytes.
        EXPECT_LT(fault->problem.size(), 120u) << c.what;
    }
}

TEST(ExamCheck, EntryPointsNameTheMeridianAndTheRing) {
    // CheckExamArrays takes the raw arrays rather than ExamData. Its message starts with "Exame
    // inválido: " and ends with the one-based meridian, so row 45 becomes meridian 46.
    ExamData exam = RegularExam();
    exam.d[45][3] = 1e308;
    try {
        CheckExamArrays(exam.centre.x, exam.centre.y, exam.m.rows, exam.counts.values, exam.d.rows);
        FAIL() << "no error";
    } catch (const InvalidExamError &error) {
        EXPECT_EQ(std::string(error.what()),
                  "Exame inválido: o poder do anel 3 (1e+308 D) está fora de 5 a 150 D (meridiano 46)");
    }
    exam = RegularExam();
    exam.centre = {-100000, 240};
    EXPECT_THROW(CheckExamArrays(exam.centre.x, exam.centre.y, exam.m.rows, exam.counts.values, exam.d.rows),
                 InvalidExamError);
    exam = RegularExam();
    EXPECT_NO_THROW(CheckExamArrays(exam.centre.x, exam.centre.y, exam.m.rows, exam.counts.values, exam.d.rows));
}

struct ExamFileCheckTest : ::testing::Test {
    TempDir dir;
    ExamFiles files{dir.path().string(), '.'};
    ExamPaths paths = ExampleExamPaths(dir.path().string(), "x");

    // Writes the exam and reads it back both ways; the error of ReadExam ("" when none), and
    // ReadCheckedExam's is the same.
    std::string ReadBack(const ExamData &exam) {
        WriteExamFiles(paths, exam);
        std::string first, second;
        ExamData read;
        try {
            files.ReadExam(paths, read);
        } catch (const InvalidExamError &error) {
            first = error.what();
        }
        try {
            files.ReadCheckedExam(paths, read);
        } catch (const InvalidExamError &error) {
            second = error.what();
        }
        EXPECT_EQ(first, second);
        return first;
    }
};

TEST_F(ExamFileCheckTest, ReadersCheckTheExamAndNameFileLineAndMeridian) {
    EXPECT_EQ(ReadBack(RegularExam()), "");

    ExamData exam = RegularExam();
    exam.m[45][3] = 1e300;
    exam.m[45][4] = 1e300;  // still not decreasing after it: the radius itself is the fault
    EXPECT_EQ(ReadBack(exam), "Exame inválido: o raio do anel 3 (1e+300 pixels) sai da imagem da câmera (640 x 480) "
                              "(arquivo " + paths.m + ", linha 46, meridiano 46)");

    exam = RegularExam();
    exam.d[0][16] = 1e308;
    EXPECT_NE(ReadBack(exam).find("(arquivo " + paths.d + ", linha 1, meridiano 1)"), std::string::npos);

    exam = RegularExam();
    exam.counts[9] = 17;  // the a file has centre, centre, "@", four pupil lines, then the counts
    EXPECT_NE(ReadBack(exam).find("(arquivo " + paths.a + ", linha 17, meridiano 10)"), std::string::npos);

    exam = RegularExam();
    exam.centre.y = -100000;
    EXPECT_EQ(ReadBack(exam), "Exame inválido: o centro (320, -100000) está fora da imagem da câmera (640 x 480) "
                              "(arquivo " + paths.a + ", linha 2)");
}

TEST_F(ExamFileCheckTest, TheOldAuxFormNamesItsOwnCountLine) {
    ExamData exam = RegularExam();
    WriteExamFiles(paths, exam);
    std::vector<std::string> lines = {"320", "240"};
    for (int k = 0; k < kMeridians; ++k) lines.push_back(k == 9 ? "-3" : "16");
    dir.Write("xa.txt", JoinLines(lines));
    ExamData read;
    try {
        files.ReadCheckedExam(paths, read);
        FAIL() << "no error";
    } catch (const InvalidExamError &error) {
        EXPECT_NE(std::string(error.what()).find("linha 12, meridiano 10"), std::string::npos) << error.what();
    }
}

TEST_F(ExamFileCheckTest, ReadersOfSingleFilesDoNotCheck) {
    ExamData exam = RegularExam();
    exam.m[45][3] = 1e300;
    WriteExamFiles(paths, exam);
    ExamData read;
    // ReadMGrid keeps 1e300 as read; only the whole-exam readers run the check.
    files.ReadMGrid(paths.m, read);
    EXPECT_EQ(read.m[45][3], 1e300);
}

}  // namespace
}  // namespace orvia

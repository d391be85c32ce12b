// The fit of the coefficient file from the four sphere files, and the file's format as the
// ring-processing library reads it back.
#include "Calibration.h"
#include "CalibrationFit.h"
#include "Errors.h"
#include "TempDir.h"
#include "TextList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace orvia::calibration;
using orvia::testing::TempDir;

// A sphere file: the reference value, then `lines` measured values all equal to `measured`.
std::string SphereText(const std::string &reference, const std::string &measured, int lines) {
    // Lines end in "\r\n", as the dialog's sphere files do.
    std::string text = reference + "\r\n";
    for (int i = 0; i < lines; ++i) text += measured + "\r\n";
    return text;
}

// The four files of the fit case: references 5, 8, 11, 14 measured as 1, 2, 3, 4.
void WriteLinearCase(const TempDir &dir, int lines) {
    // The references are 3x+2 for the measured x = 1 to 4, so every line fits intercept 2 and
    // slope 3.
    const char *references[] = {"5", "8", "11", "14"};
    for (int k = 0; k < 4; ++k)
        dir.Write(std::to_string(k + 1) + ".txt", SphereText(references[k], std::to_string(k + 1), lines));
}

// Each slot gets distinct values, intercept 100+i and slope -(i+0.5), so both overwritten and
// untouched slots can be recognised.
CoefficientTable Marked() {
    CoefficientTable table;
    for (int i = 0; i < kCoefficientPairs; ++i) {
        table.intercept[i] = 100 + i;
        table.slope[i] = -(i + 0.5);
    }
    return table;
}

TEST(CalibrationFit, ReferencesFiveToFourteenOverOneToFourGiveInterceptTwoSlopeThree) {
    TempDir dir;
    WriteLinearCase(dir, 10);
    CoefficientTable table = Marked();
    // The result is the number of fitted lines, the count of measured values in file 1; '.' is the
    // decimal separator.
    EXPECT_EQ(CalibrateFromDirectory(dir.path().string(), '.', table), 10);
    for (int i = 0; i < kCoefficientPairs; ++i) {
        SCOPED_TRACE(i + 1);
        if (i < 10) {
            EXPECT_NEAR(table.intercept[i], 2.0, 1e-12);
            EXPECT_NEAR(table.slope[i], 3.0, 1e-12);
        } else {  // not reached: the earlier calibration's values
            EXPECT_EQ(table.intercept[i], Marked().intercept[i]);
            EXPECT_EQ(table.slope[i], Marked().slope[i]);
        }
    }
    const std::vector<std::string> lines = orvia::SplitLines(dir.Read("Coef.txt"));
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "2");
    EXPECT_EQ(lines[1], "3");
    EXPECT_EQ(lines[18], "2");
    EXPECT_EQ(lines[20], "110");
    EXPECT_EQ(lines[21], "-10.5");
    EXPECT_EQ(dir.Read("Coef.txt").substr(0, 6), "2\r\n3\r\n");
}

// Mean x is 2.5 and mean y is 3.5; Sxy is 4 and Sxx is 5, so the slope is 0.8 and the intercept is
// 3.5-0.8*2.5 = 1.5.
TEST(CalibrationFit, LeastSquaresLineOfScatteredPointsAndOnlySixteenLines) {
    // Points (1, 2), (2, 3), (3, 5), (4, 4): slope 0.8, intercept 1.5.
    TempDir dir;
    const char *references[] = {"2", "3", "5", "4"};
    for (int k = 0; k < 4; ++k) dir.Write(std::to_string(k + 1) + ".txt", SphereText(references[k], std::to_string(k + 1), 20));
    CoefficientTable table;
    // Every file has 20 values, but only 16 pairs exist, so the count stops at 16.
    EXPECT_EQ(CalibrateFromDirectory(dir.path().string(), '.', table), 16);
    EXPECT_NEAR(table.intercept[15], 1.5, 1e-12);
    EXPECT_NEAR(table.slope[15], 0.8, 1e-12);
}

TEST(CalibrationFit, FileOneDecidesTheLinesAndTrailingBlankLinesDoNotCount) {
    TempDir dir;
    WriteLinearCase(dir, 5);
    // A blank line and a spaces-only line at the end are not counted, so file 1 has three values
    // and only slots 0 to 2 are fitted; longer files 2 to 4 are accepted.
    dir.Write("1.txt", SphereText("5", "1", 3) + "\r\n  \r\n");  // three lines, then blanks
    CoefficientTable table = Marked();
    EXPECT_EQ(CalibrateFromDirectory(dir.path().string(), '.', table), 3);
    EXPECT_NEAR(table.slope[2], 3.0, 1e-12);
    EXPECT_EQ(table.slope[3], Marked().slope[3]);
}

TEST(CalibrationFit, FaultyFilesStopTheFitAndWriteNothing) {
    struct Case {
        const char *name;
        const char *file;     // the file replaced ("" for none)
        const char *content;  // nullptr removes it
        int kind;             // 0 file error, 1 conversion error, 2 division by zero
    };
    // Unlike trailing blanks, a blank line between values is a conversion error. A file shorter
    // than file 1 is a file error, and four equal x values leave nothing to divide by.
    const Case cases[] = {
        {"missing file", "3.txt", nullptr, 0},
        {"file shorter than file 1", "2.txt", "8\r\n2\r\n2\r\n", 0},
        {"value that is not a number", "4.txt", "14\r\n4\r\n4\r\nquatro\r\n4\r\n4\r\n", 1},
        {"blank line among the values", "2.txt", "8\r\n2\r\n\r\n2\r\n2\r\n2\r\n", 1},
        {"reference that is not a number", "1.txt", "cinco\r\n1\r\n1\r\n1\r\n1\r\n1\r\n", 1},
        {"all four x equal", "", nullptr, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteLinearCase(dir, 5);
        if (c.kind == 2)
            for (int k = 1; k <= 4; ++k) dir.Write(std::to_string(k) + ".txt", SphereText(std::to_string(3 * k + 2), "7", 5));
        else if (c.content)
            dir.Write(c.file, c.content);
        else
            std::filesystem::remove(dir / c.file);
        CoefficientTable table = Marked();
        const auto run = [&] { CalibrateFromDirectory(dir.path().string(), '.', table); };
        switch (c.kind) {
        case 0: EXPECT_THROW(run(), orvia::FileError); break;
        case 1: EXPECT_THROW(run(), orvia::ConversionError); break;
        default: EXPECT_THROW(run(), std::domain_error); break;
        }
        // A failure in any line leaves the whole table and the directory untouched.
        EXPECT_EQ(table, Marked());
        EXPECT_FALSE(std::filesystem::exists(dir / "Coef.txt"));
    }
}

TEST(CalibrationFit, CoefficientFileReadsBackThroughTheProcessingLibrary) {
    CoefficientTable table;
    // The samples include thirds, tiny, huge, negative and zero values. The tolerance is relative,
    // so zero values must read back exactly.
    const double samples[] = {2.0, 3.0, 1.0 / 3.0, -0.0123456789012345, 1.5e-9, 7.25e17, -4.0, 0.0};
    for (int i = 0; i < kCoefficientPairs; ++i) {
        table.intercept[i] = samples[i % 8] * (i + 1);
        table.slope[i] = samples[(i + 3) % 8] - i;
    }
    TempDir dir;
    const std::string text = CoefficientFileText(table, '.');
    EXPECT_EQ(orvia::SplitLines(text).size(), 32u);
    const std::optional<orvia::processing::CalibrationTable> read =
        orvia::processing::ReadCalibrationTable(dir.Write("Coef.txt", text));
    ASSERT_TRUE(read);
    for (int i = 0; i < kCoefficientPairs; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(read->intercept[i], table.intercept[i], std::fabs(table.intercept[i]) * 1e-14);
        EXPECT_NEAR(read->slope[i], table.slope[i], std::fabs(table.slope[i]) * 1e-14);
    }
}

}  // namespace

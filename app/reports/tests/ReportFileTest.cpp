// The report file: the boxes' lines between "@" lines and the final "*", and its reading back.
#include "ReportFile.h"

#include <gtest/gtest.h>

namespace orvia::reports {
namespace {

// The path is the reports directory, then the patient code as a directory, then the report code
// followed by "l.txt": patient 12 and report 345 give "/d/LAUDOS/12/345l.txt".
TEST(ReportFile, PathIsPatientDirectoryAndCodeWithL) {
    EXPECT_EQ(ReportFilePath("/d/LAUDOS", 12, 345), "/d/LAUDOS/12/345l.txt");
    EXPECT_EQ(ReportDirectory("/d/LAUDOS", 12), "/d/LAUDOS/12");
}

// Each line feed inside a box becomes CR LF. The empty third box still yields an empty line
// between its two "@" lines, and only the closing "*" has no line end.
TEST(ReportFile, BoxesSeparatedByAtLinesAndEndedByAStarWithoutLineEnd) {
    const BoxTexts boxes{QStringLiteral("Linha 1\nLinha 2"), QStringLiteral("Direito"), QString(),
                         QStringLiteral("Conclusão"), QStringLiteral("Nota")};
    EXPECT_EQ(ReportFileText(boxes),
              QStringLiteral("Linha 1\r\nLinha 2\r\n@\r\nDireito\r\n@\r\n\r\n@\r\nConclusão\r\n@\r\nNota\r\n*"));
}

// Reading back joins a box's lines with single blanks and puts one blank in front. So "a\nb\nc"
// reads as " a b c", and an empty box reads as a lone blank rather than an empty string.
TEST(ReportFile, EachBoxReadsBackAsOneParagraphWithALeadingBlank) {
    const BoxTexts boxes{QStringLiteral("Linha 1\nLinha 2"), QStringLiteral("Direito"), QString(),
                         QStringLiteral("Conclusão"), QStringLiteral("a\nb\nc")};
    // The texts are written and then read back, so any change to the writer must keep this round
    // trip.
    const BoxTexts read = ParseReportFile(ReportFileText(boxes));
    EXPECT_EQ(read[kCE], QStringLiteral(" Linha 1 Linha 2"));
    EXPECT_EQ(read[kOD], QStringLiteral(" Direito"));
    EXPECT_EQ(read[kOS], QStringLiteral(" "));
    EXPECT_EQ(read[kCO], QStringLiteral(" Conclusão"));
    EXPECT_EQ(read[kCM], QStringLiteral(" a b c"));
    // Plain line feeds read the same.
    EXPECT_EQ(ParseReportFile(QStringLiteral("x\n@\ny\n@\n@\n@\nz\n*"))[kCM], QStringLiteral(" z"));
}

}  // namespace
}  // namespace orvia::reports

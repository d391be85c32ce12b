/*
 * Tests the unscramble command, which prints the lines of an export file one per line. The file is
 * built with BuildExportLines and WriteExportFile from fixture sources, and the output must equal
 * the fixture's expected lines, each ending with a newline.
 */
#include "CliRun.h"
#include "ExamExport.h"
#include "ExportFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

TEST(UnscrambleCommandTest, PrintsTheExportedLinesOnePerLine) {
    testing::TempDir dir;
    const testing::ExportSources sources = testing::WriteExportSources(dir);
    WriteExportFile(dir / "exame.exp", BuildExportLines(sources.header, sources.paths, sources.calibrationDir));

    const CliResult run = RunCli({"unscramble", QString::fromStdString(dir / "exame.exp")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    std::string expected;
    for (const std::string &line : testing::ExpectedExportLines(sources)) expected += line + "\n";
    EXPECT_EQ(run.out.toStdString(), expected);
    // The first line has accented letters, so the output must keep those characters intact.
    EXPECT_TRUE(run.out.startsWith("José da Conceição Araújo\n17\n"));
}

TEST(UnscrambleCommandTest, MissingFileOrWrongArgumentsExitWithStatus2AndOneLine) {
    testing::TempDir dir;
    // A missing file, no file and two files each exit with 2, with nothing on stdout and one line
    // on stderr.
    const QStringList invocations[] = {
        {"unscramble", QString::fromStdString(dir / "nenhum.exp")},
        {"unscramble"},
        {"unscramble", "a.exp", "b.exp"},
    };
    for (const QStringList &arguments : invocations) {
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // The error line names the missing file.
    EXPECT_TRUE(RunCli({"unscramble", QString::fromStdString(dir / "nenhum.exp")}).err.contains("nenhum.exp"));
}

}  // namespace
}  // namespace orvia

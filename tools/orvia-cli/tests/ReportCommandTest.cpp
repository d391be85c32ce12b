/*
 * Tests the report command, which loads a map plug-in library, reads an exam written by the
 * CliExams helpers and writes one view of it as a PDF. The views accepted depend on the plug-in:
 * views 1 and 4 are written for axial and tangential, 1, 4, 6 and 7 for the refractive plug-in,
 * and 1, 3, 4, 5 and 6 for the elevation plug-in. Every refusal exits with 2, prints nothing on
 * stdout and one line on stderr, and leaves no PDF.
 */
#include "CliExams.h"
#include "CliRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

// A plug-in of the map directory the axial plug-in was built into.
QString MapPlugin(const char *name) {
    // The directory and suffix come from the axial library's path, so with AXIAL_LIBRARY at
    // dir/Axial.so, MapPlugin("Refrativo") gives dir/Refrativo.so.
    const QFileInfo axial(QStringLiteral(AXIAL_LIBRARY));
    return axial.dir().filePath(QLatin1String(name) + QLatin1Char('.') + axial.suffix());
}

// Regular astigmatism: 42 D flat, 44 D steep at meridian 90.
QString WriteToric(const testing::TempDir &dir) {
    return testing::WriteExam(dir, [](int row, int) {
        // Row r stands for meridian r + 1, so row 89 (meridian 90) gives 42 + 2 = 44 D and row 179
        // gives 42 D; the ring argument is ignored.
        const double c = std::cos((row + 1 - 90) * M_PI / 180.0);
        return 42.0 + 2.0 * c * c;
    });
}

TEST(ReportCommand, WritesThePdfOfTheColourAndTabularViews) {
    testing::TempDir dir;
    const QString exam = WriteToric(dir);
    for (const char *plugin : {AXIAL_LIBRARY, TANGENCIAL_LIBRARY})
        for (const QString view : {"1", "4"}) {
            const std::string name = "r" + view.toStdString() + ".pdf";
            const CliResult run = RunCli({"report", "--plugin", plugin, "--exam", exam, "--factor", "0.024", "--view", view,
                                          "--pdf", QString::fromStdString(dir / name)});
            ASSERT_EQ(run.status, 0) << plugin << " view " << view.toStdString() << ": " << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty());
            const std::string pdf = dir.Read(name);
            // Only the PDF header and the end-of-file marker are checked, not the page content.
            EXPECT_EQ(pdf.substr(0, 4), "%PDF") << name;
            EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << name;
        }
}

// The refractive and elevation plug-ins of the same map directory: every view of theirs,
// view 7 ("PSF") of the refractive map only.
TEST(ReportCommand, WritesTheRefractiveAndElevationViews) {
    testing::TempDir dir;
    const QString exam = WriteToric(dir);
    const struct {
        const char *plugin;
        QStringList views;
    } cases[] = {{"Refrativo", {"1", "4", "6", "7"}}, {"Elevacao", {"1", "3", "4", "5", "6"}}};
    for (const auto &c : cases)
        for (const QString &view : c.views) {
            const QString plugin = MapPlugin(c.plugin);
            const std::string name = std::string(c.plugin) + view.toStdString() + ".pdf";
            const CliResult run = RunCli({"report", "--plugin", plugin, "--exam", exam, "--factor", "0.024", "--view", view,
                                          "--pdf", QString::fromStdString(dir / name)});
            ASSERT_EQ(run.status, 0) << c.plugin << " view " << view.toStdString() << ": " << run.err.toStdString();
            const std::string pdf = dir.Read(name);
            EXPECT_EQ(pdf.substr(0, 4), "%PDF") << name;
            // Each view must fit on exactly one page.
            EXPECT_NE(pdf.find("/Count 1"), std::string::npos) << name;
        }
    // The elevation plug-in has no view 7, so a request that succeeds for the refractive map is
    // refused here and writes no file.
    const CliResult refused = RunCli({"report", "--plugin", MapPlugin("Elevacao"), "--exam", exam, "--factor",
                                      "0.024", "--view", "7", "--pdf", QString::fromStdString(dir / "e7.pdf")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.count('\n'), 1) << refused.err.toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "e7.pdf"));
}

TEST(ReportCommand, RefusesBadArgumentsAndFailuresWithOneLine) {
    testing::TempDir dir;
    const QString exam = WriteToric(dir);
    const QString pdf = QString::fromStdString(dir / "r.pdf");
    // Besides the commented cases, view 8, a view that is not a number, a negative factor, an exam
    // path that does not exist and an unknown option are each refused.
    const QStringList cases[] = {
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "1"},                 // no pdf
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "7", "--pdf", pdf},   // no such view
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "8", "--pdf", pdf},
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "um", "--pdf", pdf},
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "-1", "--view", "1", "--pdf", pdf},
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam + "x", "--factor", "0.024", "--view", "1", "--pdf", pdf},
        {"report", "--plugin", exam + "a.txt", "--exam", exam, "--factor", "0.024", "--view", "1", "--pdf", pdf},  // not a library
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "1", "--pdf", pdf, "--extra", "1"},
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "1",                  // unwritable
         "--pdf", QString::fromStdString(dir / "no/such/dir/r.pdf")},
    };
    for (const QStringList &arguments : cases) {
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // None of the refused cases writes r.pdf, the path that most of them name.
    EXPECT_FALSE(std::filesystem::exists(dir / "r.pdf"));
}

}  // namespace
}  // namespace orvia

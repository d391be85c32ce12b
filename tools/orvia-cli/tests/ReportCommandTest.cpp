#include "CliExams.h"
#include "CliRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

// Regular astigmatism: 42 D flat, 44 D steep at meridian 90.
QString WriteToric(const testing::TempDir &dir) {
    return testing::WriteExam(dir, [](int row, int) {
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
            EXPECT_EQ(pdf.substr(0, 4), "%PDF") << name;
            EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << name;
        }
}

TEST(ReportCommand, RefusesBadArgumentsAndFailuresWithOneLine) {
    testing::TempDir dir;
    const QString exam = WriteToric(dir);
    const QString pdf = QString::fromStdString(dir / "r.pdf");
    const QStringList cases[] = {
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "1"},                 // no pdf
        {"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "7", "--pdf", pdf},   // no such view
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
    EXPECT_FALSE(std::filesystem::exists(dir / "r.pdf"));
}

}  // namespace
}  // namespace orvia

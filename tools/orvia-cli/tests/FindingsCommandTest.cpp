/*
 * Runs orvia-cli findings on a toric exam written into a fresh temporary directory and checks the
 * JSON object of four text boxes it prints on stdout, first for the right eye alone and then for
 * the left eye in tangential mode. A second test gives four argument sets that must each end with
 * exit status 2, no stdout and exactly one line on stderr. The exam files exist before any run,
 * and every run passes the directory holding the axial module as --maps.
 */
#include "CliExams.h"
#include "CliRun.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

// 43 D with 1.5 D of cylinder steep at 90 degrees.
QString WriteToric(const testing::TempDir &dir) {
    // Row k is meridian k + 1, so k = 89 gives 43 + 1.5 = 44.5 D and k = 179 gives 43.0 D.
    return testing::WriteExam(dir, [](int k, int) {
        const double c = std::cos((k + 1 - 90) * M_PI / 180.0);
        return 43.0 + 1.5 * c * c;
    });
}

TEST(FindingsCommand, PrintsTheFourBoxesWithTheMeasuredSentence) {
    testing::TempDir dir;
    const QString exam = WriteToric(dir);
    // --maps gets the directory that holds the axial module.
    const QString maps = QFileInfo(QStringLiteral(AXIAL_LIBRARY)).absolutePath();
    const CliResult run = RunCli({"findings", "--od", exam, "--os", "none", "--factor", "0.024", "--maps", maps});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject boxes = QJsonDocument::fromJson(run.out).object();
    // QJsonObject keeps its keys sorted, so the list compares in alphabetical order.
    EXPECT_EQ(boxes.keys(), (QStringList{"CE", "CO", "OD", "OS"}));
    EXPECT_EQ(boxes["CE"].toString(), QStringLiteral("Exames realizado em excelentes condições de centralização e "
                                                     "focalização.\nSem uso de lentes de contato #1# #2# #3#"));
    EXPECT_TRUE(boxes["OS"].toString().isEmpty());
    // The #n# markers are expected to stay in the text, unfilled.
    const QString od = boxes["OD"].toString();
    EXPECT_TRUE(od.startsWith(QStringLiteral("Astigmatismo #1# #2# e #3# #4#, #5#, com curvatura máxima observada de 44.50 D, "
                                             "#6# no mapa de construção Axial (ou Sagital")))
        << od.toStdString();
    // The pairs 87 to 93 all read 44.50 D once the samples are rounded to two decimals, and the
    // later pair wins a tie: the steep axis is 180 - 93.
    EXPECT_TRUE(od.contains(QStringLiteral(
        "revela #7# astigmatismo corneano de 1.50 DC @ 87º com meridianos de 44.50 D @ 87º e 43.00 D @ 177º")))
        << od.toStdString();
    EXPECT_TRUE(boxes["CO"].toString().endsWith(QStringLiteral("#12# em OS. #13# #14##15# #16#.")));

    // The second run swaps the eyes and asks for tangential maps.
    const CliResult tangential =
        RunCli({"findings", "--od", "none", "--os", exam, "--tangential", "--factor", "0.024", "--maps", maps});
    ASSERT_EQ(tangential.status, 0) << tangential.err.toStdString();
    const QJsonObject left = QJsonDocument::fromJson(tangential.out).object();
    EXPECT_TRUE(left["OD"].toString().isEmpty());
    EXPECT_TRUE(left["OS"].toString().contains(QStringLiteral("no mapa de construção Tangencial.")));
}

TEST(FindingsCommand, RefusesNoExamsAndUnreadableExams) {
    testing::TempDir dir;
    const QString exam = WriteToric(dir);
    // Both eyes none, an unreadable exam, no --factor, and no --os.
    const QStringList cases[] = {
        {"findings", "--od", "none", "--os", "none", "--factor", "0.024"},
        {"findings", "--od", exam + "x", "--os", "none", "--factor", "0.024"},
        {"findings", "--od", exam, "--os", "none"},
        {"findings", "--od", exam, "--factor", "0.024"},
    };
    for (const QStringList &arguments : cases) {
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace orvia

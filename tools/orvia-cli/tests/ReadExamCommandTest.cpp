/*
 * Tests the read-exam command against an exam written through ExamFiles as 1/7 in a temporary
 * directory. A complete exam must print as a single JSON object with the centre, the pupil box,
 * the ring counts and the m and d grids. A missing or malformed file, or bad arguments, must exit
 * with 2 and one stderr line.
 */
#include "ExamFiles.h"
#include "CliRun.h"
#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

// Fixture whose temporary directory holds the exam; examPath is the 1/7 prefix that read-exam
// takes.
struct ReadExamCommandTest : ::testing::Test {
    testing::TempDir dir;
    QString examPath() const { return QString::fromStdString(dir / "1/7"); }

    void WriteExam() {
        std::filesystem::create_directories(dir.path() / "1");
        MeridianGrid m, d;
        MeridianCounts counts;
        for (int k = 0; k < kMeridians; ++k) {
            // The counts cycle through 16, 15 and 14, so the first and last meridians differ:
            // counts[359] is 16 - 2 = 14.
            counts[k] = 16 - k % 3;
            for (int j = 0; j < kRings; ++j) {
                // Each value encodes its ring and meridian, for example m[359][16] = 12 + 180 +
                // 3.59 = 195.59, which is checked below.
                m[k][j] = 12.0 + 11.25 * j + k / 100.0;
                d[k][j] = 43.5 - j * 0.25;
            }
        }
        ExamFiles files(dir.path().string(), '.');
        files.WriteDGrid(1, 7, d);
        files.WriteMGrid(1, 7, m);
        files.WriteAux(1, 7, counts, 321.4, 238.6, PupilBox{{280, 200, 360, 280}});
    }
};

TEST_F(ReadExamCommandTest, PrintsTheExamAsOneJsonObject) {
    WriteExam();
    const CliResult run = RunCli({"read-exam", examPath()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    QJsonParseError error;
    const QJsonObject exam = QJsonDocument::fromJson(run.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.left(200).toStdString();
    // The aux centre of 321.4 and 238.6 comes out rounded to 321 and 239.
    EXPECT_EQ(exam["centreX"].toDouble(), 321.0);
    EXPECT_EQ(exam["centreY"].toDouble(), 239.0);
    EXPECT_EQ(exam["pupil"].toArray(), QJsonArray({280, 200, 360, 280}));
    const QJsonArray counts = exam["counts"].toArray();
    ASSERT_EQ(counts.size(), 360);
    EXPECT_EQ(counts[0].toInt(), 16);
    EXPECT_EQ(counts[359].toInt(), 16 - 359 % 3);
    for (const char *grid : {"m", "d"}) {
        const QJsonArray rows = exam[grid].toArray();
        ASSERT_EQ(rows.size(), 360) << grid;
        for (const QJsonValue &row : rows) ASSERT_EQ(row.toArray().size(), 17) << grid;
    }
    EXPECT_DOUBLE_EQ(exam["m"].toArray()[359].toArray()[16].toDouble(), 195.59);  // 12 + 180 + 3.59
    EXPECT_DOUBLE_EQ(exam["d"].toArray()[0].toArray()[3].toDouble(), 42.75);
}

TEST_F(ReadExamCommandTest, MissingOrMalformedFilesExitWithStatus2AndOneLine) {
    WriteExam();
    std::filesystem::remove(dir.path() / "1/7d.txt");
    CliResult run = RunCli({"read-exam", examPath()});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("7d.txt")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);

    WriteExam();
    // Overwrites the aux file so that its fifth line is not a number; the error must name that
    // line.
    dir.Write("1/7a.txt", "320\r\n240\r\n@\r\n1\r\nx\r\n");
    run = RunCli({"read-exam", examPath()});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("linha 5")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);

    // No command, a command without its exam, and an unknown command all exit with 2.
    for (const QStringList &arguments : {QStringList{}, QStringList{"read-exam"}, QStringList{"nada"}}) {
        run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1);
    }
}

}  // namespace
}  // namespace orvia

// orvia-cli difference: the difference of two exam files and its scale as JSON.
#include "CliRun.h"
#include "ExamFiles.h"
#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

// Exam `code` of patient 1: rings `spacing` pixels apart, `count(row)` valid rings per meridian.
QString WriteExam(const testing::TempDir &dir, int code, double spacing, const std::function<int(int)> &count,
                  const std::function<double(int, int)> &power) {
    // Unlike testing::WriteExam, takes the exam code, ring spacing and valid ring count per
    // meridian, so two exams can share one directory.
    std::filesystem::create_directories(dir.path() / "1");
    MeridianGrid m, d;
    MeridianCounts counts;
    for (int k = 0; k < kMeridians; ++k) {
        counts[k] = count(k);
        for (int j = 0; j < kRings; ++j) {
            m[k][j] = spacing * j;
            d[k][j] = power(k, j);
        }
    }
    ExamFiles files(dir.path().string(), '.');
    files.WriteDGrid(1, code, d);
    files.WriteMGrid(1, code, m);
    files.WriteAux(1, code, counts, 320, 240, PupilBox{});
    // Returns DIR/1/CODE, the form passed to --pre and --post.
    return QString::fromStdString(dir / ("1/" + std::to_string(code)));
}

// The same exam as pre and post gives a zero difference and the fixed scale checked below.
TEST(DifferenceCommand, IdenticalExamsGiveTheDownwardLevels) {
    testing::TempDir dir;
    const QString exam = WriteExam(dir, 1, 11, [](int) { return 16; }, [](int k, int) { return 43 + 0.01 * (k % 9); });
    const CliResult run = RunCli({"difference", "--pre", exam, "--post", exam, "--factor", "0.024"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(result["mean"].toDouble(), 0);
    EXPECT_EQ(result["high"].toDouble(), 1);
    EXPECT_EQ(result["low"].toDouble(), 1000);
    // The 15 levels step by -66.6 from 466.2 (7 x 66.6) down to -466.2: 466.2 + 14 x (-66.6) =
    // -466.2.
    EXPECT_NEAR(result["step"].toDouble(), -66.6, 1e-9);
    const QJsonArray levels = result["levels"].toArray();
    ASSERT_EQ(levels.size(), 15);
    EXPECT_NEAR(levels[0].toDouble(), 466.2, 1e-9);
    EXPECT_NEAR(levels[14].toDouble(), -466.2, 1e-9);
    ASSERT_EQ(result["difference"].toArray().size(), 360);
    // Each meridian row carries 17 values although the exams have 16 rings.
    EXPECT_EQ(result["difference"].toArray()[0].toArray().size(), 17);
    EXPECT_EQ(result["rings"].toArray().size(), 360);
}

TEST(DifferenceCommand, UsesTheSmallerCountAndConvertsTangentially) {
    testing::TempDir dir;
    // Pre has 14 rings on meridian 9; post has 12 on meridian 20.
    const QString pre = WriteExam(dir, 1, 10, [](int k) { return k == 9 ? 14 : 16; }, [](int, int j) { return 44 + 0.1 * j; });
    const QString post = WriteExam(dir, 2, 12, [](int k) { return k == 20 ? 12 : 16; }, [](int, int) { return 41.5; });
    for (const bool tangential : {false, true}) {
        QStringList arguments = {"difference", "--pre", pre, "--post", post, "--factor", "0.024"};
        if (tangential) arguments.append("--tangential");
        const CliResult run = RunCli(arguments);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(run.out).object();
        const QJsonArray rings = result["rings"].toArray();
        // Each meridian reports the smaller of the two counts: 14, 12, and 16 elsewhere.
        EXPECT_EQ(rings[9].toInt(), 14);
        EXPECT_EQ(rings[20].toInt(), 12);
        EXPECT_EQ(rings[0].toInt(), 16);
        // Each exam converted, then the difference again: a power P ends as P (1 - f)^2.
        const double factor = tangential ? (1 - 0.024) * (1 - 0.024) : 1.0;
        const QJsonArray row = result["difference"].toArray()[9].toArray();
        // For j = 10: 41.5 - 45 = -3.5, and tangentially -3.5 x 0.976^2 = -3.334016; entries 15
        // and 16 stay zero.
        for (int j = 0; j <= 14; ++j) EXPECT_NEAR(row[j].toDouble(), (41.5 - (44 + 0.1 * j)) * factor, 1e-9) << j;
        for (int j = 15; j < 17; ++j) EXPECT_EQ(row[j].toDouble(), 0);
        EXPECT_EQ(result["mean"].toDouble(), -3);
    }
}

TEST(DifferenceCommand, NoRingBeyondTheApexHasNoScale) {
    testing::TempDir dir;
    // A pre exam with no valid ring on any meridian.
    const QString pre = WriteExam(dir, 1, 11, [](int) { return 0; }, [](int, int) { return 43; });
    const QString post = WriteExam(dir, 2, 11, [](int) { return 16; }, [](int, int) { return 41; });
    const CliResult run = RunCli({"difference", "--pre", pre, "--post", post, "--factor", "0.024"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    // Without a ring there is no mean and no levels, yet the difference row is still filled: 41 -
    // 43 = -2.
    EXPECT_TRUE(result["mean"].isNull());
    EXPECT_TRUE(result["levels"].toArray().isEmpty());
    EXPECT_EQ(result["difference"].toArray()[3].toArray()[0].toDouble(), -2);
}

TEST(DifferenceCommand, BadArgumentsExitWithOneLine) {
    testing::TempDir dir;
    const QString exam = WriteExam(dir, 1, 11, [](int) { return 16; }, [](int, int) { return 43; });
    // A missing --post, a post exam that does not exist and a factor that is not a number.
    for (const QStringList &arguments :
         {QStringList{"difference", "--pre", exam, "--factor", "0.024"},
          QStringList{"difference", "--pre", exam, "--post", exam + "x", "--factor", "0.024"},
          QStringList{"difference", "--pre", exam, "--post", exam, "--factor", "zero"}}) {
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

}  // namespace
}  // namespace orvia

#include "Bmp.h"
#include "CliExams.h"
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

// A sphere of 43.5 D.
QString WriteSphere(const testing::TempDir &dir) {
    return testing::WriteExam(dir, [](int, int) { return 43.5; });
}

TEST(SummaryCommand, PrintsTheNineFieldsAndWritesTheThumbnail) {
    testing::TempDir dir;
    const QString exam = WriteSphere(dir);
    const QString thumbnail = QString::fromStdString(dir / "t.bmp");
    const CliResult run = RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--thumbnail", thumbnail});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(summary.keys(), (QStringList{"FlatAxis", "FlatPower", "FlatRadius", "MaxPower", "PowerDifference",
                                           "RadiusDifference", "SteepAxis", "SteepPower", "SteepRadius"}));
    EXPECT_DOUBLE_EQ(summary["SteepPower"].toDouble(), 43.5);
    EXPECT_DOUBLE_EQ(summary["FlatRadius"].toDouble(), 337.5 / 43.5);
    EXPECT_DOUBLE_EQ(summary["SteepAxis"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(summary["FlatAxis"].toDouble(), 90);
    EXPECT_DOUBLE_EQ(summary["MaxPower"].toDouble(), 43.5);
    const auto image = LoadBmp(thumbnail.toStdString());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 480);
    EXPECT_EQ(image->at(0, 0), 0xFFFFFFFFu);

    const CliResult tangential = RunCli({"summary", "--plugin", TANGENCIAL_LIBRARY, "--exam", exam, "--factor", "0.024"});
    ASSERT_EQ(tangential.status, 0) << tangential.err.toStdString();
    EXPECT_DOUBLE_EQ(QJsonDocument::fromJson(tangential.out).object()["SteepPower"].toDouble(), 42.46);  // 43.5 x 0.976 = 42.456
}

TEST(SummaryCommand, RefusesBadArgumentsAndInput) {
    testing::TempDir dir;
    const QString exam = WriteSphere(dir);
    const QStringList cases[] = {
        {"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam},                                  // no factor
        {"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "abc"},               // not a number
        {"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam + "x", "--factor", "0.024"},       // no such exam
        {"summary", "--plugin", exam + "a.txt", "--exam", exam, "--factor", "0.024"},            // not a library
        {"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--extra", "1"},
    };
    for (const QStringList &arguments : cases) {
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

// The refractive and elevation plug-ins of the same map directory: the refractive summary in
// refractive powers (lower than the axial 43.5 D on a cornea of that axial power everywhere,
// radii 1000 / P), the elevation one in the axial powers, both with a thumbnail.
TEST(SummaryCommand, RefractiveAndElevationPlugins) {
    testing::TempDir dir;
    const QString exam = WriteSphere(dir);
    const QFileInfo axial(QStringLiteral(AXIAL_LIBRARY));
    const auto plugin = [&](const char *name) { return axial.dir().filePath(QLatin1String(name) + '.' + axial.suffix()); };
    const CliResult refractive = RunCli({"summary", "--plugin", plugin("Refrativo"), "--exam", exam, "--factor", "0.024"});
    ASSERT_EQ(refractive.status, 0) << refractive.err.toStdString();
    const QJsonObject r = QJsonDocument::fromJson(refractive.out).object();
    EXPECT_GT(r["SteepPower"].toDouble(), 30.0);
    EXPECT_LT(r["SteepPower"].toDouble(), 43.0);
    EXPECT_NEAR(r["SteepRadius"].toDouble(), 1000.0 / r["SteepPower"].toDouble(), 0.01);

    const QString thumbnail = QString::fromStdString(dir / "e.bmp");
    const CliResult elevation =
        RunCli({"summary", "--plugin", plugin("Elevacao"), "--exam", exam, "--factor", "0.024", "--thumbnail", thumbnail});
    ASSERT_EQ(elevation.status, 0) << elevation.err.toStdString();
    const QJsonObject e = QJsonDocument::fromJson(elevation.out).object();
    EXPECT_DOUBLE_EQ(e["SteepPower"].toDouble(), 43.5);
    EXPECT_DOUBLE_EQ(e["FlatRadius"].toDouble(), 337.5 / 43.5);
    EXPECT_DOUBLE_EQ(e["MaxPower"].toDouble(), 43.5);
    const auto image = LoadBmp(thumbnail.toStdString());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_NE(image->at(330, 245), 0xFFFFFFFFu);  // the map near its centre
}

// --indices adds the screening indices of the axial powers and leaves the nine fields as they
// were. On the sphere every index is that of a round, symmetric cornea.
TEST(SummaryCommand, IndicesOfASphere) {
    testing::TempDir dir;
    const QString exam = WriteSphere(dir);
    const CliResult plain = RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024"});
    const CliResult run = RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--indices", "--factor", "0.024"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QJsonObject summary = QJsonDocument::fromJson(run.out).object();
    const QJsonObject indices = summary.take("indices").toObject();
    EXPECT_EQ(summary, QJsonDocument::fromJson(plain.out).object());
    EXPECT_EQ(indices.keys(), (QStringList{"AST", "IS", "KISA", "Q", "SAI", "SRAX", "SRI", "centralK", "classification",
                                           "eccentricity", "fittedFlatPower", "fittedSteepAxis", "fittedSteepPower"}));
    EXPECT_NEAR(indices["fittedSteepPower"].toDouble(), 43.5, 1e-9);
    EXPECT_NEAR(indices["fittedFlatPower"].toDouble(), 43.5, 1e-9);
    EXPECT_NEAR(indices["centralK"].toDouble(), 43.5, 1e-9);
    for (const char *zero : {"IS", "SRAX", "AST", "KISA", "SAI"}) EXPECT_NEAR(indices[zero].toDouble(-1), 0.0, 1e-9) << zero;
    EXPECT_NEAR(indices["SRI"].toDouble(-1), 0.0, 1e-6);
    EXPECT_TRUE(indices["Q"].isDouble());
    EXPECT_EQ(indices["classification"].toString(), QStringLiteral("normal"));
}

// Inferior steepening (meridian rows 0..179 lie below the centre on the screen) growing with the
// square of the radius to 2.5 D at 3 mm (ring 11.4 at 11 pixels a ring): I-S about
// 2.5 x 2 x 0.746 = 3.7 D, a keratoconus.
TEST(SummaryCommand, IndicesOfAnInferiorSteepening) {
    testing::TempDir dir;
    const QString exam = testing::WriteExam(dir, [](int row, int ring) {
        return 43.5 + 2.5 * std::sin((row + 1) * M_PI / 180.0) * std::pow(ring / 11.4, 2);
    });
    const CliResult run = RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--indices"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject indices = QJsonDocument::fromJson(run.out).object()["indices"].toObject();
    EXPECT_GT(indices["IS"].toDouble(), 1.9);
    EXPECT_GT(indices["SAI"].toDouble(), 0.5);
    EXPECT_EQ(indices["classification"].toString(), QStringLiteral("keratoconus"));
}

// Rings that end 0.5 mm from the centre: nothing at 3 mm, so no I-S, no KISA% and no SAI:
// null, never 0.
TEST(SummaryCommand, IndicesThatCannotBeComputedAreNull) {
    testing::TempDir dir;
    const QString exam = testing::WriteExam(dir, [](int, int) { return 43.5; }, [](ExamData &e) {
        for (int k = 0; k < kMeridians; ++k) e.counts[k] = 2;
    });
    const CliResult run = RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--indices"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject indices = QJsonDocument::fromJson(run.out).object()["indices"].toObject();
    for (const char *key : {"IS", "KISA", "SAI"}) EXPECT_TRUE(indices[key].isNull()) << key;
    EXPECT_NEAR(indices["centralK"].toDouble(), 43.5, 1e-9);
}

// Several exams in one run, from repeated --exam and a list file: a line per exam in their
// order, each the object a run on that exam alone prints plus its "exam"; an exam that cannot
// be read gives its error object and the others still run; the run then ends with 1. The
// thumbnails land in the --thumbnail directory under the exams' names, as a single run writes them.
TEST(SummaryCommand, SeveralExamsOneLineEach) {
    testing::TempDir sphereDir, toricDir, out;
    const QString sphere = WriteSphere(sphereDir);
    const QString toric = testing::WriteExam(toricDir, [](int row, int) { return 43.0 + 1.5 * std::pow(std::cos(row * M_PI / 180.0), 2); });
    const QString missing = QString::fromStdString(out / "none");
    const QString list = QString::fromStdString(out / "exams.txt");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((missing + "\r\n\r\n" + sphere + "\r\n").toUtf8());
    }
    const QString thumbnails = QString::fromStdString(out / "thumbnails");
    ASSERT_TRUE(QDir().mkpath(thumbnails));
    const CliResult run = RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", toric, "--factor", "0.024", "--exam", sphere,
                                  "--list", list, "--indices", "--thumbnail", thumbnails});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    const QString expected[] = {toric, sphere, missing, sphere};
    ASSERT_EQ(lines.size(), std::size(expected)) << run.out.toStdString();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        QJsonObject line = QJsonDocument::fromJson(lines[static_cast<qsizetype>(i)]).object();
        EXPECT_EQ(line.take("exam").toString(), expected[i]);
        if (expected[i] == missing) {
            EXPECT_EQ(line.keys(), QStringList{"error"});
            EXPECT_TRUE(line["error"].toString().contains("none")) << line["error"].toString().toStdString();
            continue;
        }
        const CliResult single =
            RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", expected[i], "--factor", "0.024", "--indices"});
        ASSERT_EQ(single.status, 0) << single.err.toStdString();
        EXPECT_EQ(line, QJsonDocument::fromJson(single.out).object()) << i;
    }
    // Both exams are named 5: the last one written, the sphere's, is there.
    const QString alone = QString::fromStdString(out / "alone.bmp");
    ASSERT_EQ(RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", sphere, "--factor", "0.024", "--thumbnail", alone}).status, 0);
    QFile written(thumbnails + "/5.bmp"), reference(alone);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), reference.readAll());

    const CliResult good = RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", toric, "--exam", sphere, "--factor", "0.024"});
    EXPECT_EQ(good.status, 0) << good.err.toStdString();
    EXPECT_EQ(good.out.count('\n'), 2);
}

// Refused before any exam runs, with one line on stderr: a list that cannot be read, an option
// without its value, a thumbnail directory that does not exist.
TEST(SummaryCommand, RefusesABadBatch) {
    testing::TempDir dir;
    const QString exam = WriteSphere(dir);
    const QStringList cases[] = {
        {"summary", "--plugin", AXIAL_LIBRARY, "--list", exam + "x", "--factor", "0.024"},
        {"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--exam"},
        {"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--exam", exam, "--factor", "0.024", "--thumbnail", exam + "x"},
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

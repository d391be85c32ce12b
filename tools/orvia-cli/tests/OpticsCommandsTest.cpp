// orvia-cli elevation and refraction on exams written as files.
#include "CliExams.h"
#include "CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace orvia::testing {
namespace {

QJsonObject Parse(const CliResult &result) {
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out).object();
}

void ExpectTable(const QJsonObject &object, const char *key) {
    const QJsonArray rows = object[QLatin1String(key)].toArray();
    ASSERT_EQ(rows.size(), 360) << key;
    for (const auto &row : rows) ASSERT_EQ(row.toArray().size(), 17) << key;
}

// A sphere's powers on rings 11 pixels apart: the reference radius is 337.5 / 43 to two
// decimals (or the one given), the sphere sag that of a circle at each ring's height, the
// elevation the cornea less the sphere, ring 0 all zero.
TEST(ElevationCommand, RingsOverTheReferenceSphere) {
    TempDir dir;
    const QString exam = WriteExam(dir, [](int, int) { return 43.0; });
    for (const auto &[extra, radius] : {std::pair<QStringList, double>{{}, 7.85}, {{"--radius", "8.126"}, 8.13}}) {
        const QJsonObject out = Parse(RunCli(QStringList{"elevation", "--exam", exam, "--factor", "0.024"} + extra));
        EXPECT_DOUBLE_EQ(out["referenceRadius"].toDouble(), radius);
        ASSERT_EQ(out["counts"].toArray().size(), 360);
        EXPECT_EQ(out["counts"].toArray()[17].toInt(), 16);
        for (const char *key : {"height", "cornea", "sphere", "elevation"}) ExpectTable(out, key);
        for (int k : {0, 123, 359}) {
            const QJsonArray y = out["height"].toArray()[k].toArray();
            const QJsonArray zc = out["cornea"].toArray()[k].toArray();
            const QJsonArray zs = out["sphere"].toArray()[k].toArray();
            const QJsonArray e = out["elevation"].toArray()[k].toArray();
            EXPECT_EQ(e[0].toDouble(), 0.0);
            EXPECT_EQ(zc[0].toDouble(), 0.0);
            for (int j = 1; j <= 16; ++j) {
                EXPECT_NEAR(y[j].toDouble(), 0.024 * 11 * j, 1e-12);
                const double h = y[j].toDouble();
                EXPECT_NEAR(zs[j].toDouble(), (radius - std::sqrt(radius * radius - h * h)) * 1000, 1e-9);
                EXPECT_NEAR(e[j].toDouble(), zc[j].toDouble() - zs[j].toDouble(), 1e-9);
                EXPECT_GT(zc[j].toDouble(), zc[j - 1].toDouble());
            }
        }
    }
}

// Powers and retina heights of every ring; ring 0 the mean ring-1 power.
TEST(RefractionCommand, PowersOfEveryRing) {
    TempDir dir;
    const QString exam = WriteExam(dir, [](int k, int) { return k % 2 ? 42.0 : 44.0; });
    const QJsonObject out = Parse(RunCli({"refraction", "--exam", exam, "--factor", "0.024"}));
    ExpectTable(out, "power");
    ExpectTable(out, "retina");
    const QJsonArray power = out["power"].toArray();
    double sum = 0.0;
    for (const auto &row : power) sum += row.toArray()[1].toDouble();
    for (const auto &row : power) EXPECT_NEAR(row.toArray()[0].toDouble(), sum / 360, 1e-9);
    // The steeper meridians refract more.
    EXPECT_GT(power[0].toArray()[8].toDouble(), power[1].toArray()[8].toDouble());
    EXPECT_GT(power[0].toArray()[1].toDouble(), 20.0);
    EXPECT_NE(out["retina"].toArray()[5].toArray()[16].toDouble(), 0.0);
}

// Bad arguments and missing exams: exit 2 with one line on stderr.
TEST(OpticsCommands, RefuseBadInput) {
    TempDir dir;
    const QString exam = WriteExam(dir, [](int, int) { return 43.0; });
    const QStringList cases[] = {
        {"elevation", "--exam", exam},
        {"elevation", "--exam", exam, "--factor", "0"},
        {"elevation", "--exam", exam, "--factor", "0.024", "--radius", "-1"},
        {"elevation", "--exam", exam + "x", "--factor", "0.024"},
        {"refraction", "--exam", exam, "--factor", "0.024", "--radius", "7"},
    };
    for (const QStringList &arguments : cases) {
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(result.err.count('\n'), 1);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

}  // namespace
}  // namespace orvia::testing

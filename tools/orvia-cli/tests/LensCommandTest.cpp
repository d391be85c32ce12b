// orvia-cli lens on exams written as files and on the installation's trial-lens catalogue.
#include "CliExams.h"
#include "CliRun.h"
#include "DataModule.h"
#include "IniFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace orvia::testing {
namespace {

QJsonObject Parse(const CliResult &result) {
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out).object();
}

// Every thickness of the 360 x 17 table: none negative or missing; column 0 the clearance.
void ExpectTear(const QJsonObject &out, double clearanceUm) {
    const QJsonArray rows = out["tear"].toArray();
    ASSERT_EQ(rows.size(), 360);
    for (const auto &row : rows) {
        const QJsonArray values = row.toArray();
        ASSERT_EQ(values.size(), 17);
        EXPECT_NEAR(values[0].toDouble(-1.0), clearanceUm, 1e-9);
        for (const auto &value : values) {
            ASSERT_TRUE(value.isDouble());
            EXPECT_GE(value.toDouble(), 0.0);
        }
    }
}

// The front surface of an index-1.49 lens: its power from its radius, and with the back
// surface's the lens power (thin lens).
void ExpectFrontSurface(const QJsonObject &out) {
    const double front = out["FrontRadius"].toDouble();
    EXPECT_NEAR(out["FrontPower"].toDouble(), 490.0 / front, 1e-9);
    EXPECT_NEAR(490.0 / front - 490.0 / out["BackRadius"].toDouble(), out["LensPower"].toDouble(), 1e-9);
}

struct MethodCase {
    QStringList method;
    double lensPower;
    double diameter;
    double clearanceUm;
};

TEST(LensCommand, RefractionAndPrescriptionOnASphericalKeratometry) {
    // 43 D on every ring: no cylinder, so the base curve is 0.5 D steeper than K (43.5 D) and
    // its +0.5 D tear lens is taken from the sphere; +1.00 / +2.00 x 30 counts as +3.00.
    TempDir dir;
    const QString exam = WriteExam(dir, [](int, int) { return 43.0; });
    const MethodCase cases[] = {
        {{"--refraction", "1,2,30,9"}, 2.5, 9.0, 50.0},
        {{"--refraction", "3,-2,120,9.4", "--clearance", "80"}, 2.5, 9.4, 80.0},
        {{"--refraction", "-4.25,0,0,8.8", "--clearance", "0"}, -4.75, 8.8, 0.0},
        {{"--prescription", "3,-2,120,9,12"}, 2.5 / (1 - 2.5 * 0.012), 9.0, 50.0},
        {{"--prescription", "-5,0,0,9,0"}, -5.5, 9.0, 50.0},
    };
    for (const MethodCase &c : cases) {
        SCOPED_TRACE(c.method.join(' ').toStdString());
        const QJsonObject out = Parse(RunCli(QStringList{"lens", "--exam", exam, "--factor", "0.024"} + c.method));
        EXPECT_NEAR(out["BackPower"].toDouble(), 43.5, 1e-9);
        EXPECT_NEAR(out["BackRadius"].toDouble(), 337.5 / 43.5, 1e-9);
        EXPECT_NEAR(out["LensPower"].toDouble(), c.lensPower, 1e-9);
        EXPECT_DOUBLE_EQ(out["Diameter"].toDouble(), c.diameter);
        ExpectFrontSurface(out);
        ExpectTear(out, c.clearanceUm);
    }
}

// A 7.8 mm sphere rendered by the virtual instrument and measured with the installation's
// processing, as DIR/NAME.
QString RenderedSphere(const TempDir &dir) {
    const QString frame = QString::fromStdString(dir / "frontal.bmp");
    const QString exam = QString::fromStdString(dir / "Esfera");
    EXPECT_EQ(RunCli({"simulate", "--cornea", "sphere:7.8", "--out", frame}).status, 0);
    const CliResult processed = RunCli({"process", frame, "--factor", "0.024", "--out", exam});
    EXPECT_EQ(processed.status, 0) << processed.err.toStdString();
    return exam;
}

struct CatalogueRow {
    int code = 0;
    double raio = 0, grau = 0, dioptria = 0, diametro = 0;
};

// The lenses of the installation's catalogue (the ORVIA.INI beside orvia-cli), read through
// the records' table object.
std::vector<CatalogueRow> InstallationCatalogue() {
    const std::filesystem::path cli(ORVIA_CLI);
    const IniFile ini((cli.parent_path() / "ORVIA.INI").string());
    const QString dir = QString::fromStdString(ini.ReadString("DIRETORIOS", "BANCODADOS", ""));
    const QString connection = records::OpenRecordsConnection();
    std::vector<CatalogueRow> rows;
    {
        records::TTable table(*records::FindTableDef(QStringLiteral("CaixaProva")), connection, dir);
        EXPECT_TRUE(table.Open()) << table.filePath().toStdString();
        for (table.First(); table.active() && !table.IsEmpty() && !table.Eof(); table.Next())
            rows.push_back({table.AsInteger(QStringLiteral("Codigo")), table.AsFloat(QStringLiteral("Raio")),
                            table.AsFloat(QStringLiteral("Grau")), table.AsFloat(QStringLiteral("Dioptria")),
                            table.AsFloat(QStringLiteral("Diametro"))});
    }
    records::CloseRecordsConnection(connection);
    return rows;
}

// Tear (µm) of ring j along row k of the answer.
double Tear(const QJsonObject &out, int k, int j) { return out["tear"].toArray()[k].toArray()[j].toDouble(); }

TEST(LensCommand, TrialLensesOfTheCatalogueOnARenderedSphere) {
    // The flattest and the steepest lens of the installation's trial set on a 7.8 mm cornea:
    // the flatter one leaves the tear growing to the rim, the steeper one pools it in the
    // centre and touches the cornea at the rim.
    const std::vector<CatalogueRow> lenses = InstallationCatalogue();
    ASSERT_GE(lenses.size(), 2u);
    const auto [steepest, flattest] = std::minmax_element(lenses.begin(), lenses.end(),
                                                          [](const auto &a, const auto &b) { return a.raio < b.raio; });
    ASSERT_GE(flattest->raio, 8.1);
    ASSERT_LE(steepest->raio, 7.5);
    TempDir dir;
    const QString exam = RenderedSphere(dir);
    for (const CatalogueRow *row : {&*flattest, &*steepest}) {
        SCOPED_TRACE(row->raio);
        const QJsonObject out = Parse(RunCli({"lens", "--exam", exam, "--factor", "0.024", "--trial",
                                              QString::number(row->code), "--clearance", "20"}));
        EXPECT_DOUBLE_EQ(out["BackRadius"].toDouble(), row->raio);
        EXPECT_DOUBLE_EQ(out["BackPower"].toDouble(), row->dioptria);
        EXPECT_DOUBLE_EQ(out["LensPower"].toDouble(), row->grau);
        EXPECT_DOUBLE_EQ(out["Diameter"].toDouble(), row->diametro);
        ExpectFrontSurface(out);
        ExpectTear(out, 20.0);
        for (int k : {0, 89, 179, 269}) {
            if (row == &*flattest) {
                for (int j = 1; j <= 16; ++j) EXPECT_GT(Tear(out, k, j), Tear(out, k, j - 1)) << k << " " << j;
                EXPECT_GT(Tear(out, k, 16), 60.0);
            } else {
                for (int j = 1; j <= 16; ++j) EXPECT_LE(Tear(out, k, j), Tear(out, k, j - 1)) << k << " " << j;
                EXPECT_EQ(Tear(out, k, 16), 0.0);
            }
        }
    }
}

TEST(LensCommand, RefusesBadInput) {
    TempDir dir;
    const QString exam = WriteExam(dir, [](int, int) { return 43.0; });
    const QStringList base{"lens", "--exam", exam, "--factor", "0.024"};
    const QStringList cases[] = {
        base,                                                                          // no method
        base + QStringList{"--refraction", "1,0,0,9", "--prescription", "1,0,0,9,12"},  // two methods
        base + QStringList{"--refraction", "1,0,0"},
        base + QStringList{"--refraction", "1,0,0,9,"},
        base + QStringList{"--refraction", "1;0;0;9"},
        base + QStringList{"--prescription", "1,0,0,9"},
        base + QStringList{"--refraction", "1,0,0,9", "--clearance", "muito"},
        base + QStringList{"--trial", "2.5"},
        base + QStringList{"--trial", "999999"},
        QStringList{"lens", "--exam", exam + "x", "--factor", "0.024", "--refraction", "1,0,0,9"},
        QStringList{"lens", "--exam", exam, "--factor", "0", "--refraction", "1,0,0,9"},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    }
}

}  // namespace
}  // namespace orvia::testing

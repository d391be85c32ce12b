// Exams whose values no cornea has, and the errors of plug-ins, through the commands that
// read exams: each is refused with one short line that says what and where.
#include "CliExams.h"
#include "CliRun.h"
#include "TextList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

QString WriteSpoiled(const testing::TempDir &dir, const std::function<void(ExamData &)> &spoil) {
    return testing::WriteExam(dir, [](int, int) { return 43.5; }, spoil);
}

CliResult Summary(const QString &exam) {
    return RunCli({"summary", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024"});
}

CliResult Report(const QString &exam, const testing::TempDir &dir) {
    return RunCli({"report", "--plugin", AXIAL_LIBRARY, "--exam", exam, "--factor", "0.024", "--view", "1", "--pdf",
                   QString::fromStdString(dir / "r.pdf")});
}

TEST(HostileExams, ValuesOutOfRangeAreRefusedNamingFileLineAndMeridian) {
    struct Case {
        const char *what;
        std::function<void(ExamData &)> spoil;
        std::string words;  // after "Exame inválido: "
        const char *file;   // which file and line the error names
        int line;
        int meridian;       // 0: none
    };
    const Case cases[] = {
        // Once a hang of the map computation.
        {"huge radius", [](ExamData &e) { e.m[45][16] = 1e300; }, "o raio do anel 16 (1e+300 pixels) sai da imagem da câmera", "5m.txt", 46, 46},
        // Once 12 GB of pixel tables.
        {"centre far outside", [](ExamData &e) { e.centre.x = -100000; }, "o centro (-100000, 240) está fora da imagem", "5a.txt", 1, 0},
        // Once NaN keratometry, printed as null, and exit 0.
        {"huge power", [](ExamData &e) { e.d[0][2] = 1e308; }, "o poder do anel 2 (1e+308 D) está fora de 5 a 150 D", "5d.txt", 1, 1},
        // Once an all-zero summary.
        {"zero radii", [](ExamData &e) { for (auto &row : e.m.rows) for (double &r : row) r = 0; }, "o raio do anel 1 é zero", "5m.txt", 1, 1},
        {"negative radius", [](ExamData &e) { e.m[200][5] = -55; }, "o raio do anel 5 é negativo (-55)", "5m.txt", 201, 201},
        {"count 17", [](ExamData &e) { e.counts[9] = 17; }, "o número de anéis (17) está fora de 0 a 16", "5a.txt", 17, 10},
    };
    for (const Case &c : cases) {
        testing::TempDir dir;
        const QString exam = WriteSpoiled(dir, c.spoil);
        std::string where = " (arquivo " + dir / (std::string("1/") + c.file) + ", linha " + std::to_string(c.line);
        if (c.meridian) where += ", meridiano " + std::to_string(c.meridian);
        const std::string expected = "orvia-cli: Exame inválido: " + c.words;
        for (const CliResult &run : {Summary(exam), Report(exam, dir), RunCli({"read-exam", exam}),
                                     RunCli({"lens", "--exam", exam, "--factor", "0.024", "--refraction", "0,0,0,9"})}) {
            EXPECT_EQ(run.status, 2) << c.what;
            EXPECT_TRUE(run.out.isEmpty()) << c.what;
            const std::string err = run.err.toStdString();
            EXPECT_EQ(err.rfind(expected, 0), 0u) << c.what << ": " << err;
            EXPECT_NE(err.find(where + ")"), std::string::npos) << c.what << ": " << err;
            EXPECT_EQ(run.err.count('\n'), 1) << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "r.pdf"));
    }
}

TEST(HostileExams, AHugeLineIsQuotedShort) {
    // A 10 MB value once became a 10 MB message.
    testing::TempDir dir;
    const QString exam = WriteSpoiled(dir, {});
    const std::string huge(10 * 1024 * 1024, '7');
    {
        std::ofstream m(dir / "1/5m.txt", std::ios::binary);
        m << "00.00 " << huge << " \r\n";
    }
    const CliResult run = Summary(exam);
    EXPECT_EQ(run.status, 2);
    EXPECT_LT(run.err.size(), 300) << run.err.left(400).toStdString();
    const std::string expected =
        "'" + std::string(kQuotedValueLimit, '7') + "...' (" + std::to_string(huge.size()) + " bytes) não é um número real válido";
    EXPECT_NE(run.err.toStdString().find(expected), std::string::npos) << run.err.left(400).toStdString();
}

TEST(HostileExams, APluginsOwnErrorIsPrintedWhole) {
    // Rings 14 and 15 of a meridian coincide at its end: the interpolation stops with its
    // error of two lines, which the commands once cut to its last line or left out.
    testing::TempDir dir;
    const QString exam = WriteSpoiled(dir, [](ExamData &e) { e.m[10][15] = e.m[10][14]; });
    const CliResult report = Report(exam, dir);
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.err.toStdString(),
              "orvia-cli: o relatório não pôde ser gerado: pause in routine splint bad XA input\n");
    const CliResult summary = Summary(exam);
    EXPECT_EQ(summary.status, 2);
    EXPECT_EQ(summary.err.toStdString(), "orvia-cli: o mapa não pôde ser calculado: pause in routine splint bad XA input\n");
    EXPECT_TRUE(summary.out.isEmpty());
}

}  // namespace
}  // namespace orvia

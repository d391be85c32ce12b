// The Diferencial module: its built library as the program loads it, its window and its page.
#include "CompareFixtures.h"
#include "DiferencialView.h"
#include "MemoryStream.h"
#include "TempDir.h"
#include "TextList.h"

#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvia::compare {
namespace {

using maps::testing::SphereExam;
using maps::testing::ToricExam;
using testing::Grids;

struct Exams {
    std::vector<ExamGrids> grids;
    TMatrizesAngAnel m, d;
    TMatrizesAng counts;
    TMatPup pupils;
    explicit Exams(std::vector<ExamGrids> exams) : grids(std::move(exams)) {
        for (const ExamGrids &g : grids) {
            m.push_back(g.m);
            d.push_back(g.d);
            counts.push_back(g.counts);
            pupils.push_back(PupilBox{});
        }
    }
};

MemoryStream Lines(const std::vector<std::string> &lines) {
    MemoryStream stream;
    WriteLines(stream.stream(), lines);
    return stream;
}

int PdfPages(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

TEST(DiferencialPlugin, DescribesItselfAndPrintsOneA4Page) {
    QLibrary library(QStringLiteral(DIFERENCIAL_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto info = reinterpret_cast<OrviaInfoMapaFn>(library.resolve("InfoMapa"));
    const auto pdf = reinterpret_cast<OrviaComparacaoPDFFn>(library.resolve("ComparacaoPDF"));
    ASSERT_TRUE(info && pdf && library.resolve("Wizard") && library.resolve("ProcessaMapas"));
    MemoryStream lines;
    info(lines.stream());
    EXPECT_EQ(ReadLines(lines.stream()), (std::vector<std::string>{"Diferencial", "2", "3", "1.0"}));

    const Exams exams({Grids(ToricExam(44.0, 1.0, 90)), Grids(SphereExam(40.5))});
    MemoryStream header = Lines({"Ana", "7", "12.345", "Olho Direito", "01/02/2010", "10:00:00", "Dr. X"});
    std::vector<OrviaStream *> headers = {header.stream(), nullptr};
    MemoryStream choice = Lines({"Axial", "Olho Direito - 01/02/2010 10:00:00", "Olho Direito - 01/03/2010 10:00:00"});
    const OrviaDeviceParams params{2, 0.024, -120};
    orvia::testing::TempDir dir;
    const std::string path = (dir / "d.pdf");
    ASSERT_EQ(pdf(headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
                  AsInterfaceArray(exams.pupils), 2, choice.stream(), &params, path.c_str()),
              0);
    EXPECT_EQ(PdfPages(QString::fromStdString(path)), 1);

    // One exam, or five: refused without reading the arrays.
    for (const int count : {1, 5})
        EXPECT_EQ(pdf(headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
                      AsInterfaceArray(exams.pupils), count, choice.stream(), &params, path.c_str()),
                  -2);
}

TEST(DiferencialWindow, ShowsBothExamsAndTheirDifference) {
    ComparisonInput input;
    input.exams = {Grids(SphereExam(44.0)), Grids(SphereExam(41.5))};
    input.headers = {{"Ana", "7", "12.345", "Olho Esquerdo", "01/02/2010", "10:00:00", "Dr. X"},
                     {"Ana", "7", "12.345", "Olho Esquerdo", "01/03/2010", "11:00:00", "Dr. X"}};
    input.choice = {QStringLiteral("Axial")};
    input.model = 3;
    input.mmPerPixel = 0.024;
    diferencial::TfrmMapa window(input);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mapa Diferencial - ORVIA"));
    EXPECT_EQ(window.lblTitTopo->text(), QStringLiteral("Mapa Diferencial (Axial)"));
    EXPECT_EQ(window.lblTipoCt->text(), QStringLiteral("SANDOR "));
    EXPECT_EQ(window.Panel11->text(), QStringLiteral("Pré-Operatório - 01/02/2010-10:00:00"));
    EXPECT_EQ(window.Panel15->text(), QStringLiteral("Pós-Operatório - 01/03/2010-11:00:00"));
    EXPECT_EQ(window.lblmaiorPri->text().left(7), QStringLiteral("44.00 ("));
    EXPECT_EQ(window.lblmaiorSeg->text().left(7), QStringLiteral("41.50 ("));
    EXPECT_EQ(window.maps().difference.levels.mean, -2.0);  // -2.5 rounds to the even -2
    EXPECT_TRUE(window.lblSemDiferenca->isHidden());
    // The difference map's centre has the class of -2.5 D, its corner is black.
    const QImage difference = window.Image323->pixmap().toImage();
    EXPECT_EQ(difference.pixel(189, 142), maps::NormalisedColour(DifferenceClass(window.maps().difference.levels, -2.5)));
    EXPECT_EQ(difference.pixel(2, 2), 0xFF000000u);
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + "/diferencial.png");
}

TEST(DiferencialWindow, NoCommonRingShowsTheMessageInsteadOfLevels) {
    ComparisonInput input;
    input.exams = {Grids(SphereExam(44.0)), Grids(SphereExam(41.5))};
    for (int k = 0; k < kMeridians; ++k) input.exams[0].counts[k] = 0;
    input.choice = {QStringLiteral("Tangencial")};
    input.mmPerPixel = 0.024;
    diferencial::TfrmMapa window(input);
    EXPECT_FALSE(window.maps().difference.levels.valid());
    EXPECT_FALSE(window.lblSemDiferenca->isHidden());
    EXPECT_EQ(window.lblSemDiferenca->text(), kNoDifferenceMessage);
}

}  // namespace
}  // namespace orvia::compare

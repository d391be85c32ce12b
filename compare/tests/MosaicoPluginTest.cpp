// The Mosaico module: its built library as the program loads it, the healing exam it chooses,
// its window with three and with four exams, the progression chart and its page.
#include "MosaicoView.h"
#include "PluginFixtures.h"
#include "ProgressionChart.h"
#include "Relatorio.h"
#include "Tangential.h"
#include "TempDir.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLibrary>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace orvia::compare {
namespace {

using maps::testing::SphereExam;
using maps::testing::ToricExam;
using testing::Grids;

// The exam date for each index k: FollowUp gives exam k this date in its header, and Entry(k)
// builds its list entry from it. The expected panel texts below pair these dates with the fixed
// time "10:00:00".
const QString kDates[4] = {"01/02/2010", "01/03/2010", "01/06/2010", "01/12/2010"};

// The list entry of exam k for the right eye (the `true` side, as the Duplo wizard tests name it),
// in the form the wizard lists and the ChoiceList lines use.
QString Entry(int k) { return testing::Entry(true, kDates[k]); }

// Exams 0..count-1 of the right eye with the given steep and flat powers (steep at 90º); the
// ChoiceList the wizard writes for them, the healing entry `healing` with four exams.
ComparisonInput FollowUp(const std::vector<ExamGrids> &exams, int healing = 3) {
    ComparisonInput input;
    input.exams = exams;
    for (std::size_t k = 0; k < exams.size(); ++k)
        input.headers.push_back({"Ana", "7", "12.345", "Olho Direito", kDates[k], "10:00:00", "Dr. X"});
    // The first line is the map kind, followed by the entries of the pre-operative, post-operative
    // and first follow-up exams. With four exams the second follow-up and the healing line follow,
    // so FollowUp(exams, 2) gives {Axial, E0, E1, E2, E3, E2}. With three exams `healing` is
    // ignored.
    input.choice = {QStringLiteral("Axial"), Entry(0), Entry(1), Entry(2)};
    if (exams.size() == 4) input.choice << Entry(3) << Entry(healing);
    // Model 2 and 0.024 mm per pixel match the OrviaDeviceParams {2, 0.024, -120} used in the
    // library tests and the 0.024 passed to ExamDifference below.
    input.model = 2;
    input.mmPerPixel = 0.024;
    return input;
}

// ToricExam takes the flat power, the difference between the powers and the axis. For example,
// Toric(42.3, 44.6) builds ToricExam(42.3, about 2.3, 90).
ExamGrids Toric(double flat, double steep) { return Grids(ToricExam(flat, steep - flat, 90)); }
ExamGrids Sphere(double power) { return Grids(SphereExam(power)); }

QImage Shown(const QLabel *label) { return label->pixmap().toImage(); }

// Every pixel must be exactly opaque black, 0xFF000000. An image with no pixels counts as all
// black, because the loops never run.
bool AllBlack(const QImage &image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFF000000u) return false;
    return true;
}

// Returns the y values of series number `series`, in point order, with the series read as a
// QLineSeries.
std::vector<double> Values(QChart *chart, int series) {
    std::vector<double> values;
    for (const QPointF &point : static_cast<QLineSeries *>(chart->series().at(series))->points()) values.push_back(point.y());
    return values;
}

// Only an exact match of a whole text item counts. A substring of a longer text does not, so
// "Acomp. 2" must be a text item on its own.
bool PageHas(const maps::TfrmRelat &report, const QString &text) {
    for (const maps::ReportPage::Text &t : report.page().texts())
        if (t.text == text) return true;
    return false;
}

// Saves a picture only when ORVIA_SHOTS is set, into the directory it names. Otherwise the run
// writes nothing.
void Shot(QWidget &window, const char *name) {
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
        window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/") + QString::fromLatin1(name));
}

TEST(MosaicoPlugin, DescribesItselfAndPrintsOneA4PageForThreeOrFourExams) {
    QLibrary library(QStringLiteral(MOSAICO_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // QLibrary::resolve gives null for a missing symbol. The assertion that follows checks all
    // four entry points before any of them is called.
    const auto info = reinterpret_cast<OrviaInfoMapaFn>(library.resolve("InfoMapa"));
    const auto pdf = reinterpret_cast<OrviaComparacaoPDFFn>(library.resolve("ComparacaoPDF"));
    ASSERT_TRUE(info && pdf && library.resolve("Wizard") && library.resolve("ProcessaMapas"));
    MemoryStream lines;
    info(lines.stream());
    // InfoMapa must write exactly these four lines, in this order.
    EXPECT_EQ(ReadLines(lines.stream()), (std::vector<std::string>{"Mosaico", "2", "5 ou 6", "1.0"}));

    // The same four-exam arrays serve both runs; only `count` tells the entry point how many exams
    // to use.
    const testing::InterfaceExams exams(
        {Toric(42.0, 44.5), Toric(38.0, 39.0), Toric(38.5, 39.25), Toric(39.0, 39.75)});
    // Every header pointer is null, so the PDF is produced with no header streams handed in.
    std::vector<OrviaStream *> headers(4, nullptr);
    const OrviaDeviceParams params{2, 0.024, -120};
    orvia::testing::TempDir dir;
    for (const int count : {3, 4}) {
        std::vector<std::string> choiceLines = {"Tangencial", Entry(0).toStdString(), Entry(1).toStdString(),
                                                Entry(2).toStdString()};
        // With four exams the second follow-up and the healing line are both exam 3, so the choice
        // has six lines instead of four.
        if (count == 4) choiceLines.insert(choiceLines.end(), {Entry(3).toStdString(), Entry(3).toStdString()});
        MemoryStream choice = testing::LinesStream(choiceLines);
        const std::string path = dir / ("m" + std::to_string(count) + ".pdf");
        // A result of 0 means the PDF was written. `count` is streamed so a failure shows which
        // run broke.
        ASSERT_EQ(pdf(headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
                      AsInterfaceArray(exams.pupils), count, choice.stream(), &params, path.c_str()),
                  0)
            << count;
        // PdfPageCount counts "/Type /Page" objects in the file, excluding "/Pages". The page size
        // is read from the first MediaBox and allowed a tolerance of one point.
        EXPECT_EQ(testing::PdfPageCount(QString::fromStdString(path)), 1);
        const QSizeF size = testing::PdfPageSize(QString::fromStdString(path));
        EXPECT_NEAR(size.width(), 842, 1);
        EXPECT_NEAR(size.height(), 595, 1);
    }
    // Two exams, or five: refused without reading the arrays.
    MemoryStream choice = testing::LinesStream({"Axial"});
    const std::string path = dir / "refused.pdf";
    // Here ComparacaoPDF answers -2. ProcessaMapas refuses counts with -1 and a message box
    // instead (next test).
    for (const int count : {2, 5})
        EXPECT_EQ(pdf(headers.data(), nullptr, nullptr, nullptr, nullptr, count, choice.stream(), &params, path.c_str()), -2)
            << count;
}

// ProcessaMapas with too few exams for the view, or more than four: a message and -1, and
// nothing of the (absent) arrays is read.
TEST(MosaicoPlugin, RefusesACountThatDoesNotFit) {
    QLibrary library(QStringLiteral(MOSAICO_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto processa = reinterpret_cast<OrviaProcessaMapasFn>(library.resolve("ProcessaMapas"));
    ASSERT_TRUE(processa);
    for (const int count : {1, 2, 5}) {
        // RefusedCount answers the message box and returns its label text together with the
        // result. Counts 1 and 2 give the too-few message and 5 gives the too-many one.
        const auto [message, result] = testing::RefusedCount(processa, count);
        EXPECT_EQ(result, -1) << count;
        EXPECT_EQ(message, count > 4 ? kTooManyExamsMessage : kTooFewExamsMessage) << count;
    }
}

// The program's road through the library: the wizard on an exam list (a second follow-up and
// the healing at it), its choices handed to ProcessaMapas with the four exams, the window on them.
TEST(MosaicoPlugin, TheWizardsChoiceReachesTheWindow) {
    QLibrary library(QStringLiteral(MOSAICO_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto wizard = reinterpret_cast<OrviaWizardFn>(library.resolve("Wizard"));
    const auto processa = reinterpret_cast<OrviaProcessaMapasFn>(library.resolve("ProcessaMapas"));
    ASSERT_TRUE(wizard && processa);
    // The exam list is given out of date order (3, 0, 2, 1). The choices below are made by entry
    // text, not by position.
    MemoryStream list = testing::LinesStream({Entry(3).toStdString(), Entry(0).toStdString(), Entry(2).toStdString(),
                                              Entry(1).toStdString()});
    MemoryStream selection, choice;
    // This must be registered before the wizard call, because that call blocks in the modal form.
    // The timer then acts on the form once it is visible.
    testing::WhenModal([&](QWidget *form) {
        testing::Choose(testing::ListUnder(form, QStringLiteral("Pré-Operatório:")), Entry(0));
        testing::Choose(testing::ListUnder(form, QStringLiteral("Pós-Operatório:")), Entry(1));
        testing::Choose(testing::ListUnder(form, QStringLiteral("Acompanhamento 1:")), Entry(2));
        testing::Choose(testing::ListUnder(form, QStringLiteral("Acompanhamento 2:")), Entry(3));
        testing::Choose(testing::ListUnder(form, QStringLiteral("Mudanças na Cicatrização:")), Entry(3));
        form->findChild<QPushButton *>(QStringLiteral("btnProcessar"))->click();
    });
    // The wizard returns 1 once Processar confirms. The selection holds the four distinct exams,
    // with the healing exam not repeated. The choice holds six lines: the kind plus five entries.
    ASSERT_EQ(wizard(nullptr, list.stream(), selection.stream(), choice.stream(), 2), 1);
    const std::vector<std::string> chosen = ReadLines(selection.stream());
    ASSERT_EQ(chosen.size(), 4u);
    EXPECT_EQ(chosen[3], Entry(3).toStdString());
    EXPECT_EQ(ReadLines(choice.stream()).size(), 6u);

    const testing::InterfaceExams exams({Toric(42.3, 44.6), Toric(38.7, 39.6), Toric(39.2, 40.4), Sphere(40.0)});
    // The stream pointers are collected in a second loop, once headerStreams no longer grows. Each
    // pointer is therefore taken from a stream at its final place in the vector.
    std::vector<MemoryStream> headerStreams;
    std::vector<OrviaStream *> headers;
    for (int k = 0; k < 4; ++k)
        headerStreams.push_back(testing::LinesStream(
            {"Ana", "7", "12.345", "Olho Direito", kDates[k].toStdString(), "10:00:00", "Dr. X"}));
    for (MemoryStream &stream : headerStreams) headers.push_back(stream.stream());
    const OrviaDeviceParams params{2, 0.024, -120};
    QStringList shown;
    // The window's title and three labels are read while it is open, and then it is closed through
    // btnfechar. A missing label reads "(none)", so the joined comparison fails visibly.
    testing::WhenModal([&](QWidget *window) {
        shown << window->windowTitle() << testing::LabelText(window, "lbltittopo") << testing::LabelText(window, "Panel17")
              << testing::LabelText(window, "Panel22");
        window->findChild<QPushButton *>(QStringLiteral("btnfechar"))->click();
    });
    // The ReadLines check above read the choice stream to its end. It is rewound so ProcessaMapas
    // reads the wizard's six lines from the start.
    choice.Seek(0);
    processa(nullptr, headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
             AsInterfaceArray(exams.pupils), 4, choice.stream(), &params);
    // The kind is Axial because that radio button starts checked. Panel17 and Panel22 both carry
    // exam 3's date, since the healing line chose the second follow-up. Joining with '|' shows all
    // four texts in one failure message.
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(),
              QStringList({"Mosaico - Análise Topográfica para Cirurgia Refrativa", "Mosaico (Axial)",
                           "Acompanhamento 2 - 01/12/2010-10:00:00", "Cicatrização - 01/12/2010-10:00:00"})
                  .join(QLatin1Char('|'))
                  .toStdString());
}

TEST(MosaicoMaps, TangentialConvertsEachExamOnceAndEachDifferenceAgain) {
    ComparisonInput input = FollowUp({Toric(42.3, 44.6), Toric(38.7, 39.6), Toric(39.2, 40.4), Sphere(40.0)});
    // The first ChoiceList line selects the map kind, so every exam and difference is taken as
    // tangential.
    input.choice[0] = QStringLiteral("Tangencial");
    const mosaico::MosaicoMaps maps = mosaico::ComputeMosaicoMaps(input);
    for (std::size_t k = 0; k < 4; ++k) {
        // Each exam's d grid must equal its axial grid converted exactly once, and must differ
        // from the unconverted grid.
        MeridianGrid once = input.exams[k].d;
        maps::ConvertToTangential(once, input.exams[k].m, input.exams[k].counts, input.mmPerPixel);
        EXPECT_EQ(maps.exams[k].grids.d, once) << k;
        EXPECT_FALSE(maps.exams[k].grids.d == input.exams[k].d) << k;
    }
    // The differences of the converted exams, converted once more.
    EXPECT_EQ(maps.surgical.grids.d, ExamDifference(maps.exams[0].grids, maps.exams[1].grids, true, 0.024).d);
    // The healing difference uses exam 3 because FollowUp's default healing line is the second
    // follow-up. With the last flag false the result differs, which shows the difference itself is
    // converted again.
    EXPECT_EQ(maps.healing.grids.d, ExamDifference(maps.exams[0].grids, maps.exams[3].grids, true, 0.024).d);
    EXPECT_FALSE(maps.healing.grids.d == ExamDifference(maps.exams[0].grids, maps.exams[3].grids, false, 0.024).d);
}

TEST(MosaicoHealing, IsTheSecondFollowUpOnlyWhenFourExamsAndItWasChosen) {
    const QString a = Entry(0), b = Entry(1), c = Entry(2), d = Entry(3);
    const struct {
        QStringList choice;
        int exams;
        int healing;
    } cases[] = {
        {{"Axial", a, b, c}, 3, 2},              // three exams
        {{"Axial", a, b, c, d, c}, 4, 2},        // the first follow-up chosen
        {{"Axial", a, b, c, d, d}, 4, 3},        // the second follow-up chosen
        {{"Axial", a, b, c, d, d}, 3, 2},        // a ChoiceList of four exams with only three
        {{"Axial", a, b, c, d}, 4, 3},           // four exams without a healing line: the later follow-up
    };
    // HealingExam gives 2 for three exams whatever the choice says. With four exams it gives the
    // position of the healing line's entry, or 3 when there is no sixth line. The choice size is
    // streamed to tell the cases apart.
    for (const auto &t : cases) EXPECT_EQ(mosaico::HealingExam(t.choice, t.exams), t.healing) << t.choice.size();
}

TEST(MosaicoWindow, ThreeExamsLeaveTheSecondFollowUpEmptyAndChartWholePowers) {
    // With no fourth exam, the second follow-up panel shows only its caption, its image stays all
    // black and its keratometry text is empty.
    mosaico::TfrmMapa window(FollowUp({Toric(42.3, 44.6), Toric(38.7, 39.6), Toric(39.2, 40.4)}));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mosaico - Análise Topográfica para Cirurgia Refrativa"));
    EXPECT_EQ(window.lbltittopo->text(), QStringLiteral("Mosaico (Axial)"));
    EXPECT_EQ(window.examPanels[0]->text(), QStringLiteral("Pré-Operatório - 01/02/2010-10:00:00"));
    EXPECT_EQ(window.examPanels[2]->text(), QStringLiteral("Acompanhamento 1 - 01/06/2010-10:00:00"));
    EXPECT_EQ(window.examPanels[3]->text(), QStringLiteral("Acompanhamento 2"));
    EXPECT_TRUE(AllBlack(Shown(window.examImages[3])));
    EXPECT_FALSE(AllBlack(Shown(window.examImages[2])));
    EXPECT_EQ(window.keratometry[3][0]->text(), QString());
    EXPECT_EQ(window.maps().healingExam, 2);
    // Healing falls on exam 2, so the healing caption carries the first follow-up's date.
    EXPECT_EQ(window.Panel22->text(), QStringLiteral("Cicatrização - 01/06/2010-10:00:00"));

    // Steep powers rounded, flat powers truncated; the axis from the lowest flat to the highest steep.
    QChart *chart = window.Chart2D1->chart();
    ASSERT_EQ(chart->series().size(), 2);
    // Steep powers 44.6, 39.6 and 40.4 round to 45, 40 and 40. Flat powers 42.3, 38.7 and 39.2
    // truncate to 42, 38 and 39. The axis therefore spans 38, the lowest flat, to 45, the highest
    // steep.
    EXPECT_EQ(Values(chart, 0), (std::vector<double>{45, 40, 40}));
    EXPECT_EQ(Values(chart, 1), (std::vector<double>{42, 38, 39}));
    const auto *vertical = static_cast<QValueAxis *>(chart->axes(Qt::Vertical).at(0));
    EXPECT_DOUBLE_EQ(vertical->min(), 38);
    EXPECT_DOUBLE_EQ(vertical->max(), 45);
    // Point labels: each exam's steep axis on the steep series, its flat axis on the flat series.
    std::vector<QString> labels;
    // The expected labels list every steep axis in exam order, followed by every flat axis, each
    // with a degree sign.
    for (const mosaico::MosaicoMaps &m = window.maps(); const ExamMap &e : m.exams)
        labels.push_back(QString::number(e.k.steepAxis) + QStringLiteral("º"));
    for (const ExamMap &e : window.maps().exams) labels.push_back(QString::number(e.k.flatAxis) + QStringLiteral("º"));
    EXPECT_EQ(window.chart().LabelTexts(), labels);
    Shot(window, "mosaico-3.png");

    // A page built from three exams has no "Acomp. 2" text. The healing difference is labelled
    // with exam 2's date, and the title pairs the kind with the eye from the header.
    const auto report = mosaico::BuildMosaicoPage(window.input(), window.maps());
    EXPECT_EQ(report->caption(), QStringLiteral("Relatório - Mosaico"));
    EXPECT_TRUE(PageHas(*report, QStringLiteral("Acompanhamento 1 - 01/06/2010-10:00:00")));
    EXPECT_FALSE(PageHas(*report, QStringLiteral("Acomp. 2")));
    EXPECT_TRUE(PageHas(*report, QStringLiteral("Diferença na Cicatrização - 01/06/2010-10:00:00")));
    EXPECT_TRUE(PageHas(*report, QStringLiteral("Mosaico (Axial) - Olho Direito")));
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) report->WritePdf(qEnvironmentVariable("ORVIA_SHOTS") + "/mosaico-3.pdf");
}

TEST(MosaicoWindow, FourExamsTakeTheHealingDifferenceAtTheChosenFollowUp) {
    const std::vector<ExamGrids> exams = {Toric(42.3, 44.6), Toric(38.7, 39.6), Toric(39.2, 40.4), Sphere(40.0)};
    // With 2 the healing difference is taken at the first follow-up; with 3 it is taken at the
    // second.
    for (const int chosen : {2, 3}) {
        mosaico::TfrmMapa window(FollowUp(exams, chosen));
        window.show();
        EXPECT_EQ(window.maps().healingExam, chosen);
        EXPECT_EQ(window.Panel22->text(), QStringLiteral("Cicatrização - ") + kDates[chosen] + QStringLiteral("-10:00:00"));
        // The second follow-up panel always shows exam 3, whichever exam the healing line chose.
        EXPECT_EQ(window.examPanels[3]->text(), QStringLiteral("Acompanhamento 2 - 01/12/2010-10:00:00"));
        EXPECT_FALSE(AllBlack(Shown(window.examImages[3])));
        // The healing map is the difference at that exam: its mean change.
        const double change = chosen == 3 ? 40.0 - 42.3 : 39.2 - 42.3;
        EXPECT_NEAR(window.maps().healing.levels.mean, std::round(change), 1.0);
        // With four exams the chart carries the exact powers, still within whole bounds.
        QChart *chart = window.Chart2D1->chart();
        EXPECT_EQ(Values(chart, 1).size(), 4u);
        // The first flat point is exam 0's exact flat power (42.3), not truncated to 42, so it
        // keeps a fraction.
        EXPECT_NEAR(Values(chart, 1)[0], window.maps().exams[0].k.flatPower, 1e-9);
        EXPECT_NE(Values(chart, 1)[0], std::trunc(Values(chart, 1)[0]));
        const auto report = mosaico::BuildMosaicoPage(window.input(), window.maps());
        EXPECT_TRUE(PageHas(*report, QStringLiteral("Acomp. 2")));
        EXPECT_TRUE(PageHas(*report, QStringLiteral("Acompanhamento 2 - 01/12/2010-10:00:00")));
        EXPECT_TRUE(PageHas(*report, QStringLiteral("Diferença na Cicatrização - ") + kDates[chosen] +
                                         QStringLiteral("-10:00:00")));
        // The pictures are saved once, for the healing at the second follow-up.
        if (chosen == 3) {
            Shot(window, "mosaico-4.png");
            if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
                report->WritePdf(qEnvironmentVariable("ORVIA_SHOTS") + "/mosaico-4.pdf");
        }
    }
}

TEST(MosaicoWindow, IdenticalPreAndPostGiveTheDownwardScaleInTheTopColour) {
    // Pre and post are the same 43.0 sphere, so the surgical difference is zero everywhere, yet
    // its levels still count as valid.
    mosaico::TfrmMapa window(FollowUp({Sphere(43.0), Sphere(43.0), Sphere(41.0)}));
    const DifferenceLevels &levels = window.maps().surgical.levels;
    EXPECT_EQ(levels.high, 1);
    EXPECT_EQ(levels.low, 1000);
    EXPECT_LT(levels.step, 0);
    EXPECT_TRUE(window.lblSemDiferencaCir->isHidden());
    const QImage surgical = Shown(window.Image323);
    // The map's centre is at (106, 90) before zoom and is scaled by the window's zoom to find the
    // pixel in the shown image.
    const QPoint centre(qRound(106 * window.zoom()), qRound(90 * window.zoom()));
    EXPECT_EQ(surgical.pixel(centre), maps::NormalisedColour(15));
}

TEST(MosaicoWindow, ExamsWithoutRingsShowTheMessageInsteadOfTheDifferences) {
    std::vector<ExamGrids> exams = {Sphere(43.0), Sphere(41.0), Sphere(41.5)};
    // Every meridian of the pre-operative exam gets a ring count of zero. Both differences start
    // from exam 0, so both become invalid.
    for (int k = 0; k < kMeridians; ++k) exams[0].counts[k] = 0;
    mosaico::TfrmMapa window(FollowUp(exams));
    for (const DifferenceMap *map : {&window.maps().surgical, &window.maps().healing}) EXPECT_FALSE(map->levels.valid());
    EXPECT_FALSE(window.lblSemDiferencaCir->isHidden());
    EXPECT_FALSE(window.lblSemDiferencaCat->isHidden());
    EXPECT_EQ(window.lblSemDiferencaCat->text(), kNoDifferenceMessage);
    // A 50×50 patch of the surgical image, starting at (80, 50), must be all black because no
    // difference is drawn.
    EXPECT_TRUE(AllBlack(Shown(window.Image323).copy(80, 50, 50, 50)));
    EXPECT_TRUE(PageHas(*mosaico::BuildMosaicoPage(window.input(), window.maps()), kNoDifferenceMessage));
}

}  // namespace
}  // namespace orvia::compare

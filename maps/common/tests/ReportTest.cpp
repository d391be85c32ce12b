// The printed map report, painted into an image at one pixel per report pixel and read at
// chosen pixels and texts: legends by view, the tabular and numeric views, the readout box,
// the threshold key, the clinic data, the eye images, the marks of each module, the scaling
// onto other devices, the printing route (default printer or dialog), the PDF file and the
// show-time texts of the entry point.
#include "Bmp.h"
#include "Errors.h"
#include "Legends.h"
#include "MapFixtures.h"
#include "MemoryStream.h"
#include "Overlays.h"
#include "Rasters.h"
#include "ReportEntry.h"
#include "Rounding.h"
#include "ScriptedPrinting.h"
#include "TabularView.h"
#include "TempDir.h"
#include "TextList.h"

#include <QFontMetrics>
#include <QImage>
#include "ImageChecks.h"

#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

namespace orvia::maps {
namespace {

using testing::At;
using testing::Count;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;
using testing::kYellow;
constexpr QRgb kNavy = 0xFF0015A2u;  // (0, 21, 162)

// Marks such as the cross and the keratometry axes are drawn by inverting the map's pixels. This
// gives the expected pixel: the colour with its RGB bits flipped and alpha kept opaque.
QRgb Inverted(QRgb colour) { return ~colour | 0xFF000000u; }

// A point of the map image (camera pixels) on the page.
QPoint OnPage(int x, int y) { return kReportMap.topLeft() + QPoint(x, y); }
// Reads the page at map-image coordinates by offsetting them by the map's top-left on the page.
QRgb MapAt(const QImage &page, int x, int y) { return At(page, OnPage(x, y).x(), OnPage(x, y).y()); }

// Regular astigmatism, 42 D flat (meridian 360) to 44 D steep (meridian 90), 16 rings 11
// pixels apart around (320, 240), and a pupil box around the centre.
struct ComputedMap {
    MapExam exam;
    std::unique_ptr<MapResults> results = std::make_unique<MapResults>();

    ComputedMap() : exam(testing::ToricExam(42.0, 2.0, 90)) {
        exam.centreX = 320;
        exam.centreY = 240;
        exam.pupil.values[0] = 280;
        exam.pupil.values[1] = 200;
        exam.pupil.values[2] = 360;
        exam.pupil.values[3] = 280;
        // The levels directory exists only while the constructor runs, so anything ComputeMap
        // writes there is gone once the map is built.
        orvia::testing::TempDir levels;
        ComputeMap(exam, *results, levels.path().string());
        ComputeKeratometry(exam, *results);
    }
};

// The map is built once and shared by every test through a function-local static. Tests take their
// inputs from InputFor and never modify the shared exam or results.
const ComputedMap &Toric() {
    static const ComputedMap map;
    return map;
}

// The input points at the map's exam and results without owning them, so the map must outlive
// every report built from the input. The nine keratometry lines are "linha 0" to "linha 8", which
// lets the header test match each one to its zone and line. An empty program directory means no
// clinic files are found.
MapReportInput InputFor(const ComputedMap &map, const QString &programDirectory = QString()) {
    MapReportInput input;
    input.exam = &map.exam;
    input.results = map.results.get();
    input.header = {"Maria da Silva", "12", "123 ", "Olho Direito", "05/03/2024", "10:20:30", "Dr. João Souza"};
    input.model = 2;
    for (std::size_t i = 0; i < 9; ++i) input.keratometry[i] = QStringLiteral("linha %1").arg(i);
    input.central = {"43.00 D", "7.85 mm", "44.00 D"};
    input.threshold = 43.0;
    input.keyBelow = "< 43.0";
    input.keyAbove = "> 43.0";
    input.programDirectory = programDirectory;
    return input;
}

// The page starts white and RGB32 at report size; passing a larger size checks how the report
// scales onto another device.
QImage Paint(const TfrmRelat &report, QSize size = {kReportWidth, kReportHeight}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    report.PaintOn(image);
    return image;
}

QImage PaintView(int view, const MapReportInput &input) { return Paint(*BuildMapReport(view, input)); }

QString TextAt(const TfrmRelat &report, QPoint at) {
    const ReportPage::Text *text = report.page().TextAt(at);
    return text ? text->text : QStringLiteral("<none>");
}

// ---- legends and views ----

TEST(ReportViews, EachViewPrintsItsLegendAndTheTabularViewNone) {
    MapReportInput input = InputFor(Toric());
    input.surface = QImage(kReportMap.size(), QImage::Format_RGB32);
    // Every view gets the same surface picture, so only the view number changes between cases.
    input.surface.fill(0xFF8080FFu);
    // The box inside the legend image where the colour bands lie, used to find the top band.
    const QRect legend15(kReportLegend.topLeft() + QPoint(45, 10), kReportLegend.topLeft() + QPoint(75, 465));
    const struct {
        int view;
        std::vector<QRgb> colours;  // each found inside the legend image
    } cases[] = {
        {1, {NormalisedColour(1), NormalisedColour(8), NormalisedColour(15)}},
        {2, {NormalisedColour(1), NormalisedColour(8), NormalisedColour(15)}},
        {3, {kNavy, kRed}},
        {5, {NormalisedColour(1), NormalisedColour(8), NormalisedColour(15)}},
        {6, {AbsoluteColour(1), AbsoluteColour(13), AbsoluteColour(25)}},
        {4, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        const QImage page = PaintView(c.view, input);
        for (QRgb colour : c.colours) EXPECT_GT(Count(page, colour, kReportLegend), 0) << std::hex << colour;
        // The legend's frame lies just outside its image; the tabular view has neither.
        const QRgb frame = c.view == 4 ? kWhite : kBlack;
        EXPECT_EQ(At(page, kReportLegend.left() - 1, kReportLegend.top() + 30), frame);
        if (c.view == 4) {
            // The legend image plus its one-pixel frame is all white, 120 × 482 pixels, so the
            // legend image is 118 × 480.
            EXPECT_EQ(Count(page, kWhite, kReportLegend.adjusted(-1, -1, 1, 1)), 120 * 482);
        } else if (c.view != 3) {
            const QRgb top = c.view == 6 ? AbsoluteColour(25) : NormalisedColour(15);
            // The threshold view (3) has no bands, only its two-colour key, which the threshold
            // test checks.
            EXPECT_GT(Count(page, top, legend15), 15 * 15);  // the top band, in the legend's box
        }
    }
}

TEST(ReportViews, TabularViewPrintsTheTableOfTheSelectedPair) {
    MapReportInput input = InputFor(Toric());
    // The pair chosen for the table; building the table for another pair below shows the pair
    // changes what is printed.
    input.tabularPair = 30;
    const QImage page = PaintView(4, input);
    QImage table;
    BuildTabularView(30, Toric().exam, table);
    // The whole table, down to the central readings' box over the map image's corner.
    const QRect above(QPoint(0, 0), QPoint(kReportMap.width() - 1, kReportCentral.top() - kReportMap.top() - 1));
    // The report must hold the table's own pixels unchanged, after converting the table to the
    // page's pixel format.
    EXPECT_EQ(page.copy(above.translated(kReportMap.topLeft())), table.copy(above).convertToFormat(page.format()));
    QImage other;
    BuildTabularView(90, Toric().exam, other);
    EXPECT_NE(table, other);  // the pair decides what is printed
    EXPECT_GT(Count(page, kRed, QRect(OnPage(130, 5), QSize(80, 30))), 20);   // "Nasal"
    EXPECT_GT(Count(page, kBlue, QRect(OnPage(435, 5), QSize(110, 30))), 20);  // "Temporal"
    // No normalised colour in the map area shows that no colour map is drawn under or beside the
    // table.
    EXPECT_EQ(Count(page, NormalisedColour(8), kReportMap), 0);                 // no map colours
}

TEST(ReportViews, SurfaceViewShowsTheChartPictureWithBlackTurnedWhite) {
    MapReportInput input = InputFor(Toric());
    input.surface = QImage(kReportMap.size(), QImage::Format_RGB32);
    // The surface is black apart from a 100 × 100 patch. Black turns into white on the page, and
    // the patch is kept pixel for pixel.
    input.surface.fill(kBlack);
    for (int y = 100; y < 200; ++y)
        for (int x = 200; x < 300; ++x) input.surface.setPixel(x, y, 0xFF336699u);
    const QImage page = PaintView(2, input);
    EXPECT_EQ(Count(page, 0xFF336699u, kReportMap), 100 * 100);
    EXPECT_EQ(MapAt(page, 10, 10), kWhite);
    // The centre stays white, so view 2 draws neither the cross nor the pupil outline.
    EXPECT_EQ(MapAt(page, 320, 240), kWhite);  // no cross, no circle on the 3D view
}

TEST(ReportViews, NumericViewHasNoGridAxesCrossOrPupilWhateverTheOptions) {
    const ComputedMap &map = Toric();
    MapReportInput on = InputFor(map);
    MapReportInput off = InputFor(map);
    // All three drawing options are turned off in the second input, yet the numeric view must come
    // out pixel-identical to the first.
    off.options.grid = off.options.pupil = off.options.keratometry = false;

    const QImage numericOn = PaintView(5, on);
    EXPECT_EQ(numericOn, PaintView(5, off));
    EXPECT_EQ(Count(numericOn, kGridColour, kReportMap), 0);
    EXPECT_EQ(Count(numericOn, kKeratometryAxisColour, kReportMap), 0);
    // The box at the pupil's top edge and the cross's left arm stay free of marks in the numeric
    // view.
    EXPECT_EQ(Count(numericOn, kBlack, QRect(OnPage(316, 198), QSize(9, 5))), 0);  // top of the pupil
    EXPECT_EQ(MapAt(numericOn, 312, 240), kWhite);                                 // left arm of the cross
    // The numbers: the one of meridian 80 at 40 pixels, in its colour.
    const QRgb steep = ColourOfNormalised(map.results->scale, map.results->grid.power(80, 40)).colour;
    // The number of meridian 80 is placed at its point 40 pixels out, offset by 4 up and to the
    // left. 40 cos 80° ≈ 6.9 rounds to 7, and 40 sin 80° ≈ 39.4 rounds to 39, so the box starts at
    // (323, 275).
    const QPoint number(RoundToInt(40 * std::cos(80 * 3.14159 / 180)) + 320 - 4, RoundToInt(40 * std::sin(80 * 3.14159 / 180)) + 240 - 4);
    // The digits are drawn in the normalised colour of their own power, so more than 5 such pixels
    // are expected in the 16 × 14 box.
    EXPECT_GT(Count(numericOn, steep, QRect(OnPage(number.x(), number.y()), QSize(16, 14))), 5);

    // The colour map of the same exam has all four.
    const QImage colourOn = PaintView(1, on);
    EXPECT_GT(Count(colourOn, kGridColour, kReportMap), 0);
    EXPECT_GT(Count(colourOn, kKeratometryAxisColour, kReportMap), 0);
    EXPECT_GT(Count(colourOn, kBlack, QRect(OnPage(316, 198), QSize(9, 5))), 0);
    const QImage raster = PowerRaster(640, 480, 1.0, 320, 240, map.exam, map.results->grid,
                                      {Colouring::Normalised, &map.results->scale, 0.0});
    // On the colour map the cross's left arm inverts the raster's own pixel at that spot.
    EXPECT_EQ(MapAt(colourOn, 312, 240), Inverted(At(raster, 312, 240)));
    // The options do change the colour map, unlike the numeric view.
    EXPECT_NE(colourOn, PaintView(1, off));
}

TEST(ReportViews, MapsAreDrawnAtTheDevicesResolutionNotEnlarged) {
    // On a page three times the band's size, the left edge of the colours lies where the
    // polar grid ends at that resolution: on rows of the device, not on whole report pixels
    // (an enlarged 640 x 480 picture puts every edge on a multiple of 3).
    MapReportInput input = InputFor(Toric());
    // Grid, pupil and axes are off so that the first non-white pixel on each row belongs to the
    // colours.
    input.options.grid = input.options.pupil = input.options.keratometry = false;
    for (const int view : {1, 3, 6}) {
        SCOPED_TRACE(view);
        const QImage page = Paint(*BuildMapReport(view, input), {3 * kReportWidth, 3 * kReportHeight});
        std::set<int> residues;
        for (int y = 3 * (kReportMap.top() + 200); y < 3 * (kReportMap.top() + 280); ++y) {
            // The scan starts 100 map pixels in and stops at the centre column if the whole row is
            // white.
            int x = 3 * kReportMap.left() + 3 * 100;  // well left of the map, right of the labels
            while (x < 3 * (kReportMap.left() + 320) && At(page, x, y) == kWhite) ++x;
            // If the picture were enlarged from 640 × 480, every edge would lie on a multiple of 3
            // and only one residue would appear. All three residues show edges on the device's own
            // rows.
            residues.insert((x - 3 * kReportMap.left()) % 3);
        }
        EXPECT_EQ(residues.size(), 3u);
    }
}

TEST(ReportViews, APrintedPageHoldsTheMapAt300DotsPerInchAndItsTextsAsText) {
    orvia::testing::TempDir dir;
    const QString pdf = QString::fromStdString(dir / "mapa.pdf");
    BuildMapReport(1, InputFor(Toric()))->WritePdf(pdf);
    const std::string bytes = dir.Read("mapa.pdf");
    // 640 x 480 report pixels (6.67 x 5 inches) at 300 dots per inch; no other picture that size.
    EXPECT_NE(bytes.find("/Width 2000"), std::string::npos);
    EXPECT_NE(bytes.find("/Height 1500"), std::string::npos);
    // No 640-wide picture in the file shows the map was not embedded at screen resolution.
    EXPECT_EQ(bytes.find("/Width 640"), std::string::npos);
    // A font resource in the file shows the texts are written as text rather than painted into a
    // picture.
    EXPECT_NE(bytes.find("/Font"), std::string::npos);
}

TEST(ReportViews, CentralReadingsAreOnTheirOwnBoxNotOverTheGrid) {
    MapReportInput input = InputFor(Toric());
    const QImage page = PaintView(1, input);
    // The grid runs under the rest of the map's lower right corner, not under the readings.
    EXPECT_GT(Count(page, kGridColour, QRect(OnPage(420, 420), QSize(60, 50))), 0);
    EXPECT_EQ(Count(page, kGridColour, kReportCentral.adjusted(1, 1, -1, -1)), 0);
    EXPECT_EQ(At(page, kReportCentral.left() + 3, kReportCentral.top() + 3), kWhite);
    EXPECT_EQ(Count(page, kBlack, QRect(kReportCentral.left(), kReportCentral.top(), kReportCentral.width(), 1)),
              kReportCentral.width());
    const auto report = BuildMapReport(1, input);
    // The readings are placed at fixed page points: the central value at (745, 614) and the "Maior
    // Diop.:" caption at (654, 651).
    EXPECT_EQ(TextAt(*report, {745, 614}), "43.00 D");
    EXPECT_EQ(TextAt(*report, {654, 651}), "Maior Diop.:");
}

// The key is two 65 × 20 swatches: navy from (10, 10) to (74, 29) and red from (10, 40) to (74,
// 59). The inclusive corners and the exact pixel counts pin their sizes, and the key texts sit at
// x + 79 beside them.
TEST(ReportViews, ThresholdViewPrintsTheKeyAndTheTwoColoursAroundT) {
    const auto report = BuildMapReport(3, InputFor(Toric()));
    const QImage page = Paint(*report);
    const QPoint legend = kReportLegend.topLeft();
    EXPECT_EQ(At(page, legend.x() + 10, legend.y() + 10), kNavy);
    EXPECT_EQ(At(page, legend.x() + 74, legend.y() + 29), kNavy);
    EXPECT_EQ(At(page, legend.x() + 75, legend.y() + 30), kWhite);
    EXPECT_EQ(At(page, legend.x() + 10, legend.y() + 40), kRed);
    EXPECT_EQ(At(page, legend.x() + 74, legend.y() + 59), kRed);
    EXPECT_EQ(Count(page, kNavy, kReportLegend), 65 * 20);
    EXPECT_EQ(Count(page, kRed, kReportLegend), 65 * 20);
    EXPECT_EQ(TextAt(*report, legend + QPoint(79, 13)), "< 43.0");
    EXPECT_EQ(TextAt(*report, legend + QPoint(79, 43)), "> 43.0");
    // The key image is 70 high: its frame closes below it and nothing is under it.
    EXPECT_EQ(At(page, legend.x() + 50, legend.y() + 70), kBlack);
    EXPECT_EQ(Count(page, kWhite, QRect(legend + QPoint(0, 72), QSize(118, 400))), 118 * 400);
    // Meridian 20 (42.23 D) is at most T, meridian 70 (43.77 D) above it.
    EXPECT_EQ(MapAt(page, 395, 267), kNavy);
    EXPECT_EQ(MapAt(page, 347, 315), kRed);
}

// ---- readout box ----

TEST(ReportReadout, BoxOnlyAfterAPointWasMarkedOnTheColourOrAbsoluteView) {
    const std::array<QString, 4> values = {"91º", "2.40 mm", "44.00 D", "7.67 mm"};
    // Four empty strings mean no point was marked.
    const std::array<QString, 4> none;
    const struct {
        int view;
        bool colourMarked, absoluteMarked, shown;
    } cases[] = {
        {1, true, false, true}, {1, false, true, false}, {6, false, true, true},
        {6, true, false, false}, {3, true, true, false}, {5, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "view " << c.view << " colour " << c.colourMarked << " absolute " << c.absoluteMarked);
        MapReportInput input = InputFor(Toric());
        input.colourReadout = c.colourMarked ? values : none;
        input.absoluteReadout = c.absoluteMarked ? values : none;
        const auto report = BuildMapReport(c.view, input);
        const QImage page = Paint(*report);
        const QPoint box = kReportReadout.topLeft();
        if (c.shown) {
            const char *captions[] = {"Ângulo:", "Distância:", "Dioptria:", "Raio:"};
            for (int i = 0; i < 4; ++i) {
                // Rows are 19 pixels apart starting 5 below the box's top, with captions at x + 6
                // and values at x + 74.
                EXPECT_EQ(TextAt(*report, box + QPoint(6, 5 + 19 * i)), QString::fromUtf8(captions[i]));
                EXPECT_EQ(TextAt(*report, box + QPoint(74, 5 + 19 * i)), values[static_cast<std::size_t>(i)]);
            }
            // Both side edges of the box are drawn in black.
            EXPECT_EQ(At(page, box.x(), box.y() + 40), kBlack);
            EXPECT_EQ(At(page, kReportReadout.right(), box.y() + 40), kBlack);
        } else {
            EXPECT_EQ(TextAt(*report, box + QPoint(6, 5)), "<none>");
            EXPECT_EQ(TextAt(*report, box + QPoint(74, 5)), "<none>");
        }
    }
}

// ---- header, clinic and eye images ----

TEST(ReportHeader, PatientTitlesKeratometryAndCentralReadingsAtTheirPlaces) {
    const struct {
        const ReportModule *module;
        int view;
        // The module decides the window caption and the title. The view decides the name printed
        // after the title.
        const char *caption, *title, *viewName;
    } cases[] = {
        {&kAxialReport, 1, "Relatório", "Mapa Axial - ", "Color"},
        {&kAxialReport, 5, "Relatório", "Mapa Axial - ", "Numérico"},
        {&kTangentialReport, 6, "Relatório - Mapa Tangencial", "Mapa Tangencial - ", "Absoluto"},
        {&kTangentialReport, 4, "Relatório - Mapa Tangencial", "Mapa Tangencial - ", "Tabular"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title + std::to_string(c.view));
        MapReportInput input = InputFor(Toric());
        input.module = c.module;
        const auto report = BuildMapReport(c.view, input);
        EXPECT_EQ(report->caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(TextAt(*report, {160, 169}), QString::fromUtf8(c.title));
        // The view name follows the title: at 266, or right after a longer title.
        const std::vector<ReportPage::Text> texts = report->page().texts();
        const auto name = std::find_if(texts.begin(), texts.end(),
                                       [&](const auto &t) { return t.text == QString::fromUtf8(c.viewName) && t.at.y() == 169; });
        ASSERT_NE(name, texts.end());
        // After the axial title the name sits at the fixed x 266. After the longer tangential
        // title it starts where the title ends, measured with the name's own font.
        EXPECT_EQ(name->at.x(), c.module == &kAxialReport ? 266 : 160 + QFontMetrics(name->font).horizontalAdvance(c.title));

        const std::pair<QPoint, QString> placed[] = {
            {{28, 113}, "Maria da Silva"}, {{121, 141}, "Dr. João Souza"}, {{585, 118}, "10:20:30"},
            {{587, 141}, "05/03/2024"},    {{712, 169}, "Olho Direito"},   {{28, 142}, "Responsável:"},
            {{478, 118}, "Hora do exame:"}, {{478, 141}, "Data do Exame:"}, {{816, 398}, "Ceratometrias"},
            {{654, 614}, "Dioptria Central:"}, {{745, 614}, "43.00 D"}, {{654, 632}, "Raio Central:"},
            {{745, 632}, "7.85 mm"}, {{654, 651}, "Maior Diop.:"}, {{745, 651}, "44.00 D"},
        };
        for (const auto &[at, text] : placed) EXPECT_EQ(TextAt(*report, at), text) << at.x() << "," << at.y();
        // There are three keratometry zones. Line n of zone z is text number 3z + n, placed 20 +
        // 19n below the zone's top. Its colour depends only on the line: red, then blue, then dark
        // green.
        const int tops[] = {416, 503, 592};
        const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
        for (int zone = 0; zone < 3; ++zone)
            for (int line = 0; line < 3; ++line) {
                const ReportPage::Text *text = report->page().TextAt({830, tops[zone] + 20 + 19 * line});
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->text, QStringLiteral("linha %1").arg(3 * zone + line));
                EXPECT_EQ(text->colour, colours[line]);
            }
        const QImage page = Paint(*report);
        // Each keratometry box's edge is checked 40 pixels below the zone's top, at x 816.
        for (int top : tops) EXPECT_EQ(At(page, 816, top + 40), kBlack);  // keratometry boxes
        EXPECT_EQ(At(page, 500, 107), kBlack);                            // the rule
        EXPECT_EQ(At(page, kReportMap.left() - 1, 400), kBlack);          // the map's frame
    }
}

TEST(ReportHeader, ClinicLabelsAndLogoFromTheProgramDirectory) {
    orvia::testing::TempDir dir;
    // The clinic file uses CRLF line ends, with the clinic data under [DADOS] and the logo switch
    // under [OPCOES].
    dir.Write("DadosClinica.ini", "[DADOS]\r\nNome=Clínica Olhar\r\nEndereco=Rua das Flores, 10\r\n"
                                  "CidadeEst=Campinas - SP\r\nFone=(19) 3232-0000\r\n[OPCOES]\r\nLogoCli=1\r\n");
    SaveBmp(dir / "LogoClinica.bmp", Bitmap(60, 40, kRed));
    orvia::testing::TempDir empty;
    const struct {
        QString directory;
        const char *name, *address, *town, *phone;
        bool logo;
    } cases[] = {
        {QString::fromStdString(dir.path().string()), "Clínica Olhar", "Rua das Flores, 10", "Campinas - SP", "(19) 3232-0000", true},
        {QString::fromStdString(empty.path().string()), "", "", "", "", false},
    };
    for (const auto &c : cases) {
        const auto report = BuildMapReport(1, InputFor(Toric(), c.directory));
        EXPECT_EQ(TextAt(*report, {127, 13}), QString::fromUtf8(c.name));
        EXPECT_EQ(TextAt(*report, {127, 39}), QString::fromUtf8(c.address));
        EXPECT_EQ(TextAt(*report, {127, 57}), QString::fromUtf8(c.town));
        EXPECT_EQ(TextAt(*report, {127, 75}), QString::fromUtf8(c.phone));
        // The name label exists and is bold even when its text is empty.
        EXPECT_TRUE(report->page().TextAt({127, 13})->font.bold());
        // The 60 x 40 logo is centred in its 100 x 100 frame at (14, 0).
        const QImage page = Paint(*report);
        // (100 - 60) / 2 = 20 and (100 - 40) / 2 = 30, so the logo covers x 34..93 and y 30..69.
        // Its first and last pixels are red, and the column just before it is white.
        EXPECT_EQ(Count(page, kRed, kReportLogo), c.logo ? 60 * 40 : 0);
        EXPECT_EQ(At(page, 14 + 20, 30), c.logo ? kRed : kWhite);
        EXPECT_EQ(At(page, 14 + 79, 69), c.logo ? kRed : kWhite);
        EXPECT_EQ(At(page, 14 + 19, 30), kWhite);
    }
}

TEST(ReportHeader, ClinicLabelsAndLogoFromTheDataDirectoryElseFromTheProgramDirectory) {
    const struct {
        const char *label;
        bool inData, inProgram;
        const char *name;
        QRgb logo;
    } cases[] = {
        {"both places", true, true, "Clínica dos Dados", kBlue},
        {"data directory only", true, false, "Clínica dos Dados", kBlue},
        {"program directory only", false, true, "Clínica do Programa", kRed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        orvia::testing::TempDir program;
        orvia::testing::TempDir data;
        // The program directory's INI file names the data directory, which is looked in first.
        program.Write("ORVIA.INI", "[ORVIA]\r\nTIPO=2\r\n[DIRETORIOS]\r\nDIRCT=" + data.path().string() + "\r\n");
        if (c.inData) {
            data.Write("DadosClinica.ini", "[DADOS]\r\nNome=Clínica dos Dados\r\nFone=(11) 5555-0101\r\n");
            SaveBmp(data / "LogoClinica.bmp", Bitmap(50, 30, kBlue));
        }
        if (c.inProgram) {
            program.Write("DadosClinica.ini", "[DADOS]\r\nNome=Clínica do Programa\r\nFone=(19) 3232-0000\r\n");
            SaveBmp(program / "LogoClinica.bmp", Bitmap(50, 30, kRed));
        }
        const auto report = BuildMapReport(1, InputFor(Toric(), QString::fromStdString(program.path().string())));
        EXPECT_EQ(TextAt(*report, {127, 13}), QString::fromUtf8(c.name));
        // Texts come from the one file that was used, so when the data file is present its phone
        // number wins over the program file's.
        EXPECT_EQ(TextAt(*report, {127, 75}), c.inData ? "(11) 5555-0101" : "(19) 3232-0000");
        // The logo comes from the same directory as the texts: blue from the data directory, red
        // from the program directory.
        EXPECT_EQ(Count(Paint(*report), c.logo, kReportLogo), 50 * 30);
    }
}

TEST(ReportHeader, FrontalImageScaledLateralImageUnscaledEachWithItsCaption) {
    // The frontal image is blue on its left half and green on its right half, which shows where it
    // lands after scaling.
    QImage frontal(640, 480, QImage::Format_RGB32);
    frontal.fill(kBlue);
    for (int y = 0; y < 480; ++y)
        for (int x = 320; x < 640; ++x) frontal.setPixel(x, y, kGreen);
    // Each lateral pixel encodes its own position as (x, y, 128). A pixel read back at an offset
    // therefore proves the image is drawn unscaled from its top-left.
    QImage lateral(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) lateral.setPixel(x, y, qRgb(x, y, 128));

    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        MapReportInput input = InputFor(Toric());
        if (present) {
            input.frontal = frontal;
            input.lateral = lateral;
        }
        const auto report = BuildMapReport(1, input);
        const QImage page = Paint(*report);
        const QPoint f = kReportFrontal.topLeft();
        const QPoint l = kReportLateral.topLeft();
        // Each caption sits 16 pixels above its image and is printed only when the image is given.
        EXPECT_EQ(TextAt(*report, f - QPoint(0, 16)), present ? "Imagem Frontal" : "<none>");
        EXPECT_EQ(TextAt(*report, l - QPoint(0, 16)), present ? "Imagem Lateral" : "<none>");
        EXPECT_EQ(At(page, f.x() + 30, f.y() + 30), present ? kBlue : kWhite);
        EXPECT_EQ(At(page, f.x() + 110, f.y() + 90), present ? kGreen : kWhite);
        EXPECT_EQ(At(page, f.x() + 70, f.y() + 20), present ? kYellow : kWhite);
        EXPECT_EQ(At(page, f.x() + 20, f.y() + 55), present ? kYellow : kWhite);
        EXPECT_EQ(At(page, l.x() + 139, l.y() + 100), present ? qRgb(139, 100, 128) : kWhite);
        EXPECT_EQ(At(page, l.x() + 30, l.y() + 20), present ? qRgb(30, 20, 128) : kWhite);
        EXPECT_EQ(At(page, l.x() + 70, l.y() + 20), present ? kYellow : kWhite);
        // The lateral image is cut to 140 × 110, so nothing of the 200-wide source shows past
        // column 139.
        EXPECT_EQ(At(page, l.x() + 140, l.y() + 20), kWhite);  // nothing beyond the 140 x 110 image
    }
}

// ---- marks ----

TEST(ReportMarks, AxialWritesTheAnnotationTextsTangentialCrossesTheMarkedPoint) {
    // An annotation at window point (300, 100) lands at (391, 131); the marker at (200, 200)
    // at (261, 261).
    const QRect textArea(OnPage(391, 131), QSize(40, 14));
    const struct {
        const ReportModule *module;
        int view;
        bool markedOnColourMap, text, cross;
    } cases[] = {
        {&kAxialReport, 1, true, true, false},        {&kAxialReport, 3, true, true, false},
        {&kTangentialReport, 1, true, false, true},   {&kTangentialReport, 6, true, false, true},
        {&kTangentialReport, 3, true, false, false},  {&kTangentialReport, 1, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.module->caption << " view " << c.view << " marked " << c.markedOnColourMap);
        MapReportInput plain = InputFor(Toric());
        plain.module = c.module;
        MapReportInput marked = plain;
        marked.annotations = {AnnotationLine(300, 100, "44.00"), AnnotationLine(200, 200, "43.00")};
        marked.marker = {200, 200};
        marked.markedOnColourMap = c.markedOnColourMap;
        const QImage before = PaintView(c.view, plain);
        const QImage after = PaintView(c.view, marked);
        // Only the axial module writes the annotation texts, and it does so on both the colour and
        // the threshold view.
        EXPECT_EQ(Count(after, kBlack, textArea) > 0, c.text);
        EXPECT_EQ(Count(before, kBlack, textArea), 0);
        // Neither module draws a cross at an annotation's own point.
        EXPECT_EQ(MapAt(after, 387, 131), MapAt(before, 387, 131));  // no cross at the annotation
        const QRgb under = MapAt(before, 257, 261);
        // The tangential cross inverts the marker's pixel only when the point was marked on the
        // colour map and the view is 1 or 6.
        EXPECT_EQ(MapAt(after, 257, 261), c.cross ? Inverted(under) : under);
    }
}

// ---- devices and files ----

TEST(ReportDevices, PageScalesOntoALargerDeviceAndWritesAnA4LandscapePdf) {
    MapReportInput input = InputFor(Toric());
    QImage frontal(640, 480, QImage::Format_RGB32);
    frontal.fill(kBlue);
    input.frontal = frontal;
    const auto report = BuildMapReport(3, input);
    // The page is twice the report's size plus 100 extra rows, and the checks read it at doubled
    // report coordinates.
    const QImage page = Paint(*report, {2 * kReportWidth, 2 * kReportHeight + 100});
    EXPECT_EQ(At(page, 2 * (kReportFrontal.left() + 30), 2 * (kReportFrontal.top() + 30)), kBlue);
    EXPECT_EQ(At(page, 2 * (kReportLegend.left() + 40), 2 * (kReportLegend.top() + 20)), kNavy);
    EXPECT_EQ(At(page, 2 * (kReportLegend.left() + 40), 2 * (kReportLegend.top() + 50)), kRed);

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printer is set to A4 landscape with 10 mm margins and the module's name as the document
    // name.
    report->SetUpPrinter(printer);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(printer.docName(), "Mapa Axial");

    orvia::testing::TempDir dir;
    const QString pdf = QString::fromStdString(dir / "relatorio.pdf");
    report->WritePdf(pdf);
    const std::string bytes = dir.Read("relatorio.pdf");
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
    EXPECT_NE(bytes.find("/MediaBox [0 0 842.0"), std::string::npos);  // 297 x 210 mm in points
    // A path whose directories do not exist throws FileError.
    EXPECT_THROW(report->WritePdf(QString::fromStdString(dir / "no/such/dir/r.pdf")), FileError);
}

TEST(ReportDevices, PrintGoesToTheDefaultPrinterAndWithoutOneThroughTheDialog) {
    const auto report = BuildMapReport(1, InputFor(Toric()));
    const struct {
        const char *defaultPrinter;
        bool dialogAccepts;
        bool printed;
        int dialogs;
    } cases[] = {
        {"Consultório 2", false, true, 0},  // straight to the default printer, no dialog
        {"", true, true, 1},                // no default printer: the dialog, here accepted
        {"", false, false, 1},              // the dialog cancelled: nothing printed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defaultPrinter);
        orvia::testing::TempDir dir;
        // The scripted printing supplies the default printer name and the dialog's answer, and
        // writes whatever is printed to the given PDF.
        orvia::testing::ScriptedPrinting printing(QString::fromStdString(dir / "impresso.pdf"), QString::fromUtf8(c.defaultPrinter),
                                           c.dialogAccepts);
        // Print returns whether anything was printed.
        EXPECT_EQ(report->Print(nullptr), c.printed);
        EXPECT_EQ(printing.dialogs, c.dialogs);
        // The default printer is selected only when one exists. When the dialog is used, no
        // printer is selected in code.
        EXPECT_EQ(printing.selected, *c.defaultPrinter ? QStringList{QString::fromUtf8(c.defaultPrinter)} : QStringList{});
        // The page is already laid out landscape when the dialog opens.
        if (c.dialogs) EXPECT_EQ(printing.pageOrientationInDialog, QPageLayout::Landscape);  // laid out before the dialog
        const std::string bytes = dir.Read("impresso.pdf");
        if (!c.printed) {
            // A cancelled dialog leaves the output file empty.
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        EXPECT_EQ(bytes.substr(0, 4), "%PDF");
        EXPECT_NE(bytes.find("/MediaBox [0 0 842.0"), std::string::npos);  // A4 landscape on whichever printer
    }
}

TEST(ReportEntry, ShowTimeTextsAndThreshold) {
    orvia::testing::TempDir levels;
    MapViews computed(kAxialModule, Toric().exam, std::nullopt, levels.path().string());
    computed.Compute();
    // The report input is taken from the computed views of the axial module, and the module's
    // report description comes with it.
    const MapReportInput input = ReportInputFromViews(kAxialModule, computed, "/programa");
    EXPECT_EQ(input.module, &kAxialReport);
    EXPECT_EQ(&ReportModuleOf(kTangentialModule), &kTangentialReport);
    // 44 D on the steep meridian: 337.5 / 44 = 7.67 mm; astigmatism 2 D.
    EXPECT_TRUE(input.keratometry[0].startsWith("44.00 (7.67) @ ")) << input.keratometry[0].toStdString();
    EXPECT_TRUE(input.keratometry[0].endsWith(QStringLiteral("º (3mm)")));
    EXPECT_TRUE(input.keratometry[8].startsWith("2.00 (")) << input.keratometry[8].toStdString();
    EXPECT_EQ(input.central[2], "44.00 D");
    // Powers 42..44 D: the track bar runs from (42 + 1) x 2 = 86 to (44 + 1) x 2 = 90 half
    // dioptres and keeps the start position 45 at its minimum, so T = 43.
    EXPECT_DOUBLE_EQ(input.threshold, 43.0);
    EXPECT_EQ(input.keyBelow, "< 43.0");
    EXPECT_EQ(input.keyAbove, "> 43.0");
    // The default options show the grid, pupil and keratometry axes but not the values.
    EXPECT_TRUE(input.options.grid && input.options.pupil && input.options.keratometry && !input.options.values.show);
    EXPECT_TRUE(input.annotations.isEmpty());
    EXPECT_EQ(input.programDirectory, "/programa");
}

TEST(ReportEntry, WritesThePdfOfEachFlatViewAndRefusesBadCalls) {
    const MapExam &exam = Toric().exam;
    MemoryStream header;
    WriteLines(header.stream(), {"Maria da Silva", "12", "123 ", "Olho Direito", "05/03/2024", "10:20:30", "Dr. João"});
    // The entry point reads the exam from raw rows, counts and pupil values plus these device
    // parameters.
    const OrviaDeviceParams params{2, 0.024, -110};
    orvia::testing::TempDir dir;
    const auto write = [&](const MapModuleKind &kind, int view, const std::string &path) {
        // The header is read from the stream as lines in the same order as the report header.
        return WriteReportPdf(kind, header.stream(), 320, 240, exam.m.rows, exam.counts.values, exam.d.rows,
                              exam.pupil.values, &params, view, path.c_str());
    };
    for (const MapModuleKind *kind : {&kAxialModule, &kTangentialModule})
        for (int view : {1, 3, 4, 5, 6}) {
            // View 2, the 3D surface, is not among the views written. File names differ by module
            // and view.
            const std::string name = std::to_string(kind->tangential) + "v" + std::to_string(view) + ".pdf";
            ASSERT_EQ(write(*kind, view, dir / name), 0) << name;
            EXPECT_EQ(dir.Read(name).substr(0, 4), "%PDF") << name;
        }
    // The call returns 0 on success and -1 for a view outside 1..6, an unwritable path or an empty
    // path.
    EXPECT_EQ(write(kAxialModule, 7, dir / "v7.pdf"), -1);
    EXPECT_EQ(write(kAxialModule, 0, dir / "v0.pdf"), -1);
    EXPECT_EQ(write(kAxialModule, 1, dir / "no/such/dir/v1.pdf"), -1);
    EXPECT_EQ(write(kAxialModule, 1, ""), -1);
    // A refused view creates no file.
    EXPECT_FALSE(std::filesystem::exists(dir / "v7.pdf"));
}

}  // namespace
}  // namespace orvia::maps

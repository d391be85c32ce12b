// The Refrativo plug-in through its built library: its description, its thumbnail entry point
// on exact ring data of a sphere (refractive powers, radii as focal distances), its printed
// report of every view as a one-page A4 landscape PDF, and its window's captions and "PSF" tab.
#include "Bmp.h"
#include "Inicial.h"
#include "MemoryStream.h"
#include "ModuleExam.h"
#include "RefractiveReport.h"
#include "ReportEntry.h"
#include "Refraction.h"
#include "RingFixtures.h"
#include "TempDir.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace orvia::maps {
namespace {

struct Refrativo {
    QLibrary library{QStringLiteral(REFRATIVO_LIBRARY)};
    Refrativo() {
        library.setLoadHints(QLibrary::PreventUnloadHint);  // kept mapped, as the program keeps it
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    }
    ~Refrativo() { library.unload(); }
    template <typename F> F Entry(const char *name) { return reinterpret_cast<F>(library.resolve(name)); }
};

TEST(RefrativoPlugin, DescribesItself) {
    Refrativo plugin;
    const auto info = plugin.Entry<OrviaInfoMapaFn>("InfoMapa");
    ASSERT_NE(info, nullptr);
    MemoryStream stream;
    EXPECT_EQ(info(stream.stream()), 0);
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "Mapa Refrativo\r\n1\r\n7\r\n1.0\r\n");
}

// The 3 mm keratometry reads refractive powers (a sphere's grow outwards from the mean ring-1
// power), its radii are focal distances 1000 / P, the largest power that of the last ring.
TEST(RefrativoPlugin, ThumbnailSummaryInRefractivePowers) {
    const MapExam exam = testing::ConicExam(7.8, 0.0);
    Refrativo plugin;
    const auto visualizar = plugin.Entry<OrviaVisualizarFn>("Visualizar");
    ASSERT_NE(visualizar, nullptr);
    MemoryStream image;
    OrviaKeratometrySummary s{};
    ASSERT_EQ(visualizar(nullptr, image.stream(), nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows,
                         exam.pupil.values, &s, exam.mmPerPixel), 0);
    const CornealProfile profile = ReconstructProfile(BuildPlacidoTarget(-120.0), exam.m, exam.counts, exam.mmPerPixel);
    const RefractionTrace trace = TraceRefraction(profile, exam.d);
    EXPECT_GE(s.steepPower, trace.power[0][0] - 0.01);
    EXPECT_LT(s.steepPower, trace.power[0][16]);
    EXPECT_LT(s.steepPower, 337.5 / 7.8 - 5.0);  // not the axial power
    EXPECT_NEAR(s.steepRadius, 1000.0 / s.steepPower, 1e-9);
    EXPECT_NEAR(s.flatRadius, 1000.0 / s.flatPower, 1e-9);
    EXPECT_NEAR(s.maxPower, trace.power[0][16], 1e-9);
    const auto bitmap = DecodeBmp(image.Bytes());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 640);
    EXPECT_NE(bitmap->at(320 + 60, 240), 0xFFFFFFFFu);  // the map
}

// A ring without a focus (its axial radius shorter than its height) ends its meridian: the
// thumbnail still works, with finite readings. A power of 0 D is not physical: the exam is refused.
TEST(RefrativoPlugin, RingsWithoutFocus) {
    MapExam exam = testing::ConicExam(7.8, 0.0);
    ASSERT_GT(exam.m[0][16] * exam.mmPerPixel, 337.5 / 149.0);
    exam.d[0][16] = 149.0;
    exam.d[1][16] = 148.0;
    Refrativo plugin;
    const auto visualizar = plugin.Entry<OrviaVisualizarFn>("Visualizar");
    MemoryStream image;
    OrviaKeratometrySummary s{};
    ASSERT_EQ(visualizar(nullptr, image.stream(), nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows,
                         exam.pupil.values, &s, exam.mmPerPixel), 0);
    for (double v : {s.steepPower, s.flatPower, s.steepRadius, s.flatRadius, s.maxPower}) EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(s.steepPower, 30.0);
    EXPECT_LT(s.maxPower, 100.0);

    exam.d[2][3] = 0.0;
    MemoryStream refused;
    EXPECT_EQ(visualizar(nullptr, refused.stream(), nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows,
                         exam.pupil.values, &s, exam.mmPerPixel), -1);
}

// Views 1 and 3 to 7 of the report (the 3D view needs OpenGL), one A4 landscape page each.
TEST(RefrativoPlugin, ReportOfEveryViewIsOneA4LandscapePage) {
    const MapExam exam = testing::ConicExam(7.8, 0.0);
    Refrativo plugin;
    const auto relatorio = plugin.Entry<OrviaRelatorioPDFFn>("RelatorioPDF");
    ASSERT_NE(relatorio, nullptr);
    orvia::testing::TempDir dir;
    const OrviaDeviceParams params{2, exam.mmPerPixel, -120.0};
    for (int view : {1, 3, 4, 5, 6, 7}) {
        const std::string path = dir / ("r" + std::to_string(view) + ".pdf");
        ASSERT_EQ(relatorio(nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows, exam.pupil.values, &params, view,
                            path.c_str()), 0) << view;
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string pdf = bytes.str();
        EXPECT_EQ(pdf.substr(0, 4), "%PDF");
        EXPECT_NE(pdf.find("/MediaBox [0 0 842.0"), std::string::npos) << view;
        EXPECT_NE(pdf.find("/Count 1"), std::string::npos) << view;
    }
}

// The window of the refractive map on a sphere, as ProcessaMapa prepares it.
struct RefractiveWindowTest : ::testing::Test {
    orvia::testing::TempDir dir;
    std::unique_ptr<TfrmMapa> window;
    void SetUp() override {
        MapWindowInput input;
        input.exam = testing::ConicExam(7.8, 0.0);
        input.exam.centreX = 320;
        input.exam.centreY = 240;
        input.z0 = -120.0;
        PrepareModuleExam(kRefractiveModule, input.exam, input.z0, &input.trace);
        input.header = {"Maria da Silva", "12", "", "Olho Esquerdo", "12/12/2026", "14:30", "Dr. João"};
        input.programDirectory = QString::fromStdString(dir.path().string());
        window = std::make_unique<TfrmMapa>(kRefractiveModule, std::move(input));
        window->Prepare();
        window->resize(1200, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QLabel *Label(const char *name) const { return window->findChild<QLabel *>(QLatin1String(name)); }
    // The texts of the window's captions.
    QStringList Captions() const {
        QStringList texts;
        for (QLabel *label : window->findChildren<QLabel *>(QStringLiteral("caption"))) texts << label->text();
        return texts;
    }
};

TEST_F(RefractiveWindowTest, SevenTabsAndFocalCaptions) {
    ASSERT_EQ(window->pages()->count(), 7);
    EXPECT_EQ(window->pages()->tabText(5), QStringLiteral("Absoluto"));
    EXPECT_EQ(window->pages()->tabText(6), QStringLiteral("PSF"));
    const QStringList captions = Captions();
    EXPECT_TRUE(captions.contains(QStringLiteral("D. Focal:")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Diop. Central:")));
    EXPECT_TRUE(captions.contains(QStringLiteral("D.F. Central:")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Raio:")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Raio Central:")));
}

// The spot diagram: one white dot per traced ring on black, its scales beside it; the pointer
// inside the spot's circle reads the angle and the distance from the centre, outside nothing.
TEST_F(RefractiveWindowTest, SpotDiagramAndItsReadout) {
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Spot));
    QLabel *spot = Label("imgPSF");
    ASSERT_NE(spot, nullptr);
    const QImage picture = spot->pixmap().toImage();
    const QSize design(kSpotWidth, kSpotHeight);
    EXPECT_NEAR(picture.width() / double(design.width()), picture.height() / double(design.height()), 0.01);
    int white = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() - 120; ++x) white += picture.pixel(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(white, 16);  // the rings of the meridians, the outer ones apart
    EXPECT_FALSE(Label("imgEscalaHorizontal")->pixmap().isNull());
    EXPECT_FALSE(Label("imgEscalaVertical")->pixmap().isNull());

    // Straight below the centre (y downwards), a quarter of the spot's radius out: meridian 90,
    // read as 361 - 90.
    const SpotGeometry g = SpotGeometryOf(*window->views().trace(), window->views().exam().mmPerPixel, picture.width(),
                                          picture.height());
    const int r = static_cast<int>(g.Mp * g.g / 4);
    QMouseEvent inside(QEvent::MouseMove, QPointF(g.cx, g.cy + r), spot->mapToGlobal(QPointF(g.cx, g.cy + r)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(spot, &inside);
    EXPECT_TRUE(Label("lblAnguloPSF")->text().endsWith(QStringLiteral("º")));
    EXPECT_NEAR(LeadingNumber(Label("lblAnguloPSF")->text()), 271, 1);
    EXPECT_TRUE(Label("lblDistPSF")->text().endsWith(QStringLiteral(" mm")));
    EXPECT_NEAR(LeadingNumber(Label("lblDistPSF")->text()), std::round(r / g.g) * g.mmPerPixel, 0.006);
    QMouseEvent outside(QEvent::MouseMove, QPointF(2, 2), spot->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(spot, &outside);
    EXPECT_TRUE(Label("lblAnguloPSF")->text().isEmpty());
    EXPECT_TRUE(Label("lblDistPSF")->text().isEmpty());
}

// The report of the "PSF" tab: the spot in black on white in the moved frame, no legend, the
// keratometry 55 report pixels up, the central power and focal distance moved below it.
TEST_F(RefractiveWindowTest, ReportOfTheSpotDiagram) {
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Spot));
    MapReportInput input = ReportInputFromViews(kRefractiveModule, window->views(), QString::fromStdString(dir.path().string()));
    const auto report = BuildMapReport(7, input);
    const ReportPage &page = report->page();
    ASSERT_NE(page.TextAt({816, 398 - 55}), nullptr);
    EXPECT_EQ(page.TextAt({816, 398 - 55})->text, QStringLiteral("Ceratometrias"));
    ASSERT_NE(page.TextAt({834, 629}), nullptr);
    EXPECT_EQ(page.TextAt({834, 629})->text, QStringLiteral("Dioptria Central:"));
    ASSERT_NE(page.TextAt({851, 648}), nullptr);
    EXPECT_EQ(page.TextAt({851, 648})->text, QStringLiteral("D.F. Central:"));
    ASSERT_NE(page.TextAt({925, 648}), nullptr);
    EXPECT_EQ(page.TextAt({925, 648})->text, window->views().CentralRadiusText());
    bool named = false;
    for (const ReportPage::Text &text : page.texts()) named = named || (text.text == QStringLiteral("PSF") && text.at.y() == 169);
    EXPECT_TRUE(named);

    QImage paper(kReportWidth, kReportHeight, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    page.Paint(painter);
    painter.end();
    int black = 0, other = 0;
    for (int y = kReportSpot.top(); y <= kReportSpot.bottom() - kSpotHorizontalScaleHeight; ++y)
        for (int x = kReportSpot.left() + kSpotVerticalScaleWidth; x <= kReportSpot.right(); ++x) {
            const QRgb c = paper.pixel(x, y);
            if (qGray(c) < 60) ++black;
            else if (QColor::fromRgb(c).hsvSaturation() > 40) ++other;
        }
    EXPECT_GT(black, 16);
    EXPECT_EQ(other, 0);  // no colour: black on white
    // No legend: white where the other views have theirs.
    EXPECT_EQ(paper.pixel(kReportLegend.left() + 60, kReportLegend.top() + 100), 0xFFFFFFFFu);
    if (const QString shots = qEnvironmentVariable("ORVIA_MAP_SHOTS"); !shots.isEmpty()) {
        paper.save(shots + QStringLiteral("/refrativo-relatorio-7.png"));
        window->grab().save(shots + QStringLiteral("/refrativo-7.png"));
    }
}

}  // namespace
}  // namespace orvia::maps

// The Elevacao plug-in through its built library (its description, thumbnail and printed
// report), and its map window through the real widgets: the reference radius, the
// personalisation panel with its two tabs, the profile view and its charts, and the island a
// keratoconus the virtual instrument renders shows above the reference sphere.
#include "Bmp.h"
#include "Dialogs.h"
#include "ElevationReport.h"
#include "ElevationViews.h"
#include "Inicial.h"
#include "MemoryStream.h"
#include "ProfileCharts.h"
#include "RingFixtures.h"
#include "RingProcessing.h"
#include "TempDir.h"
#include "VirtualInstrument.h"
#include "orvia_abi.h"

#include <QChart>
#include <QCheckBox>
#include <QLibrary>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace orvia::maps {
namespace {

constexpr double kF = 0.024;

struct Elevacao {
    QLibrary library{QStringLiteral(ELEVACAO_LIBRARY)};
    Elevacao() {
        // Released but kept mapped, as the program keeps it: Qt's font cache may still hold the
        // font names a plug-in drew with.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    }
    ~Elevacao() { library.unload(); }
    template <typename F> F Entry(const char *name) { return reinterpret_cast<F>(library.resolve(name)); }
};

TEST(ElevacaoPlugin, DescribesItself) {
    Elevacao plugin;
    const auto info = plugin.Entry<OrviaInfoMapaFn>("InfoMapa");
    ASSERT_NE(info, nullptr);
    MemoryStream stream;
    EXPECT_EQ(info(stream.stream()), 0);
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "Mapa Elevação\r\n1\r\n6\r\n1.0\r\n");
}

// The thumbnail maps the elevations over the whole map, from its centre to its last ring; the
// keratometry is that of the axial powers.
TEST(ElevacaoPlugin, ThumbnailOfTheElevationsWithTheAxialKeratometry) {
    const MapExam exam = testing::ConicExam(7.8, 0.0);
    Elevacao plugin;
    const auto visualizar = plugin.Entry<OrviaVisualizarFn>("Visualizar");
    ASSERT_NE(visualizar, nullptr);
    MemoryStream image;
    OrviaKeratometrySummary s{};
    ASSERT_EQ(visualizar(nullptr, image.stream(), nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows,
                         exam.pupil.values, &s, kF), 0);
    EXPECT_NEAR(s.steepPower, 337.5 / 7.8, 0.02);
    EXPECT_NEAR(s.flatPower, 337.5 / 7.8, 0.02);
    EXPECT_NEAR(s.steepRadius, 7.8, 0.01);
    EXPECT_NEAR(s.maxPower, 337.5 / 7.8, 0.01);
    const auto bitmap = DecodeBmp(image.Bytes());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 640);
    EXPECT_EQ(bitmap->height, 480);
    const double outer = exam.m[0][16];
    for (const auto &[x, y] : {std::pair{323, 243}, std::pair{320 + static_cast<int>(outer) - 3, 243},
                               std::pair{317, 240 - static_cast<int>(outer) + 3}})
        EXPECT_NE(bitmap->at(x, y), 0xFFFFFFFFu) << x << " " << y;
    EXPECT_EQ(bitmap->at(320 + static_cast<int>(outer) + 3, 243), 0xFFFFFFFFu);
}

// Every view of the report, one A4 landscape page each; view 2 needs OpenGL, which the
// offscreen platform lacks; 7 is not a view of this module.
TEST(ElevacaoPlugin, ReportOfEveryViewIsOneA4LandscapePage) {
    const MapExam exam = testing::ConicExam(7.6, -0.3);
    Elevacao plugin;
    const auto relatorio = plugin.Entry<OrviaRelatorioPDFFn>("RelatorioPDF");
    ASSERT_NE(relatorio, nullptr);
    orvia::testing::TempDir dir;
    const OrviaDeviceParams params{2, kF, -120.0};
    std::vector<int> views{1, 3, 4, 5, 6};
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) views.push_back(2);
    for (int view : views) {
        const std::string path = dir / ("e" + std::to_string(view) + ".pdf");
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
    const std::string path = dir / "e7.pdf";
    EXPECT_EQ(relatorio(nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows, exam.pupil.values, &params, 7,
                        path.c_str()), -1);
}

// The map window of the elevation module on an exam, driven through its widgets.
struct ElevationWindowTest : ::testing::Test {
    orvia::testing::TempDir dir;
    std::unique_ptr<TfrmMapa> window;

    void Open(MapExam exam, std::optional<QImage> frontal = std::nullopt) {
        exam.centreX = 320;
        exam.centreY = 240;
        MapWindowInput input;
        input.exam = std::move(exam);
        input.frontal = std::move(frontal);
        input.header = {"Maria da Silva", "12", "12.345.678-9", "Olho Direito", "12/12/2026", "14:30", "Dr. João"};
        input.model = 2;
        input.programDirectory = QString::fromStdString(dir.path().string());
        input.z0 = -120.0;
        window = std::make_unique<TfrmMapa>(kElevationModule, std::move(input));
        window->Prepare();
        window->resize(1200, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <class T> T *Find(const char *name) const {
        T *widget = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    const ElevationResults &Elevation() const { return *window->views().elevation(); }
    // The largest ring elevation and the smallest, µm.
    std::pair<double, double> Extremes() const {
        double low = 1e9, high = -1e9;
        const ElevationRingData &rings = Elevation().rings;
        for (std::size_t k = 0; k < kMeridians; ++k)
            for (int j = 1; j <= rings.counts[k]; ++j) {
                low = std::min(low, rings.elevation[k][j]);
                high = std::max(high, rings.elevation[k][j]);
            }
        return {low, high};
    }
    void OpenPanel() {
        QTest::mouseClick(Find<QPushButton>("btnPersonalizar"), Qt::LeftButton);
        ASSERT_TRUE(Find<QWidget>("pnlPersonalizar")->isVisible());
    }
    void Type(const char *edit, const QString &text) {
        QLineEdit *box = Find<QLineEdit>(edit);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

// Captions, tabs and the button of the module's window.
TEST_F(ElevationWindowTest, TabsAndTexts) {
    Open(testing::ConicExam(7.8, 0.0));
    QTabWidget *tabs = window->pages();
    ASSERT_EQ(tabs->count(), 6);
    const char *names[6] = {"Mapa Colorido", "Mapa 3D", "Threshold", "Tabular", "Numérico", "Perfil"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(names[i]));
    EXPECT_EQ(Find<QPushButton>("btnPersonalizar")->text(), QStringLiteral("Personalizar"));
    EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("btnEscala")), nullptr);
    auto *panelTabs = Find<QTabWidget>("pgcPersonalizar");
    ASSERT_EQ(panelTabs->count(), 2);
    EXPECT_EQ(panelTabs->tabText(0), QStringLiteral("Escala"));
    EXPECT_EQ(panelTabs->tabText(1), QStringLiteral("Raio Médio"));
    EXPECT_EQ(Find<QLabel>("lblAnguloPerfil")->text(), QStringLiteral("Ângulo - 90º"));
    EXPECT_TRUE(Find<QLabel>("lblLimiar")->text().endsWith(QStringLiteral(" µm")));
    EXPECT_TRUE(Find<QLabel>("lblMenor")->text().endsWith(QStringLiteral(" µm")));
    auto *nasal = Find<QTableWidget>("lswNasal");
    EXPECT_EQ(nasal->horizontalHeaderItem(0)->text(), QStringLiteral("Anel"));
    EXPECT_EQ(nasal->horizontalHeaderItem(3)->text(), QStringLiteral("Elevação(µm)"));
}

// A cornea that is a sphere of the reference radius lies on it: its elevations are 0 (within
// the reconstruction's 1.5 µm), no elevation is negative enough to move the scale's minimum
// below 0, and the radius shown is the sphere's with two decimals.
TEST_F(ElevationWindowTest, ASphereOfTheReferenceRadiusHasNoElevation) {
    Open(testing::ConicExam(7.8, 0.0));
    EXPECT_EQ(Find<QLineEdit>("edtRaioMedio")->text(), QStringLiteral("7.80"));
    const auto [low, high] = Extremes();
    EXPECT_GT(low, -1.5);
    EXPECT_LT(high, 1.5);
    for (int k = 1; k <= kMeridians; k += 37)
        for (int r = 0; r < 200; r += 13)
            if (Elevation().polar.valid(k, r)) {
                EXPECT_NEAR(Elevation().polar.at(k, r), 0.0, 1.5) << k << " " << r;
            }
}

// The automatic reference radius: 337.5 / the mean ring power, two decimals (7.7234 -> 7.72).
TEST_F(ElevationWindowTest, AutomaticReferenceRadiusHasTwoDecimals) {
    MapExam exam = testing::ConicExam(7.8, 0.0);
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (int j = 0; j < kRings; ++j) exam.d[k][j] = 337.5 / 7.7234;
    Open(exam);
    EXPECT_EQ(Find<QLineEdit>("edtRaioMedio")->text(), QStringLiteral("7.72"));
    EXPECT_DOUBLE_EQ(Elevation().rings.referenceRadius, 7.72);
}

// "Raio Médio" personalised through the panel, typed with a comma: the elevations are those
// over the sphere of the typed radius (rounded to two decimals); a flatter sphere lies behind
// the cornea everywhere, so no elevation is negative and the scale's minimum is 0. Both
// "OK" buttons release "Personalizar" and hide the panel.
TEST_F(ElevationWindowTest, PersonalisedRadiusThroughThePanel) {
    Open(testing::ConicExam(7.8, 0.0));
    OpenPanel();
    Find<QTabWidget>("pgcPersonalizar")->setCurrentIndex(1);
    QTest::mouseClick(Find<QCheckBox>("chkRaioMedio"), Qt::LeftButton);
    ASSERT_TRUE(Find<QLineEdit>("edtRaioMedio")->isEnabled());
    Type("edtRaioMedio", QStringLiteral("8,204"));
    QTest::mouseClick(Find<QPushButton>("btnOKRaio"), Qt::LeftButton);
    EXPECT_FALSE(Find<QWidget>("pnlPersonalizar")->isVisible());
    EXPECT_FALSE(Find<QPushButton>("btnPersonalizar")->isChecked());

    EXPECT_DOUBLE_EQ(Elevation().rings.referenceRadius, 8.2);
    EXPECT_EQ(Find<QLineEdit>("edtRaioMedio")->text(), QStringLiteral("8.20"));
    const ElevationRingData &rings = Elevation().rings;
    for (std::size_t k : {0u, 90u, 271u}) {
        const int last = rings.counts[k];
        const double y = rings.y[k][last];
        const double expected = (testing::ConicSag(7.8, 0.0, y) - testing::ConicSag(8.2, 0.0, y)) * 1000.0;
        EXPECT_NEAR(rings.elevation[k][last], expected, 1.5);
    }
    EXPECT_GE(Extremes().first, 0.0);
    EXPECT_EQ(window->views().results().scale.min, 0.0);
    EXPECT_EQ(Find<QLineEdit>("edtMinimo")->text(), QStringLiteral("00.00"));

    // The radius stays personalised when the scale's "OK" runs the same handler.
    OpenPanel();
    QTest::mouseClick(Find<QPushButton>("btnOK"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Elevation().rings.referenceRadius, 8.2);
}

// A radius that is no number is refused in an error box; the map stays as it was.
TEST_F(ElevationWindowTest, ARadiusThatIsNoNumberIsRefused) {
    Open(testing::ConicExam(7.8, 0.0));
    std::vector<ui::DialogRequest> shown;
    ui::Dialogs::SetResponder([&](const ui::DialogRequest &request) {
        shown.push_back(request);
        return ui::DialogAnswer::Ok;
    });
    OpenPanel();
    QTest::mouseClick(Find<QCheckBox>("chkRaioMedio"), Qt::LeftButton);
    Type("edtRaioMedio", QStringLiteral("oito"));
    QTest::mouseClick(Find<QPushButton>("btnOKRaio"), Qt::LeftButton);
    ui::Dialogs::SetResponder({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, ui::DialogIcon::Error);
    EXPECT_DOUBLE_EQ(Elevation().rings.referenceRadius, 7.8);
}

// The scale personalised through the panel: the levels run from the typed centre by the typed
// step, the boxes show Level[14], Level[0], the centre and the step as "00.00".
TEST_F(ElevationWindowTest, PersonalisedScaleThroughThePanel) {
    Open(testing::ConicExam(7.6, -0.4));
    OpenPanel();
    QTest::mouseClick(Find<QCheckBox>("chkPersonalizada"), Qt::LeftButton);
    Type("edtMaximo", QStringLiteral("9"));
    Type("edtMinimo", QStringLiteral("-5"));
    Type("edtCentral", QStringLiteral("1,5"));
    Type("edtIncremento", QStringLiteral("-0.5"));
    QTest::mouseClick(Find<QPushButton>("btnOK"), Qt::LeftButton);
    const ColourScale &scale = window->views().results().scale;
    EXPECT_DOUBLE_EQ(scale.level[7], 1.5);
    EXPECT_DOUBLE_EQ(scale.level[0], 1.5 - 7 * 0.5);
    EXPECT_DOUBLE_EQ(scale.level[14], 1.5 + 7 * 0.5);
    EXPECT_EQ(Find<QLineEdit>("edtMaximo")->text(), QStringLiteral("05.00"));
    EXPECT_EQ(Find<QLineEdit>("edtMinimo")->text(), QStringLiteral("-02.00"));
    EXPECT_EQ(Find<QLineEdit>("edtCentral")->text(), QStringLiteral("01.50"));
    EXPECT_EQ(Find<QLineEdit>("edtIncremento")->text(), QStringLiteral("-00.50"));
}

// The tabular lists: ring, distance, the axial radius 337.5 / D and the elevation, for the
// chosen meridian and its opposite; rings past the last read 0.00.
TEST_F(ElevationWindowTest, TabularListsTheAxialRadiusAndTheElevation) {
    MapExam exam = testing::ConicExam(7.8, 0.0, -120.0, kF, 12);
    Open(exam);
    OpenPanel();
    QTest::mouseClick(Find<QCheckBox>("chkRaioMedio"), Qt::LeftButton);
    Type("edtRaioMedio", QStringLiteral("8.1"));
    QTest::mouseClick(Find<QPushButton>("btnOKRaio"), Qt::LeftButton);
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Tabular));
    auto *nasal = Find<QTableWidget>("lswNasal");
    ASSERT_TRUE(QTest::qWaitFor([&] { return nasal->item(5, 3) && nasal->item(5, 3)->text() != QStringLiteral("0.00"); }, 2000));
    const ElevationRingData &rings = Elevation().rings;
    const auto text = [](double v) { return QString::number(v, 'f', 2); };
    EXPECT_EQ(nasal->item(5, 0)->text(), QStringLiteral("5"));
    EXPECT_EQ(nasal->item(5, 1)->text(), text(kF * exam.m[89][5]));
    EXPECT_EQ(nasal->item(5, 2)->text(), text(337.5 / exam.d[89][5]));
    EXPECT_EQ(nasal->item(5, 3)->text(), text(rings.elevation[89][5]));
    EXPECT_GT(rings.elevation[89][12], 1.0);
    EXPECT_EQ(nasal->item(13, 3)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Find<QTableWidget>("lswTemporal")->item(12, 3)->text(), text(rings.elevation[269][12]));
}

// The profile: after the track bar's timer the charts hold the opposite meridian from its
// edge to the centre and the profile meridian from the centre out, one point per pixel,
// x growing by f; the three curves meet at the junction without a drop to 0.
TEST_F(ElevationWindowTest, ProfileChartsAcrossTheJunction) {
    Open(testing::ConicExam(7.5, -0.5));
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Profile));
    auto *bar = Find<QSlider>("tkbPerfil");
    bar->setValue(30);
    EXPECT_EQ(Find<QLabel>("lblAnguloPerfil")->text(), QStringLiteral("Ângulo - 30º"));
    auto *charts = window->findChild<ProfileCharts *>();
    ASSERT_NE(charts, nullptr);
    EXPECT_EQ(charts->elevationChart()->title(), QStringLiteral("Elevação Real em 30º"));
    EXPECT_EQ(charts->sagChart()->title(), QStringLiteral("Elevações Córnea e Esfera em 30º"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return charts->elevationSeries()->count() > 0; }, 2000));

    const std::vector<ProfilePoint> points = ElevationProfile(Elevation(), window->views().exam(), 30);
    const int meridian = ProfileMeridian(30), opposite = OppositeMeridian(meridian);
    EXPECT_EQ(meridian, 330);
    EXPECT_EQ(opposite, 150);
    const double outer = std::trunc(window->views().exam().radiusOf(opposite, Elevation().rings.counts[opposite - 1]));
    ASSERT_EQ(charts->elevationSeries()->count(), static_cast<int>(points.size()));
    const auto junction = static_cast<std::size_t>(outer) + 1;  // the first point of the profile meridian
    EXPECT_NEAR(points[junction - 1].x, kF * outer, 1e-9);
    EXPECT_NEAR(points[junction].x, points[junction - 1].x, 1e-9);
    EXPECT_NEAR(points[junction + 1].x, points[junction].x + kF, 1e-9);
    // At the vertex every value is 0, so the point after the junction takes the one before
    // the centre's: the sags of radius 1 of the opposite meridian.
    EXPECT_GT(points[junction].cornea, 0.0);
    EXPECT_DOUBLE_EQ(points[junction].cornea, points[junction - 2].cornea);
    EXPECT_DOUBLE_EQ(charts->corneaSeries()->at(static_cast<int>(junction)).y(), points[junction].cornea);
    // The sags grow towards both edges, the sphere's as y^2 / 2R near the centre.
    EXPECT_GT(points.front().cornea, 100.0);
    EXPECT_GT(points.back().cornea, 100.0);
    const double rref = Elevation().rings.referenceRadius;
    const double y = 40 * kF;
    EXPECT_NEAR(points[junction + 40].sphere, (rref - std::sqrt(rref * rref - y * y)) * 1000.0, 0.05);
}

// A keratoconus the virtual instrument renders and the ring processing measures: its cone
// stands as an island above the reference sphere (steeper than the cornea around the cone, so
// the elevations fall towards the edge elsewhere), highest towards the cone.
TEST_F(ElevationWindowTest, AKeratoconusShowsItsConeAsAnIsland) {
    instrument::CameraSettings camera;
    camera.mmPerPixel = kF;
    processing::InstallationSettings settings;
    settings.z0 = camera.z0;
    const auto cornea = instrument::ParseCornea("keratoconus:7.60,-0.20,0.90,0.50,0.030,2.00");
    const Bitmap frontal = instrument::RenderFrontal(*cornea, {}, camera);
    const processing::FrameResult frame = processing::ProcessFrame(processing::ToGrey(frontal), kF, settings);
    ASSERT_EQ(frame.code, processing::kUsable);
    MapExam exam = CopyExam(frame.m.rows, frame.counts.values, frame.d.rows, frame.pupil.values, frame.centre.x,
                            frame.centre.y, kF);
    QImage eye(frontal.width, frontal.height, QImage::Format_RGB32);
    for (int y = 0; y < frontal.height; ++y)
        std::memcpy(eye.scanLine(y), &frontal.pixels[static_cast<std::size_t>(y) * frontal.width], frontal.width * 4u);
    MapWindowInput input;
    input.exam = exam;
    input.frontal = eye;
    input.header = {"Paciente Ceratocone", "7", "", "Olho Direito", "12/12/2026", "09:10", "Dr. João"};
    input.model = 2;
    input.programDirectory = QString::fromStdString(dir.path().string());
    input.z0 = settings.z0;
    window = std::make_unique<TfrmMapa>(kElevationModule, std::move(input));
    window->Prepare();
    window->resize(1200, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // The highest sample within 3.5 mm, and the elevation on the opposite side.
    const ElevationPolarGrid &polar = Elevation().polar;
    double best = -1e9;
    int bestK = 0, bestR = 0;
    for (int k = 1; k <= kMeridians; ++k)
        for (int r = 0; r <= static_cast<int>(3.5 / kF) && r < kElevationRadii; ++r)
            if (polar.valid(k, r) && polar.at(k, r) > best) best = polar.at(k, r), bestK = k, bestR = r;
    // The cone's centre (0.9, 0.5) mm lies on meridian 29 (y downwards, as in the image).
    EXPECT_NEAR(bestK, std::atan2(0.5, 0.9) * 180.0 / M_PI, 12.0) << "peak at radius " << bestR;
    EXPECT_GT(best, 20.0);
    const int opposite = OppositeMeridian(bestK);
    ASSERT_TRUE(polar.valid(opposite, bestR));
    EXPECT_GT(best - polar.at(opposite, bestR), 15.0);

    // ORVIA_MAP_SHOTS names a directory for pictures of every tab, to look at.
    if (const QString shots = qEnvironmentVariable("ORVIA_MAP_SHOTS"); !shots.isEmpty()) {
        for (int tab = 0; tab < window->pages()->count(); ++tab) {
            window->pages()->setCurrentIndex(tab);
            if (tab == static_cast<int>(MapTab::Profile)) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChild<ProfileCharts *>()->elevationSeries()->count() > 0; }, 2000));
            }
            QTest::qWait(200);
            window->grab().save(shots + QStringLiteral("/elevacao-%1.png").arg(tab + 1));
        }
    }
}

}  // namespace
}  // namespace orvia::maps

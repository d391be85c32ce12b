// The fitting window driven through its widgets on exams measured from corneas of the virtual
// instrument, and the plug-in through its built library. What the window shows is checked
// against the fitting core's own results for the same exam.
#include "CatalogueChooser.h"
#include "ExampleCorneas.h"
#include "CatalogueGrid.h"
#include "FittingPictures.h"
#include "Geometry.h"
#include "Interpolation.h"
#include "LensProfileCharts.h"
#include "LenteContato.h"
#include "MapPictures.h"
#include "MapScan.h"
#include "MemoryStream.h"
#include "NumberFormat.h"
#include "Relatorio.h"
#include "RingProcessing.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "TextList.h"
#include "VirtualInstrument.h"
#include "orvia_abi.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QMouseEvent>
#include <QDir>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace orvia::lentara {
namespace {

constexpr double kZ0 = -120.0;

// A cornea rendered by the virtual instrument (with eyelids when given) and measured by the
// ring processing.
const maps::MapExam &Measured(const std::string &cornea, double upperLid = 0, double lowerLid = 0) {
    static std::map<std::string, maps::MapExam> kept;
    const std::string key = cornea + "/" + std::to_string(upperLid) + "/" + std::to_string(lowerLid);
    auto found = kept.find(key);
    if (found != kept.end()) return found->second;
    instrument::CameraSettings camera;
    camera.z0 = kZ0;
    camera.upperLid = upperLid;
    camera.lowerLid = lowerLid;
    processing::InstallationSettings settings;
    settings.z0 = kZ0;
    const processing::FrameResult frame = processing::ProcessFrame(
        processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, camera)), camera.mmPerPixel, settings);
    EXPECT_EQ(frame.code, processing::kUsable) << cornea;
    maps::MapExam exam;
    exam.m = frame.m;
    exam.d = frame.d;
    exam.counts = frame.counts;
    exam.mmPerPixel = camera.mmPerPixel;
    exam.centreX = static_cast<int>(std::lround(frame.centre.x));
    exam.centreY = static_cast<int>(std::lround(frame.centre.y));
    return kept.emplace(key, exam).first->second;
}

const char *const kNormal = "conic:7.80,-0.25";
const char *const kCone = "keratoconus:7.60,-0.25,0.25,0.35,0.040,2.2";

LensWindowInput InputOf(const std::string &cornea) {
    LensWindowInput input;
    input.exam = Measured(cornea);
    input.z0 = kZ0;
    input.header = {"Maria da Silva", "12", "", "Olho Direito", "12/12/2026", "14:30:00", "Dr. João"};
    return input;
}

// A window on `cornea` as ProcessaMapa prepares it, on screen.
struct Window {
    TfrmLenteContato window;
    explicit Window(const std::string &cornea, const QString &programDirectory = QString())
        : window([&] {
              LensWindowInput input = InputOf(cornea);
              input.programDirectory = programDirectory;
              return input;
          }()) {
        window.Prepare();
        window.resize(1200, 860);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QLineEdit *Box(const char *name) { return window.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    template <typename T = QWidget> T *Named(const char *name) { return window.findChild<T *>(QString::fromLatin1(name)); }
    void Fill(const std::vector<std::pair<const char *, QString>> &boxes) {
        for (const auto &[name, text] : boxes) Box(name)->setText(text);
    }
    void Apply(FitMethod method) {
        window.methodPanel()->methodButton(method)->click();
        Named<QPushButton>("Button3")->click();
    }
    QString Memo() { return Named<QPlainTextEdit>("Memo1")->toPlainText(); }
    void Shot(const char *name) {
        QApplication::processEvents();
        if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
            window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/") + QString::fromLatin1(name));
    }
};

TrialLensChoice Trial(double raio, double grau, double diametro) {
    TrialLensChoice choice;
    choice.lens = {raio, grau, 337.5 / raio, diametro};
    choice.storedDiameter = QString::number(diametro);
    choice.manufacturer = QStringLiteral("Fabricante A");
    choice.model = QStringLiteral("Esférica");
    choice.number = QStringLiteral("7");
    choice.valid = true;
    return choice;
}

QString Joined(const std::vector<std::string> &lines) {
    QStringList list;
    for (const std::string &line : lines) list << QString::fromStdString(line);
    return list.join(QLatin1Char('\n'));
}

// The fluorescein grid the core computes for the exam, the lens and the clearance.
FluoresceinGrid ExpectedGrid(const maps::MapExam &exam, double backRadiusMm, double clearanceMm) {
    const CornealHeights heights = ReconstructHeights(exam.m, exam.counts, exam.mmPerPixel, kZ0);
    return BuildFluoresceinGrid(heights.ringPx, ComputeTearLayer(heights, backRadiusMm, clearanceMm).tearMm);
}

// Mean green of the map's pixels between two distances from the raster's centre.
double MeanGreen(const QImage &map, double from, double to) {
    const QPointF centre(159, 119);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x) {
            const double r = std::hypot(x - centre.x(), y - centre.y());
            if (r < from || r >= to) continue;
            sum += qGreen(map.pixel(x, y));
            ++n;
        }
    return n ? sum / n : -1;
}

// ---------------------------------------------------------------------------------------------
// The library's entry points.

struct Lentara {
    QLibrary library{QStringLiteral(LENTARA_LIBRARY)};
    Lentara() {
        library.setLoadHints(QLibrary::PreventUnloadHint);
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    }
    template <typename F> F Entry(const char *name) { return reinterpret_cast<F>(library.resolve(name)); }
};

TEST(LentaraPlugin, DescribesItselfAsASingleExamModule) {
    Lentara plugin;
    const auto info = plugin.Entry<OrviaInfoMapaFn>("InfoMapa");
    ASSERT_NE(info, nullptr);
    MemoryStream stream;
    EXPECT_EQ(info(stream.stream()), 0);
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()),
              "Lente de Contato\r\n1\r\n2 - Axial/Fluoresceína\r\n1.0\r\n");
}

// The pointer moved to `point` of `widget`, delivered at once (a real pointer's move arrives
// later on a windowing system).
void MoveTo(QWidget *widget, QPoint point) {
    QMouseEvent event(QEvent::MouseMove, QPointF(point), QPointF(widget->mapToGlobal(point)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The explorer's map scan makes a single-exam button of the library, captioned with its
// file name, with the module's description as hint and its toolbar picture.
TEST(LentaraPlugin, TheMapScanGivesItAButtonWithItsPicture) {
    orvia::testing::TempDir dir;
    const QString mapDirectory = QString::fromStdString(dir.path().string());
    ASSERT_TRUE(QFile::copy(QStringLiteral(LENTARA_LIBRARY), mapDirectory + QStringLiteral("/Lentara") + LibrarySuffix()));
    ASSERT_TRUE(pictures::WriteMapPictures(mapDirectory));
    const MapScanResult scan = ScanMapDirectory(mapDirectory);
    ASSERT_EQ(scan.buttons.size(), 1u);
    EXPECT_EQ(scan.buttons[0].caption, QStringLiteral("Lentara"));
    EXPECT_EQ(scan.buttons[0].hint, QStringLiteral("Lente de Contato"));
    EXPECT_TRUE(scan.buttons[0].singleMap);
    EXPECT_EQ(scan.buttons[0].normal.size(), QSize(24, 24));
    EXPECT_EQ(scan.catalogue, (QStringList{"Lente de Contato", "Simples", "2 - Axial/Fluoresceína", "1.0"}));
}

// Runs `act` on the next modal window, once it is on screen.
void WhenModal(const std::function<void(QWidget *)> &act) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// ProcessaMapa opens the window on a measured exam with the patient of the header and the
// exam's axial map; an exam that fails the map modules' check opens nothing.
TEST(LentaraPlugin, ProcessaMapaOpensTheWindowOnTheExam) {
    Lentara plugin;
    const auto processa = plugin.Entry<OrviaProcessaMapaFn>("ProcessaMapa");
    ASSERT_NE(processa, nullptr);
    const maps::MapExam &exam = Measured(kNormal);
    MemoryStream header;
    WriteLines(header.stream(), {"Ana Souza", "7", "", "Olho Esquerdo", "01/02/2026", "10:00:00", "Dr. X"});
    const OrviaDeviceParams params{2, exam.mmPerPixel, kZ0};
    QString title, name, eye, panel, steep;
    bool axialDrawn = false, methodPanelShown = false, fluorescein = true;
    WhenModal([&](QWidget *window) {
        title = window->windowTitle();
        name = window->findChild<QLineEdit *>(QStringLiteral("edNome"))->text();
        eye = window->findChild<QLineEdit *>(QStringLiteral("edOlho"))->text();
        panel = window->findChild<QLabel *>(QStringLiteral("Panel3"))->text();
        steep = window->findChild<QLabel *>(QStringLiteral("lblMaisCurvo"))->text();
        const QPixmap axial = window->findChild<QLabel *>(QStringLiteral("Image1"))->pixmap();
        axialDrawn = !axial.isNull() && axial.toImage().pixel(160, 120) != qRgb(0, 0, 0);
        methodPanelShown = window->findChild<QWidget *>(QStringLiteral("PanelEditMetodo"))->isVisible();
        fluorescein = window->findChild<QWidget *>(QStringLiteral("Image4"))->isVisible();
        if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
            window->grab().save(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/lentara-opened.png"));
        window->findChild<QPushButton *>(QStringLiteral("Button7"))->click();
    });
    const OrviaPupilBox pupil{0, 0, 0, 0};
    EXPECT_GE(processa(nullptr, nullptr, nullptr, exam.centreX, exam.centreY, header.stream(), exam.m.rows,
                       exam.counts.values, exam.d.rows, pupil, &params),
              0);
    EXPECT_EQ(title, QStringLiteral("Lente de Contato"));
    EXPECT_EQ(name, QStringLiteral("Ana Souza"));
    EXPECT_EQ(eye, QStringLiteral("Olho Esquerdo"));
    EXPECT_EQ(panel, QStringLiteral("Nenhum método aplicado."));
    EXPECT_TRUE(steep.endsWith(QStringLiteral("(3mm)"))) << steep.toStdString();
    EXPECT_TRUE(axialDrawn);
    EXPECT_TRUE(methodPanelShown);
    EXPECT_FALSE(fluorescein);

    // A count beyond the last ring: refused before any window.
    maps::MapExam broken = exam;
    broken.counts.values[10] = 40;
    EXPECT_EQ(processa(nullptr, nullptr, nullptr, exam.centreX, exam.centreY, header.stream(), broken.m.rows,
                       broken.counts.values, broken.d.rows, pupil, &params),
              -1);
}

// ---------------------------------------------------------------------------------------------
// The three methods through "Atualizar".

struct MethodCase {
    const char *name;
    FitMethod method;
    std::vector<std::pair<const char *, QString>> boxes;
    TrialLensChoice trial;
    // The lens and memo the core gives for these inputs and the window's keratometry.
    std::function<std::pair<LensData, std::vector<std::string>>(const maps::KeratometryReading &)> expected;
    double clearanceMm;
};

TEST(LentaraWindow, EachMethodFillsTheMemoAndShowsTheFluoresceinMap) {
    const TrialLensChoice trial = Trial(7.85, -3.0, 9.2);
    const std::vector<MethodCase> cases = {
        {"trial", FitMethod::TrialLens, {}, trial,
         [&](const maps::KeratometryReading &) {
             const LensData lens = LensFromTrial(trial.lens);
             return std::make_pair(lens, TrialLensMemo(lens, "9.2"));
         },
         0.05},
        {"refraction", FitMethod::Refraction,
         {{"edtRefEsf", "+1.00"}, {"edtRefCil", "+2.00"}, {"edtRefEixo", "30"}, {"edtRefDia", "9.0"}, {"edtLivApical", "80"}},
         {},
         [](const maps::KeratometryReading &k) {
             const LensData lens = LensFromRefraction({1.0, 2.0, 30, 9.0}, k);
             return std::make_pair(lens, RefractionMemo(lens));
         },
         0.08},
        {"prescription", FitMethod::Prescription,
         {{"edtPresEsf", "-4,50"}, {"edtPresCil", "-1.25"}, {"edtPresEixo", "180"}, {"edtPresDia", "8.8"}, {"edtPresDV", "12"}},
         {},
         [](const maps::KeratometryReading &k) {
             const LensData lens = LensFromPrescription({-4.5, -1.25, 180, 8.8}, 12, k);
             return std::make_pair(lens, RefractionMemo(lens));
         },
         0.05},
    };
    for (const MethodCase &c : cases) {
        SCOPED_TRACE(c.name);
        Window w(kNormal);
        w.window.SetTrialLensSource([&] { return c.trial; });
        w.Fill(c.boxes);
        w.Apply(c.method);
        const auto [lens, memo] = c.expected(w.window.keratometry());
        EXPECT_EQ(w.Memo(), Joined(memo));
        EXPECT_NEAR(w.window.lens().backRadiusMm, lens.backRadiusMm, 1e-12);
        EXPECT_NEAR(w.window.lens().lensPowerD, lens.lensPowerD, 1e-12);

        // The map shows the core's fluorescein picture of this lens, its clearance included.
        const FluoresceinGrid grid = ExpectedGrid(Measured(kNormal), lens.backRadiusMm, c.clearanceMm);
        for (int meridian : {1, 90, 200, 333})
            for (int radius : {0, 40, 120})
                EXPECT_DOUBLE_EQ(w.window.fluorescein().at(meridian, radius), grid.at(meridian, radius)) << meridian << " " << radius;
        QImage expected = FluoresceinRaster(grid, OuterRingRadii(w.window.heights().ringPx));
        DecorateFluorescein(expected, PictureInk::Window());
        EXPECT_EQ(w.window.cleanFluorescein(), expected);
        EXPECT_TRUE(w.Named("Image4")->isVisible());
        EXPECT_TRUE(w.Named("Chart2D1")->isVisible());
        EXPECT_TRUE(w.Named("Chart2D2")->isVisible());
        EXPECT_FALSE(w.window.methodPanel()->isVisible());
        EXPECT_EQ(w.window.choice().meridian, 90);
        EXPECT_EQ(w.window.choice().circleIndex, 80);
        w.Shot((std::string("lentara-") + c.name + ".png").c_str());
    }
}

// "Caixa de Prova" fits the lens of the row chosen in the catalogue's grids: a new
// installation's trial set, its second model, the lens of the third row.
TEST(LentaraWindow, TrialLensComesFromTheChosenCatalogueRow) {
    orvia::testing::TempDir dir;
    const QString database = QString::fromStdString(dir / "Banco de Dados");
    records::CreateMissingTables(database);
    LensWindowInput input = InputOf(kNormal);
    input.catalogue = records::DatabaseSettings{};
    input.catalogue->directory = database;
    TfrmLenteContato window(std::move(input));
    window.Prepare();
    window.resize(1200, 860);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CatalogueChooser *chooser = window.chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(window.methodPanel()->isAncestorOf(chooser));
    ASSERT_GE(chooser->modelGrid()->model()->rowCount(), 2);
    chooser->modelGrid()->setCurrentIndex(chooser->modelGrid()->model()->index(1, 0));
    ASSERT_GE(chooser->lensGrid()->model()->rowCount(), 3);
    chooser->lensGrid()->setCurrentIndex(chooser->lensGrid()->model()->index(2, 0));
    const CatalogueLens row = chooser->currentLens();
    ASSERT_TRUE(row.present);
    EXPECT_GT(row.raio, 6.5);

    window.methodPanel()->methodButton(FitMethod::TrialLens)->click();
    window.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    const LensData lens = LensFromTrial({row.raio, row.grau, row.dioptria, row.diametro});
    EXPECT_EQ(window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText(),
              Joined(TrialLensMemo(lens, row.diametroText.toStdString())));
    EXPECT_EQ(window.lens().backRadiusMm, row.raio);
    // The report names the lens's maker, model and number.
    QStringList texts;
    for (const maps::ReportPage::Text &text : window.BuildLensReport()->page().texts()) texts << text.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Fabricante: ") + row.manufacturer));
    EXPECT_TRUE(texts.contains(QStringLiteral("Modelo....: ") + row.model));
    EXPECT_TRUE(texts.contains(QStringLiteral("Número....: ") + row.numeroText));
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) {
        window.findChild<QPushButton *>(QStringLiteral("Button5"))->click();
        window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/lentara-panel.png"));
    }
}

// The example exams' eyes as the installation measures them, eyelids included, each fitted
// with the trial lens nearest its flat K. On the normal prolate cornea the lens rests on the
// apex and bears evenly towards the periphery: the pattern is round, the rim darker than the
// centre. On the cone (the trial set's steepest lenses are flatter than its K) the pattern is
// uneven: touch on one side, pooling on the other.
TEST(LentaraWindow, TrialLensesOnTheExampleEyes) {
    orvia::testing::TempDir dir;
    const QString database = QString::fromStdString(dir / "Banco de Dados");
    records::CreateMissingTables(database);
    std::map<std::string, examples::ExampleEye> eyes;
    for (const examples::ExampleEye &eye : examples::ExampleEyes()) eyes[eye.name] = eye;
    for (const char *name : {"Normal01", "Central01"}) {
        SCOPED_TRACE(name);
        const bool cone = name == std::string("Central01");
        const examples::ExampleEye &eye = eyes.at(name);
        LensWindowInput input = InputOf(kNormal);
        input.exam = Measured(eye.cornea, eye.upperLid, eye.lowerLid);
        input.catalogue = records::DatabaseSettings{};
        input.catalogue->directory = database;
        TfrmLenteContato window(std::move(input));
        window.Prepare();
        window.resize(1200, 860);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The lens of the trial set nearest the flat K.
        CatalogueChooser *chooser = window.chooser();
        const double flatRadius = window.keratometry().flatRadius;
        double best = 1e9;
        int bestModel = -1, bestRow = -1;
        for (int model = 0; model < chooser->modelGrid()->model()->rowCount(); ++model) {
            chooser->modelGrid()->setCurrentIndex(chooser->modelGrid()->model()->index(model, 0));
            for (int row = 0; row < chooser->lensGrid()->model()->rowCount(); ++row) {
                chooser->lensGrid()->setCurrentIndex(chooser->lensGrid()->model()->index(row, 0));
                const double miss = std::abs(chooser->currentLens().raio - flatRadius);
                if (miss < best) best = miss, bestModel = model, bestRow = row;
            }
        }
        chooser->modelGrid()->setCurrentIndex(chooser->modelGrid()->model()->index(bestModel, 0));
        chooser->lensGrid()->setCurrentIndex(chooser->lensGrid()->model()->index(bestRow, 0));
        if (!cone) {
            EXPECT_LT(best, 0.06);
        }
        window.methodPanel()->methodButton(FitMethod::TrialLens)->click();
        window.findChild<QPushButton *>(QStringLiteral("Button3"))->click();

        window.findChild<QSlider *>(QStringLiteral("ScrollBar1"))->setValue(60);
        double low = 1e9, high = -1e9;
        for (const QPointF &p : window.findChild<TearChartView *>(QStringLiteral("Chart2D2"))->series()->points())
            low = std::min(low, p.y()), high = std::max(high, p.y());
        const QImage map = window.cleanFluorescein();
        const double rim = window.outer().outerMin / 2.0;
        const double centre = MeanGreen(map, 0, 6), edge = MeanGreen(map, rim * 0.82, rim * 0.92);
        if (cone) {
            EXPECT_GT(high - low, 30) << "around 2.9 mm: " << low << " to " << high << " µm";
        } else {
            EXPECT_LT(high - low, 8) << "around 2.9 mm: " << low << " to " << high << " µm";
            EXPECT_LT(edge, centre - 5) << "centre " << centre << ", rim " << edge;
        }
        if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) {
            QApplication::processEvents();
            window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/example-%1.png").arg(QLatin1String(name)));
            window.BuildLensReport()->WritePdf(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/example-%1.pdf").arg(QLatin1String(name)));
        }
    }
}

// Pressing a strip chooses its method like its button; only one is pressed, its strip blue.
TEST(LentaraWindow, StripsActLikeTheirButtons) {
    Window w(kNormal);
    MethodPanel *panel = w.window.methodPanel();
    for (FitMethod method : {FitMethod::Prescription, FitMethod::TrialLens, FitMethod::Refraction}) {
        QTest::mouseClick(panel->strip(method), Qt::LeftButton);
        EXPECT_EQ(panel->method(), method);
        for (FitMethod other : {FitMethod::TrialLens, FitMethod::Refraction, FitMethod::Prescription}) {
            EXPECT_EQ(panel->methodButton(other)->isChecked(), other == method);
            EXPECT_EQ(panel->strip(other)->property("pressed").toBool(), other == method);
        }
    }
}

// A lens flatter than the cornea rests on its apex with tears pooling towards the edge (green
// rim); a steeper one vaults the apex and touches at the edge (dark rim).
TEST(LentaraWindow, FlatLensGivesAGreenRimSteepLensADarkRim) {
    for (const char *cornea : {"sphere:7.8", kNormal}) {
        SCOPED_TRACE(cornea);
        Window w(cornea);
        const double rim = w.window.outer().outerMin / 2.0;
        for (const double backRadius : {8.3, 7.35}) {
            w.window.SetTrialLensSource([&] { return Trial(backRadius, -3.0, 9.4); });
            w.Named<QPushButton>("Button5")->click();  // "Alterar Dados"
            w.Apply(FitMethod::TrialLens);
            const QImage map = w.window.cleanFluorescein();
            const double centre = MeanGreen(map, 0, 6);
            const double edge = MeanGreen(map, rim * 0.82, rim * 0.92);
            if (backRadius > 7.8) {
                EXPECT_GT(edge, centre + 30) << "flat lens: centre " << centre << ", rim " << edge;
            } else {
                EXPECT_LT(edge, 6) << "steep lens: rim " << edge;
                EXPECT_GT(centre, edge + 25) << "steep lens: centre " << centre;
            }
            w.Shot(backRadius > 7.8 ? "lentara-flat.png" : "lentara-steep.png");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The profile choice: the handle dragged on the map and the two track bars.

TEST(LentaraWindow, DraggingTheHandleAndTheTrackBarsChooseTheProfiles) {
    Window w(kCone);
    w.window.SetTrialLensSource([] { return Trial(7.6, -3.0, 9.0); });
    w.Apply(FitMethod::TrialLens);
    auto *map = w.Named("Image4");
    auto *meridianBar = w.Named<QSlider>("ScrollBar6");
    auto *circleBar = w.Named<QSlider>("ScrollBar1");
    auto *chart1 = w.Named<TearChartView>("Chart2D1");
    auto *chart2 = w.Named<TearChartView>("Chart2D2");
    const double f = Measured(kCone).mmPerPixel;
    const auto profilesAre = [&](int meridian, int circle) {
        const QList<QPointF> along = chart1->series()->points();
        const std::vector<ProfilePoint> expectedAlong =
            MeridianProfile(w.window.fluorescein(), w.window.heights().ringPx, ProfileMeridian(meridian), f);
        ASSERT_EQ(along.size(), static_cast<qsizetype>(expectedAlong.size()));
        for (std::size_t i = 0; i < expectedAlong.size(); i += 7) {
            EXPECT_DOUBLE_EQ(along[static_cast<qsizetype>(i)].x(), expectedAlong[i].x);
            EXPECT_DOUBLE_EQ(along[static_cast<qsizetype>(i)].y(), expectedAlong[i].thicknessUm);
        }
        const QList<QPointF> around = chart2->series()->points();
        const std::vector<QPointF> expectedAround = CirclePoints(w.window.fluorescein(), circle);
        ASSERT_EQ(around.size(), static_cast<qsizetype>(expectedAround.size()));
        for (std::size_t i = 0; i < expectedAround.size(); i += 11)
            EXPECT_EQ(around[static_cast<qsizetype>(i)], expectedAround[i]);
    };
    profilesAre(90, 80);
    ASSERT_LT(45, w.window.outer().outerMin / 2);

    // Over the handle (straight above the centre at 80), press, move, press again.
    const QPoint handle = HandlePoint(w.window.choice()).toPoint();
    EXPECT_EQ(handle, QPoint(160, 40));
    MoveTo(map, handle);
    QTest::mousePress(map, Qt::LeftButton, {}, handle);
    QTest::mouseRelease(map, Qt::LeftButton, {}, handle);
    const QPoint target(160 + 32, 120 - 32);  // 45 degrees, 45 pixels
    MoveTo(map, target);
    EXPECT_EQ(w.window.choice().meridian, 45);
    EXPECT_EQ(w.window.choice().circleIndex, 45);
    EXPECT_EQ(meridianBar->value(), 45);
    EXPECT_EQ(circleBar->value(), 45);
    EXPECT_EQ(w.Box("Edit14")->text(), QStringLiteral("45º"));
    profilesAre(45, 45);
    // The read-outs of the point: its angle, its distance and the thickness under it.
    EXPECT_EQ(w.Named<QLabel>("lblFluor1")->text(), QStringLiteral("45º"));
    EXPECT_FALSE(w.Named<QLabel>("lblFluor3")->text().isEmpty());
    // Released: moving on leaves the choice.
    QTest::mousePress(map, Qt::LeftButton, {}, target);
    MoveTo(map, QPoint(160 - 20, 120 + 10));
    EXPECT_EQ(w.window.choice().meridian, 45);
    EXPECT_EQ(w.window.choice().circleIndex, 45);
    // The handle is drawn where the choice puts it.
    EXPECT_EQ(w.window.fluoresceinPicture().pixel(target), qRgb(255, 255, 0));

    // The track bars move the handle and recompute their profile.
    meridianBar->setValue(150);
    EXPECT_EQ(w.window.choice().meridian, 150);
    EXPECT_EQ(w.Box("Edit14")->text(), QStringLiteral("150º"));
    circleBar->setValue(30);
    EXPECT_EQ(w.window.choice().circleIndex, 30);
    profilesAre(150, 30);
    const QPointF moved = HandlePoint({150, 30});
    EXPECT_EQ(w.window.fluoresceinPicture().pixel(moved.toPoint()), qRgb(255, 255, 0));
    // The circle's diameter in mm, and the bar's end at the smallest outer ring.
    EXPECT_EQ(w.Box("Edit15")->text(), QString::fromStdString(FormatFloat("#,#0.0", 2 * CircleCameraRadius(30) * f)));
    EXPECT_EQ(circleBar->maximum(), w.window.outer().outerMin / 2);
    w.Shot("lentara-cone-profiles.png");
}

// On a cornea with an oblique astigmatism the tear layer differs from one meridian to the next:
// the profiles show the thickness of the picture under the overlay's line (towards its
// arrowhead) and under its circle, at the angles the map's labels give.
TEST(LentaraWindow, ProfilesShowWhatTheMapShowsUnderTheOverlay) {
    const char *toric = "toric:7.40,8.10,30";
    Window w(toric);
    w.window.SetTrialLensSource([] { return Trial(7.75, -3.0, 9.0); });
    w.Apply(FitMethod::TrialLens);
    const QImage map = w.window.cleanFluorescein();
    const auto pixelGreen = [&](double angle, double mapRadius) {
        const double a = angle * M_PI / 180;
        return qGreen(map.pixel(static_cast<int>(std::lround(159 + mapRadius * std::cos(a))),
                                static_cast<int>(std::lround(119 - mapRadius * std::sin(a)))));
    };
    const auto greenOf = [](double um) { return GreenLevel(um / 1000); };

    // Around the circle of 40 map pixels.
    w.Named<QSlider>("ScrollBar1")->setValue(40);
    const QList<QPointF> around = w.Named<TearChartView>("Chart2D2")->series()->points();
    ASSERT_EQ(around.size(), 360);
    for (const int angle : {30, 75, 120, 165, 210, 300}) {
        const QPointF point = around[angle - 1];
        ASSERT_EQ(point.x(), angle);
        EXPECT_NEAR(pixelGreen(angle, 40), greenOf(point.y()), 6) << angle;
    }
    EXPECT_GT(std::abs(around[29].y() - around[119].y()), 20);  // steep and flat meridians differ

    // Along the meridians 30 (steep) and 120 (flat), out towards the arrowhead.
    const double f = Measured(toric).mmPerPixel;
    for (const int meridian : {30, 120}) {
        w.Named<QSlider>("ScrollBar6")->setValue(meridian);
        const QList<QPointF> along = w.Named<TearChartView>("Chart2D1")->series()->points();
        const int opposite = (ProfileMeridian(meridian) + 179) % 360 + 1;
        const int start = LastSampledRadius(w.window.heights().ringPx, opposite) + 1;  // the centre's point
        for (const int r : {40, 80, 120}) {
            const QPointF point = along[start + r];
            EXPECT_NEAR(point.x(), (start - 1 + r) * f, 1e-9);
            EXPECT_NEAR(pixelGreen(meridian, r / 2.0), greenOf(point.y()), 6) << meridian << " " << r;
        }
    }
    w.Shot("lentara-toric.png");
}

// The read-outs of the pointer: on the axial map its meridian, distance and power (with the
// legend's row framed); on the fluorescein map its angle, distance and the thickness under
// it, with the scale's marker on that thickness; on a chart the nearest point's values.
TEST(LentaraWindow, PointerReadOuts) {
    Window w(kCone);
    w.window.SetTrialLensSource([] { return Trial(7.5, -3.0, 9.0); });
    w.Apply(FitMethod::TrialLens);
    const maps::MapExam &exam = Measured(kCone);
    const auto format = [](const char *pattern, double value) { return QString::fromStdString(FormatFloat(pattern, value)); };
    maps::PolarPowerGrid axial;
    maps::InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, axial);
    for (const QPoint point : {QPoint(200, 120), QPoint(160, 60), QPoint(131, 171)}) {
        SCOPED_TRACE(point.x());
        MoveTo(w.Named("Image1"), point);
        const QPoint offset = point - QPoint(160, 120);
        const int radius = static_cast<int>(std::lround(std::hypot(offset.x(), offset.y()) / 0.49));
        const int meridian = maps::MeridianAngle(offset.x(), offset.y());
        ASSERT_GT(axial.power(meridian, radius), 0);
        EXPECT_EQ(w.Named<QLabel>("lblAxial1")->text(), QString::number(meridian) + QStringLiteral("º"));
        EXPECT_EQ(w.Named<QLabel>("lblAxial2")->text(), format("#,##0.00;(#,##0.00)", radius * exam.mmPerPixel) + " mm");
        EXPECT_EQ(w.Named<QLabel>("lblAxial3")->text(), format("#,##0.00;(#,##0.00)", axial.power(meridian, radius)) + " D");
    }
    MoveTo(w.Named("Image1"), QPoint(4, 4));
    EXPECT_TRUE(w.Named<QLabel>("lblAxial3")->text().isEmpty());

    QLabel *marker = w.Named<QLabel>("Shape1");
    for (const QPoint point : {QPoint(190, 140), QPoint(160, 120), QPoint(120, 100)}) {
        SCOPED_TRACE(point.x());
        MoveTo(w.Named("Image4"), point);
        const QPoint offset = point - kFluoresceinCentre;
        const int u = static_cast<int>(std::lround(std::hypot(offset.x(), offset.y())));
        const double thickness = w.window.fluorescein().at(maps::MeridianAngle(offset.x(), offset.y()), CircleCameraRadius(u));
        EXPECT_EQ(w.Named<QLabel>("lblFluor1")->text(), QString::number(MapPointAngle(point)) + QStringLiteral("º"));
        EXPECT_EQ(w.Named<QLabel>("lblFluor2")->text(), format("##0.00", CircleCameraRadius(u) * exam.mmPerPixel) + " mm");
        EXPECT_EQ(w.Named<QLabel>("lblFluor3")->text(), format("##0.00", thickness * 1000) + QStringLiteral(" µm"));
        EXPECT_EQ(marker->y(), ScaleMarkerRow(thickness));
        EXPECT_LT(marker->y(), kMarkerOffRow);
    }
    MoveTo(w.Named("Image4"), QPoint(2, 2));
    EXPECT_TRUE(w.Named<QLabel>("lblFluor3")->text().isEmpty());
    EXPECT_EQ(marker->y(), kMarkerOffRow);

    auto *chart = w.Named<TearChartView>("Chart2D1");
    const QPointF point = chart->series()->points().at(40);
    const QPoint at = chart->mapFromScene(chart->chart()->mapToPosition(point, chart->series()));
    EXPECT_EQ(chart->HintAt(at), ChartHint(point));
    EXPECT_EQ(ChartHint({1.23456, 1234.56}), QStringLiteral("1.235\n1,234.6"));
}

// The handle's place and the choice it makes, in the map's own angles (90 straight above).
TEST(FittingPictures, HandleGeometry) {
    const struct {
        QPointF point;
        int meridian, circle;
    } cases[] = {
        {{160, 40}, 90, 80},     {{260, 120}, 1, 92},     // right: angle 0 gives 1; 100 px capped at 92
        {{110, 120}, 180, 50},   {{120, 150}, 180, 50},   // left; below the left (angle 217) capped at 180
        {{180, 140}, 1, 28},     {{130.0, 68.04}, 120, 60},
    };
    for (const auto &c : cases) {
        const ProfileChoice choice = ChoiceOfHandle(c.point, 92);
        EXPECT_EQ(choice.meridian, c.meridian) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(choice.circleIndex, c.circle) << c.point.x() << "," << c.point.y();
    }
    for (const ProfileChoice choice : {ProfileChoice{90, 80}, ProfileChoice{1, 12}, ProfileChoice{137, 61}}) {
        const ProfileChoice back = ChoiceOfHandle(HandlePoint(choice), 92);
        EXPECT_EQ(back.meridian, choice.meridian);
        EXPECT_EQ(back.circleIndex, choice.circleIndex);
    }
}

// ---------------------------------------------------------------------------------------------
// Input that is not a number.

TEST(LentaraWindow, TextThatIsNotANumberIsReportedAndThePreviousFitStays) {
    Window w(kNormal);
    w.Fill({{"edtRefEsf", "-2.00"}, {"edtRefCil", "0"}, {"edtRefEixo", "0"}, {"edtRefDia", "9.2"}});
    w.Apply(FitMethod::Refraction);
    const QString memo = w.Memo();
    const QImage picture = w.window.fluoresceinPicture();
    const double backRadius = w.window.lens().backRadiusMm;
    const std::pair<const char *, const char *> bad[] = {{"edtRefEsf", "-2.0x"}, {"edtRefDia", "nove"}, {"edtLivApical", "5.5"}};
    for (const auto &[box, text] : bad) {
        SCOPED_TRACE(box);
        orvia::testing::ScriptedUi ui;
        w.Named<QPushButton>("Button5")->click();
        const QString before = w.Box(box)->text();
        w.Box(box)->setText(QString::fromLatin1(text));
        w.Named<QPushButton>("Button3")->click();
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_TRUE(ui.dialogs[0].text.contains(QString::fromLatin1(text))) << ui.dialogs[0].text.toStdString();
        EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
        EXPECT_EQ(w.Memo(), memo);
        EXPECT_EQ(w.window.fluoresceinPicture(), picture);
        EXPECT_EQ(w.window.lens().backRadiusMm, backRadius);
        EXPECT_TRUE(w.window.methodPanel()->isVisible());
        w.Box(box)->setText(before);
    }
}

// "Atualizar" with no method pressed computes nothing but shows the (empty) map and charts;
// "Caixa de Prova" without a lens row to read says so and computes nothing.
TEST(LentaraWindow, NothingToFit) {
    {
        Window w(kNormal);
        w.Named<QPushButton>("Button3")->click();
        EXPECT_FALSE(w.window.fitted());
        EXPECT_TRUE(w.Memo().isEmpty());
        EXPECT_TRUE(w.Named("Image4")->isVisible());
        EXPECT_TRUE(w.Named("Chart2D1")->isVisible());
        EXPECT_EQ(w.window.cleanFluorescein().pixel(159, 119), qRgb(0, 0, 0));
        EXPECT_EQ(w.Named<TearChartView>("Chart2D1")->series()->count(), 0);
    }
    {
        orvia::testing::ScriptedUi ui;
        Window w(kNormal);  // built without a catalogue
        ASSERT_EQ(w.window.chooser(), nullptr);
        w.Apply(FitMethod::TrialLens);
        ASSERT_EQ(ui.texts().size(), 1u);
        EXPECT_EQ(ui.texts()[0], QStringLiteral("Selecione uma lente da caixa de prova."));
        EXPECT_FALSE(w.window.fitted());
        EXPECT_TRUE(w.window.methodPanel()->isVisible());
    }
}

// ---------------------------------------------------------------------------------------------
// The lens report.

TEST(LentaraWindow, LensReportCarriesTheFitAndRendersAsOnePage) {
    Window w(kNormal);
    w.Fill({{"edtPresEsf", "-3.00"}, {"edtPresCil", "-1.00"}, {"edtPresEixo", "90"}, {"edtPresDia", "9.0"}, {"edtPresDV", "12"}});
    w.Apply(FitMethod::Prescription);
    const std::unique_ptr<maps::TfrmRelat> report = w.window.BuildLensReport();
    QStringList texts;
    for (const maps::ReportPage::Text &text : report->page().texts()) texts << text.text;
    for (const QString &line : w.Memo().split(QLatin1Char('\n')))
        if (!line.isEmpty()) {
            EXPECT_TRUE(texts.contains(line)) << line.toStdString();
        }
    for (const char *line : {"Prescrição do Óculos:", "Esférico   : -3.00", "DV         : 12", "Maria da Silva", "Dr. João"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(line))) << line;

    // Painted: the fluorescein map's greens on the page.
    QImage page(maps::kReportWidth, maps::kReportHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    report->PaintOn(page);
    int greens = 0;
    for (int y = 196; y < 436; ++y)
        for (int x = 538; x < 858; ++x) {
            const QRgb c = page.pixel(x, y);
            greens += qGreen(c) > qRed(c) + 15 && qGreen(c) > qBlue(c) + 15;
        }
    EXPECT_GT(greens, 2000);

    orvia::testing::TempDir dir;
    const QString pdf = QString::fromStdString((dir / "lente.pdf"));
    report->WritePdf(pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) {
        QFile::remove(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/lentara-report.pdf"));
        QFile::copy(pdf, qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/lentara-report.pdf"));
    }

    // "Imprimir lente" previews the same page.
    QString preview;
    WhenModal([&](QWidget *dialog) {
        preview = dialog->metaObject()->className();
        dialog->close();
    });
    w.Named<QPushButton>("Button9")->click();
    EXPECT_EQ(preview, QStringLiteral("QPrintPreviewDialog"));
}

// F1 and the help button open the fitting's help page.
TEST(LentaraWindow, HelpOpensItsPage) {
    orvia::testing::ScriptedUi ui;
    orvia::testing::TempDir program;
    const QString programDirectory = QString::fromStdString(program.path().string());
    QDir(programDirectory).mkpath(QStringLiteral("ajuda"));
    QFile page(programDirectory + QStringLiteral("/ajuda/AjudaLenteDeContato.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    Window w(kNormal, programDirectory);
    w.Named<QToolButton>("btnAjuda")->click();
    // Earlier windows of this run may keep the activation on platforms without a window manager.
    QApplication::setActiveWindow(&w.window);
    QTest::keyClick(&w.window, Qt::Key_F1);
    ASSERT_EQ(ui.opened.size(), 2u);
    for (const QUrl &url : ui.opened) EXPECT_EQ(url, QUrl::fromLocalFile(page.fileName()));
}

}  // namespace
}  // namespace orvia::lentara

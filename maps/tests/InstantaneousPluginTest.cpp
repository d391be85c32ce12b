// The Instantaneo plug-in through its built library: its description, its thumbnail entry point
// on exact ring data of a prolate conicoid (meridional powers, not the axial ones nor the
// tangential module's scaled ones), its printed report and its window's title.
#include "Bmp.h"
#include "Inicial.h"
#include "Instantaneous.h"
#include "InstantaneousReport.h"
#include "MemoryStream.h"
#include "ModuleExam.h"
#include "ReportEntry.h"
#include "RingFixtures.h"
#include "RingProcessing.h"
#include "TempDir.h"
#include "VirtualInstrument.h"
#include "orvia_abi.h"

#include <QLabel>
#include <QLibrary>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace orvia::maps {
namespace {

struct Instantaneo {
    QLibrary library{QStringLiteral(INSTANTANEO_LIBRARY)};
    Instantaneo() {
        library.setLoadHints(QLibrary::PreventUnloadHint);
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    }
    ~Instantaneo() { library.unload(); }
    template <typename F> F Entry(const char *name) { return reinterpret_cast<F>(library.resolve(name)); }
};

TEST(InstantaneoPlugin, DescribesItself) {
    Instantaneo plugin;
    const auto info = plugin.Entry<OrviaInfoMapaFn>("InfoMapa");
    ASSERT_NE(info, nullptr);
    MemoryStream stream;
    EXPECT_EQ(info(stream.stream()), 0);
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "Mapa Instantâneo\r\n1\r\n6\r\n1.0\r\n");
}

// A prolate cornea (Q = -0.5) flattens along its meridians faster than its axial powers show:
// the largest power is the apex's, the 3 mm keratometry below the axial one, the radii 337.5 / P.
TEST(InstantaneoPlugin, ThumbnailSummaryInMeridionalPowers) {
    const MapExam exam = testing::ConicExam(7.0, -0.5);
    Instantaneo plugin;
    const auto visualizar = plugin.Entry<OrviaVisualizarFn>("Visualizar");
    ASSERT_NE(visualizar, nullptr);
    MemoryStream image;
    OrviaKeratometrySummary s{};
    ASSERT_EQ(visualizar(nullptr, image.stream(), nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows,
                         exam.pupil.values, &s, exam.mmPerPixel), 0);
    const double apex = 337.5 / 7.0;
    EXPECT_NEAR(s.maxPower, apex, 0.01);
    EXPECT_LT(s.steepPower, apex - 0.3);
    EXPECT_GT(s.steepPower, apex - 2.0);
    EXPECT_NEAR(s.steepRadius, 337.5 / s.steepPower, 1e-9);
    EXPECT_NEAR(s.powerDifference, 0.0, 0.02);
    const auto bitmap = DecodeBmp(image.Bytes());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 640);
    EXPECT_EQ(bitmap->height, 480);
    EXPECT_NE(bitmap->at(320 + 60, 240), 0xFFFFFFFFu);  // the map
}

// Views 1 and 3 to 6 of the report (the 3D view needs OpenGL), one A4 landscape page each.
TEST(InstantaneoPlugin, ReportOfEveryViewIsOneA4LandscapePage) {
    const MapExam exam = testing::ConicExam(7.8, -0.25);
    Instantaneo plugin;
    const auto relatorio = plugin.Entry<OrviaRelatorioPDFFn>("RelatorioPDF");
    ASSERT_NE(relatorio, nullptr);
    orvia::testing::TempDir dir;
    const OrviaDeviceParams params{2, exam.mmPerPixel, -120.0};
    for (int view : {1, 3, 4, 5, 6}) {
        const std::string path = dir / ("i" + std::to_string(view) + ".pdf");
        ASSERT_EQ(relatorio(nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows, exam.pupil.values, &params, view,
                            path.c_str()), 0) << view;
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().substr(0, 4), "%PDF");
        EXPECT_NE(bytes.str().find("/Count 1"), std::string::npos) << view;
    }
    EXPECT_EQ(relatorio(nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows, exam.pupil.values, &params, 7,
                        (dir / "i7.pdf").c_str()), -1);
}

// The window, as ProcessaMapa prepares it: its title, the six tabs of the axial window, the
// report's titles, and the central reading, the apex's power.
TEST(InstantaneoPlugin, WindowAndReportTitles) {
    orvia::testing::TempDir dir;
    MapWindowInput input;
    input.exam = testing::ConicExam(7.8, -0.25);
    input.z0 = -120.0;
    PrepareModuleExam(kInstantaneousModule, input.exam, input.z0);
    input.header = {"Maria da Silva", "12", "", "Olho Direito", "12/12/2026", "14:30", "Dr. João"};
    input.programDirectory = QString::fromStdString(dir.path().string());
    TfrmMapa window(kInstantaneousModule, std::move(input));
    window.Prepare();
    window.resize(1200, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblTitulo"))->text(), QStringLiteral("Mapa Instantâneo "));
    ASSERT_EQ(window.pages()->count(), 6);
    EXPECT_EQ(window.pages()->tabText(5), QStringLiteral("Absoluto"));
    EXPECT_EQ(&ReportModuleOf(kInstantaneousModule), &kInstantaneousReport);
    EXPECT_STREQ(kInstantaneousReport.titleLabel, "Mapa Instantâneo - ");
    EXPECT_NEAR(window.views().results().central.power, 337.5 / 7.8, 0.01);
}

// A cone 1.5 mm below the apex (image y downwards), rendered and measured: the instantaneous
// powers along the meridian through it peak at the cone, where the axial ones only keep rising
// past it; the meridian above the apex has no such peak.
TEST(InstantaneoPlugin, OutlinesAConeWhereItIs) {
    instrument::CameraSettings camera;
    const processing::FrameResult frame = processing::ProcessFrame(
        processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea("keratoconus:7.8,-0.25,0,1.5,0.04,2.0"), {}, camera)),
        camera.mmPerPixel, processing::InstallationSettings{});
    ASSERT_EQ(frame.code, processing::kUsable);
    MapWindowInput input;
    input.exam.m = frame.m;
    input.exam.d = frame.d;
    input.exam.counts = frame.counts;
    input.exam.mmPerPixel = camera.mmPerPixel;
    input.exam.centreX = static_cast<int>(std::lround(frame.centre.x));
    input.exam.centreY = static_cast<int>(std::lround(frame.centre.y));
    input.z0 = camera.z0;
    const MapExam axial = input.exam;
    PrepareModuleExam(kInstantaneousModule, input.exam, input.z0);
    const MapExam &inst = input.exam;
    const auto steepest = [](const MapExam &exam, std::size_t row) {
        int best = 1;
        for (int j = 1; j <= exam.counts[row]; ++j)
            if (exam.d[row][j] > exam.d[row][best]) best = j;
        return best;
    };
    const std::size_t below = 89, above = 269;  // image meridians 90 and 270
    const int peak = steepest(inst, below);
    EXPECT_NEAR(inst.m[below][peak] * inst.mmPerPixel, 1.5, 0.4);
    EXPECT_GT(inst.d[below][peak], inst.d[below][inst.counts[below]] + 3.0);  // it falls again outside the cone
    EXPECT_GT(inst.d[below][peak], axial.d[below][peak] + 2.0);               // steeper than the axial power there
    EXPECT_GT(axial.m[below][steepest(axial, below)], inst.m[below][peak]);   // the axial peak lies further out
    EXPECT_GT(inst.d[below][peak], inst.d[above][peak] + 5.0);

    // The window on this exam, kept as a picture when ORVIA_SHOTS names a directory.
    orvia::testing::TempDir dir;
    input.header = {"Cone Inferior", "7", "", "Olho Direito", "13/12/2026", "09:45", "Dr. João"};
    input.programDirectory = QString::fromStdString(dir.path().string());
    TfrmMapa window(kInstantaneousModule, std::move(input));
    window.Prepare();
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
        window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/instantaneo-cone.png"));
}

}  // namespace
}  // namespace orvia::maps

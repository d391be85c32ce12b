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
#include "TempDir.h"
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

}  // namespace
}  // namespace orvia::maps

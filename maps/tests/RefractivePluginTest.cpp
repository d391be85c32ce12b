// The Refrativo plug-in through its built library: its description, its thumbnail entry point
// on exact ring data of a sphere (refractive powers, radii as focal distances), and its printed
// report of every view as a one-page A4 landscape PDF.
#include "Bmp.h"
#include "MemoryStream.h"
#include "Refraction.h"
#include "RingFixtures.h"
#include "TempDir.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <QGuiApplication>
#include <QLibrary>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace orvia::maps {
namespace {

struct Refrativo {
    QLibrary library{QStringLiteral(REFRATIVO_LIBRARY)};
    Refrativo() { EXPECT_TRUE(library.load()) << library.errorString().toStdString(); }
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

// Views 1 and 3 to 6 of the report (the 3D view needs OpenGL), one A4 landscape page each.
TEST(RefrativoPlugin, ReportOfEveryViewIsOneA4LandscapePage) {
    const MapExam exam = testing::ConicExam(7.8, 0.0);
    Refrativo plugin;
    const auto relatorio = plugin.Entry<OrviaRelatorioPDFFn>("RelatorioPDF");
    ASSERT_NE(relatorio, nullptr);
    orvia::testing::TempDir dir;
    const OrviaDeviceParams params{2, exam.mmPerPixel, -120.0};
    for (int view : {1, 3, 4, 5, 6}) {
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

}  // namespace
}  // namespace orvia::maps

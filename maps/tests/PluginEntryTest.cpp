#include "Bmp.h"
#include "MapFixtures.h"
#include "MemoryStream.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace orvia::maps {
namespace {

struct Plugin {
    QLibrary library;
    OrviaInfoMapaFn info = nullptr;
    OrviaVisualizarFn visualizar = nullptr;
    explicit Plugin(const char *path) : library(QString::fromUtf8(path)) {
        // Released but kept mapped, as the program keeps them: Qt's font cache may still hold
        // the font names a plug-in drew with.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
        info = reinterpret_cast<OrviaInfoMapaFn>(library.resolve("InfoMapa"));
        visualizar = reinterpret_cast<OrviaVisualizarFn>(library.resolve("Visualizar"));
    }
    ~Plugin() { library.unload(); }
};

struct Thumbnail {
    int32_t result = 0;
    OrviaKeratometrySummary summary{};
    Bitmap image;
};

Thumbnail Visualize(const char *path, const MapExam &exam, double centreX = 318.4, double centreY = 241.6,
                    double f = 0.024) {
    Plugin plugin(path);
    Thumbnail out;
    MemoryStream stream;
    out.summary.steepPower = -1;  // must be overwritten
    out.result = plugin.visualizar(nullptr, stream.stream(), nullptr, centreX, centreY, exam.m.rows, exam.counts.values,
                                   exam.d.rows, exam.pupil.values, &out.summary, f);
    EXPECT_EQ(stream.Position(), 0);
    if (auto image = DecodeBmp(stream.Bytes())) out.image = *image;
    return out;
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

TEST(MapPlugins, InfoMapaDescribesEachModule) {
    for (const auto &[path, name] : {std::pair{AXIAL_LIBRARY, "Mapa Axial"}, {TANGENCIAL_LIBRARY, "Mapa Tangencial"}}) {
        Plugin plugin(path);
        ASSERT_NE(plugin.info, nullptr);
        ASSERT_NE(plugin.visualizar, nullptr);
        MemoryStream stream;
        EXPECT_EQ(plugin.info(stream.stream()), 0);
        EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), std::string(name) + "\r\n1\r\n6\r\n1.0\r\n");
    }
}

TEST(MapPlugins, AxialThumbnailOfASphere) {
    const Thumbnail t = Visualize(AXIAL_LIBRARY, testing::SphereExam(43.0));
    ASSERT_EQ(t.result, 0);
    ASSERT_EQ(t.image.width, 640);
    ASSERT_EQ(t.image.height, 480);
    // White where there is no map, the map itself around (320, 240) whatever the exam centre.
    for (const auto &[x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320 + 180, 240}}) EXPECT_EQ(t.image.at(x, y), kWhite) << x << "," << y;
    const uint32_t mapColour = t.image.at(320 + 100, 240);
    EXPECT_NE(mapColour, kWhite);
    EXPECT_EQ(t.image.at(320, 240 - 150), mapColour);
    EXPECT_EQ(t.image.at(320 + 175, 240), mapColour);  // ring 16 at radius 176 is the exclusive limit
    // The dotted circle of radius 200, and the cross inverting the map under it.
    EXPECT_EQ(t.image.at(520, 240), kBlack);
    EXPECT_EQ(t.image.at(320, 440), kBlack);
    EXPECT_EQ(t.image.at(320 + 3, 240), (~mapColour & 0xFFFFFFu) | 0xFF000000u);
    EXPECT_EQ(t.image.at(320 + 5, 240), mapColour);
    // Label text in black: "180" left of the circle (shifted 10 left), "0" right of it.
    const auto darkIn = [&](int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) dark += t.image.at(x, y) == kBlack;
        return dark;
    };
    EXPECT_GT(darkIn(110, 234, 135, 246), 10);
    EXPECT_GT(darkIn(520, 234, 528, 246), 5);
    EXPECT_EQ(darkIn(100, 100, 110, 120), 0);

    EXPECT_DOUBLE_EQ(t.summary.steepPower, 43.0);
    EXPECT_DOUBLE_EQ(t.summary.flatPower, 43.0);
    EXPECT_DOUBLE_EQ(t.summary.steepRadius, 337.5 / 43.0);
    EXPECT_DOUBLE_EQ(t.summary.flatRadius, 337.5 / 43.0);
    EXPECT_DOUBLE_EQ(t.summary.powerDifference, 0.0);
    EXPECT_DOUBLE_EQ(t.summary.radiusDifference, 0.0);
    EXPECT_DOUBLE_EQ(t.summary.steepAxis, 0.0);  // every pair ties: the last, 180, wins
    EXPECT_DOUBLE_EQ(t.summary.flatAxis, 90.0);
    EXPECT_DOUBLE_EQ(t.summary.maxPower, 43.0);
}

TEST(MapPlugins, KeratometryOfAToricExam) {
    // Steepest along image meridian 30 (44 D), flattest along 120 (42 D). Samples hold two
    // decimals, so pairs 28..32 all read 44.00 and the last of them, 32, is the steep pair:
    // axis 180 - 32 = 148.
    const Thumbnail t = Visualize(AXIAL_LIBRARY, testing::ToricExam(42.0, 2.0, 30));
    ASSERT_EQ(t.result, 0);
    EXPECT_DOUBLE_EQ(t.summary.steepPower, 44.0);
    EXPECT_DOUBLE_EQ(t.summary.flatPower, 42.0);
    EXPECT_DOUBLE_EQ(t.summary.steepAxis, 148.0);
    EXPECT_DOUBLE_EQ(t.summary.flatAxis, 58.0);
    EXPECT_DOUBLE_EQ(t.summary.powerDifference, 2.0);
    EXPECT_DOUBLE_EQ(t.summary.radiusDifference, 337.5 / 44.0 - 337.5 / 42.0);
    EXPECT_DOUBLE_EQ(t.summary.maxPower, 44.0);
    // Steep and flat meridians get different colours.
    const int r = 100;
    const auto at = [&](int degrees) {
        return t.image.at(320 + static_cast<int>(std::lround(r * std::cos(degrees * M_PI / 180))),
                          240 + static_cast<int>(std::lround(r * std::sin(degrees * M_PI / 180))));
    };
    EXPECT_NE(at(30), at(120));
    EXPECT_EQ(at(30), at(210));
}

TEST(MapPlugins, TangentialConvertsFirstAndDrawsItsSmallerCircle) {
    const Thumbnail t = Visualize(TANGENCIAL_LIBRARY, testing::SphereExam(43.0), 320, 240, 0.024);
    ASSERT_EQ(t.result, 0);
    EXPECT_DOUBLE_EQ(t.summary.steepPower, 41.97);  // 43 x (1 - 0.024) = 41.968, as a sample
    EXPECT_NEAR(t.summary.maxPower, 41.968, 1e-12);
    EXPECT_EQ(t.image.at(320 + 160, 240), kBlack);
    EXPECT_NE(t.image.at(320 + 200, 240), kBlack);
}

TEST(MapPlugins, ExamsWithoutDataOrWithBrokenRings) {
    MapExam empty = testing::SphereExam(43.0, 1);
    Thumbnail t = Visualize(AXIAL_LIBRARY, empty);
    ASSERT_EQ(t.result, 0);
    EXPECT_EQ(t.image.at(320 + 5, 240 + 5), kWhite);  // nothing drawn
    EXPECT_DOUBLE_EQ(t.summary.steepPower, 0.0);
    EXPECT_DOUBLE_EQ(t.summary.maxPower, 43.0);

    MapExam broken = testing::SphereExam(43.0);
    broken.m[10][15] = broken.m[10][14];  // coinciding rings at the end of a meridian
    t = Visualize(AXIAL_LIBRARY, broken);
    EXPECT_EQ(t.result, -1);
    EXPECT_EQ(t.image.width, 0);
}

TEST(MapPlugins, RefuseExamsThatFailTheCheckWithTheirError) {
    // Each once made Visualizar hang (a radius far past the grid), take gigabytes (a centre far
    // outside the image) or return nonsense as success (powers of 1e308, radii of zero).
    struct Case {
        const char *what;
        std::function<void(MapExam &, double &, double &)> spoil;
        const char *words;
    };
    const Case cases[] = {
        {"huge radius", [](MapExam &e, double &, double &) { e.m[45][16] = 1e300; }, "o raio do anel 16 (1e+300 pixels) sai da imagem"},
        {"centre far outside", [](MapExam &, double &x, double &) { x = -100000; }, "o centro (-100000, 241.6) está fora da imagem"},
        {"huge power", [](MapExam &e, double &, double &) { e.d[0][3] = 1e308; }, "o poder do anel 3 (1e+308 D) está fora de 5 a 150 D"},
        {"zero radii", [](MapExam &e, double &, double &) { for (auto &row : e.m.rows) for (double &r : row) r = 0; }, "o raio do anel 1 é zero"},
        {"count 17", [](MapExam &e, double &, double &) { e.counts[5] = 17; }, "o número de anéis (17)"},
    };
    for (const char *library : {AXIAL_LIBRARY, TANGENCIAL_LIBRARY})
        for (const Case &c : cases) {
            MapExam exam = testing::SphereExam(43.0);
            double x = 318.4, y = 241.6;
            c.spoil(exam, x, y);
            ::testing::internal::CaptureStderr();
            const Thumbnail t = Visualize(library, exam, x, y);
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(t.result, -1) << c.what;
            EXPECT_EQ(t.image.width, 0) << c.what;
            EXPECT_NE(err.find(std::string("Exame inválido: ") + c.words), std::string::npos) << c.what << ": " << err;
            EXPECT_LT(err.size(), 200u) << c.what;
        }
}

}  // namespace
}  // namespace orvia::maps

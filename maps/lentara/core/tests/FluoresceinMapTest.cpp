#include "FluoresceinMap.h"
#include "LensDesign.h"
#include "RenderedCornea.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvia::lentara {
namespace {

struct GreenCase {
    double um;
    int green;
};

TEST(GreenLevel, FullGreenFrom350MicronsAndBlackForNoTear) {
    const GreenCase cases[] = {{350.0, 255}, {900.0, 255}, {137.2, 100}, {1.372, 1}, {349.0, 254}, {0.0, 0}, {-20.0, 0}};
    for (const GreenCase &c : cases) EXPECT_EQ(GreenLevel(c.um / 1000.0), c.green) << c.um << " µm";
}

TEST(FluoresceinScale, TheRampMatchesTheMapsGreens) {
    EXPECT_EQ(ScaleRowGreen(0), 0);
    EXPECT_EQ(ScaleRowGreen(kFluoresceinScaleRows - 1), 255);
    EXPECT_NEAR(ScaleRowThicknessUm(216), 350.1, 0.05);
    // A label's thickness drawn on the map is the green of its row, to a level.
    for (int row = 0; row < kFluoresceinScaleRows; row += kScaleLabelStep)
        EXPECT_NEAR(GreenLevel(ScaleRowThicknessUm(row) / 1000.0), ScaleRowGreen(row), 1) << row;
}

// A grid whose thickness tells the meridian: 1 µm x meridian / 2, at every radius.
std::unique_ptr<FluoresceinGrid> MeridianCoded() {
    auto grid = std::make_unique<FluoresceinGrid>();
    for (int m = 1; m <= kMeridians; ++m)
        for (int r = 0; r < kFluoresceinRadii; ++r) grid->set(m, r, 0.0005 * m * (r <= 150 ? 1.0 : 0.0));
    return grid;
}

int Green(const QImage &image, int x, int y) { return qGreen(image.pixel(x, y)); }

TEST(FluoresceinRaster, OneMapPixelPerTwoCameraPixelsAroundTheCentre) {
    const auto grid = MeridianCoded();
    const QImage map = FluoresceinRaster(*grid, {150, 200});
    ASSERT_EQ(map.size(), QSize(320, 240));
    // The walk's centre sample (dx = dy = 0, meridian 360) lands at (159, 119).
    EXPECT_EQ(Green(map, 159, 119), GreenLevel(0.0005 * 360));
    // Right of it meridian 360, below 90, left 180, above 270: 2 camera pixels a map pixel.
    EXPECT_EQ(Green(map, 159 + 40, 119), GreenLevel(0.0005 * 360));
    EXPECT_EQ(Green(map, 159, 119 + 40), GreenLevel(0.0005 * 90));
    EXPECT_EQ(Green(map, 159 - 40, 119), GreenLevel(0.0005 * 180));
    EXPECT_EQ(Green(map, 159, 119 - 40), GreenLevel(0.0005 * 270));
    EXPECT_EQ(Green(map, 159 + 30, 119 + 30), GreenLevel(0.0005 * 45));
    EXPECT_EQ(Green(map, 159 - 30, 119 - 30), GreenLevel(0.0005 * 225));
    // Out to the smallest outer ring (150 camera pixels = 75 map pixels), no further.
    EXPECT_EQ(Green(map, 159 + 75, 119), GreenLevel(0.0005 * 360));
    EXPECT_EQ(map.pixel(159 + 76, 119), qRgb(0, 0, 0));
    EXPECT_EQ(map.pixel(159, 119 - 76), qRgb(0, 0, 0));
    for (int x = 0; x < 320; x += 7)
        for (int y = 0; y < 240; y += 7) {
            EXPECT_EQ(qRed(map.pixel(x, y)), 0);
            EXPECT_EQ(qBlue(map.pixel(x, y)), 0);
        }
}

TEST(FluoresceinRaster, AnOddOuterExtentKeepsTheCentre) {
    const auto grid = MeridianCoded();
    const QImage map = FluoresceinRaster(*grid, {120, 201});
    // dx runs -201, -199, ..., -1, 1, ...: the samples beside the centre are at (159, 119) and on.
    EXPECT_EQ(Green(map, 159, 119), GreenLevel(0.0005 * 225));  // dx = dy = -1
    EXPECT_EQ(Green(map, 160, 119), GreenLevel(0.0005 * 315));  // dx = 1, dy = -1
    EXPECT_EQ(map.pixel(159 + 61, 119), qRgb(0, 0, 0));          // radius 121 > 120
}

TEST(FluoresceinRaster, FlatLensGreenRimSteepLensCentralPoolAndBlackRim) {
    const auto exam = std::make_unique<testing::RenderedExam>(testing::Rendered("sphere:7.8", -120.0));
    const auto h = std::make_unique<CornealHeights>(ReconstructHeights(exam->m, exam->counts, testing::kMmPerPixel, -120.0));
    const auto flat = std::make_unique<LensFit>(FitLens(*h, 8.3, 0.02));
    const auto steep = std::make_unique<LensFit>(FitLens(*h, 7.4, 0.02));
    const QImage flatMap = FluoresceinRaster(flat->fluorescein, flat->outer);
    const QImage steepMap = FluoresceinRaster(steep->fluorescein, steep->outer);
    const int rim = flat->outer.outerMin / 2 - 3;  // map pixels from the centre, just inside the edge
    for (const QPoint d : {QPoint(rim, 0), QPoint(-rim, 0), QPoint(0, rim), QPoint(0, -rim)}) {
        SCOPED_TRACE(::testing::Message() << d.x() << "," << d.y());
        EXPECT_GT(Green(flatMap, 159 + d.x(), 119 + d.y()), 3 * Green(flatMap, 159, 119));
        EXPECT_EQ(Green(steepMap, 159 + d.x(), 119 + d.y()), 0);
    }
    EXPECT_EQ(Green(flatMap, 159, 119), GreenLevel(0.02));
    EXPECT_GT(Green(steepMap, 159, 119), Green(steepMap, 159 + rim / 2, 119));  // pooling under the centre
}

}  // namespace
}  // namespace orvia::lentara

namespace orvia::lentara {
namespace {

// The map of a lens of back radius `backRadiusMm` (the base-curve rule's for the exam's
// keratometry when 0) with `clearanceMm`; kept as ORVIA_SHOTS/NAME when that is set.
QImage Fitted(const testing::RenderedExam &exam, double backRadiusMm, double clearanceMm, const char *name) {
    if (backRadiusMm == 0.0)
        backRadiusMm =
            LensFromRefraction({-2.0, 0.0, 0.0, 9.2}, FittingKeratometry(exam.m, exam.d, exam.counts, testing::kMmPerPixel))
                .backRadiusMm;
    const auto h = std::make_unique<CornealHeights>(ReconstructHeights(exam.m, exam.counts, testing::kMmPerPixel, -120.0));
    const auto fit = std::make_unique<LensFit>(FitLens(*h, backRadiusMm, clearanceMm));
    const QImage map = FluoresceinRaster(fit->fluorescein, fit->outer);
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) map.save(qEnvironmentVariable("ORVIA_SHOTS") + "/" + name);
    return map;
}

// Map pixels per millimetre: one map pixel covers two camera pixels of 0.024 mm.
constexpr double kMapPixelsPerMm = 1.0 / 0.048;

TEST(FluoresceinRaster, AnInferiorConeUnderSteepAndFlatLenses) {
    // A cone 0.6 mm inferior and 0.35 mm temporal, 70 µm high and 2 mm wide, under the lids
    // of an ordinary capture (K about 64 / 61 D).
    const auto exam = std::make_unique<testing::RenderedExam>(
        testing::Rendered("keratoconus:7.40,-0.25,-0.35,0.60,0.070,2.00", -120.0, 3.8, 4.3));
    const int at1mm = qRound(kMapPixelsPerMm), at3mm = qRound(3 * kMapPixelsPerMm);
    // The base curve of its keratometry is steep: tear pooled over the cone, touch from 3 mm.
    const QImage steep = Fitted(*exam, 0.0, 0.02, "fluoresceina-cone-K.png");
    for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        SCOPED_TRACE(::testing::Message() << d.x() << "," << d.y());
        EXPECT_GE(Green(steep, 159 + at1mm * d.x(), 119 + at1mm * d.y()), GreenLevel(0.01));
        EXPECT_EQ(Green(steep, 159 + at3mm * d.x(), 119 + at3mm * d.y()), 0);
    }
    // A lens of a normal cornea's radius bears on the apex and leaves the tear pooling below
    // it, where the cone falls away, while the upper cornea meets the lens.
    const QImage flat = Fitted(*exam, 7.8, 0.0, "fluoresceina-cone-7.80.png");
    EXPECT_EQ(Green(flat, 159, 119), 0);
    const int below = Green(flat, 159, 119 + at3mm), above = Green(flat, 159, 119 - at3mm);
    EXPECT_GT(below, GreenLevel(0.1));
    EXPECT_LT(above, below / 4);
}

TEST(FluoresceinRaster, ANormalCorneaUnderItsBaseCurvePoolsCentrallyAndThinsOutwards) {
    // A prolate cornea under the lids; the base curve is 0.5 D steeper than its K.
    const auto exam = std::make_unique<testing::RenderedExam>(testing::Rendered("conic:7.80,-0.25", -120.0, 3.8, 4.3));
    const QImage map = Fitted(*exam, 0.0, 0.02, "fluoresceina-normal-K.png");
    EXPECT_EQ(Green(map, 159, 119), GreenLevel(0.02));
    for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        SCOPED_TRACE(::testing::Message() << d.x() << "," << d.y());
        for (int r = 1; r <= qRound(3 * kMapPixelsPerMm); ++r)
            EXPECT_LE(Green(map, 159 + r * d.x(), 119 + r * d.y()), Green(map, 159 + (r - 1) * d.x(), 119 + (r - 1) * d.y()));
        EXPECT_GT(Green(map, 159 + qRound(1.5 * kMapPixelsPerMm) * d.x(), 119 + qRound(1.5 * kMapPixelsPerMm) * d.y()), 0);
    }
}

}  // namespace
}  // namespace orvia::lentara

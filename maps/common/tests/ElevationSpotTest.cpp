// The elevation map's polar grid and scale, and the spot diagram of the refractive map.
#include "ElevationMap.h"
#include "RingFixtures.h"
#include "Rounding.h"
#include "SpotDiagram.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>

namespace orvia::maps {
namespace {

using testing::ConicExam;

ElevationRingData RingsWithElevations(std::initializer_list<double> values) {
    ElevationRingData rings;
    int j = 1;
    for (double v : values) rings.elevation[0][j++] = v;
    rings.counts[0] = j - 1;
    return rings;
}

// Max is the largest elevation + 0.1, Min the lowest negative one (0 when there is none),
// Centre halfway, Step a fifteenth of the span, all to two decimals; levels by |Step|.
TEST(ElevationScale, AutomaticValues) {
    struct Case {
        std::initializer_list<double> values;
        double max, min, centre, step;
    };
    const Case cases[] = {
        {{1.0, 2.5, 4.0}, 4.1, 0.0, 2.05, 0.27},              // no negative elevation: minimum 0
        {{-3.0, 1.0, 5.9}, 6.0, -3.0, 1.5, 0.6},
        {{-12.345, -1.0}, 0.1, -12.35, -6.12, 0.83},            // none above 0: Max 0.1
    };
    for (const Case &c : cases) {
        const ColourScale s = ComputeElevationScale(RingsWithElevations(c.values));
        EXPECT_DOUBLE_EQ(s.max, c.max);
        EXPECT_DOUBLE_EQ(s.min, c.min);
        EXPECT_DOUBLE_EQ(s.centre, c.centre);
        EXPECT_DOUBLE_EQ(s.step, c.step);
        EXPECT_DOUBLE_EQ(s.level[7], s.centre);
        EXPECT_DOUBLE_EQ(s.level[0], s.centre - 7 * s.step);
        EXPECT_DOUBLE_EQ(s.level[14], s.centre + 7 * s.step);
    }
}

// Rings past a meridian's count take no part in the scale.
TEST(ElevationScale, OnlyCountedRings) {
    ElevationRingData rings = RingsWithElevations({2.0, 3.0});
    rings.elevation[0][5] = -50.0;
    rings.elevation[1][1] = 40.0;  // meridian 2 has no rings
    const ColourScale s = ComputeElevationScale(rings);
    EXPECT_DOUBLE_EQ(s.max, 3.1);
    EXPECT_DOUBLE_EQ(s.min, 0.0);
}

// A personalised scale takes the typed values; a negative step still rises.
TEST(ElevationScale, Personalised) {
    const PersonalisedValues typed{10.0, -10.0, 1.0, -2.0};
    const ColourScale s = ComputeElevationScale(RingsWithElevations({1.0}), &typed);
    EXPECT_TRUE(s.personalised);
    EXPECT_DOUBLE_EQ(s.level[14], 15.0);
    EXPECT_DOUBLE_EQ(s.level[0], -13.0);
}

// A sphere of the reference radius: 0 µm (within the reconstruction's few µm) wherever the
// polar grid has a value, which it has from the centre to the last ring.
TEST(ElevationMap, SphereIsFlatOnThePolarGrid) {
    const MapExam exam = ConicExam(7.8, 0.0);
    ElevationResults results;
    ComputeElevation(exam, -120.0, std::nullopt, nullptr, "", results);
    EXPECT_NEAR(results.rings.referenceRadius, 7.8, 0.0051);
    const int last = static_cast<int>(std::trunc(exam.m[0][16]));
    for (int k = 1; k <= kMeridians; k += 7) {
        EXPECT_TRUE(results.polar.valid(k, 0));
        EXPECT_FALSE(results.polar.valid(k, last + 1));
        for (int r = 0; r < last; ++r) {
            ASSERT_TRUE(results.polar.valid(k, r)) << r;
            EXPECT_NEAR(results.polar.at(k, r), 0.0, 2.0);
            EXPECT_NEAR(results.polar.at(k, r, ElevationPolarGrid::Cornea), results.polar.at(k, r, ElevationPolarGrid::Sphere), 2.0);
        }
    }
    // The sphere's sag at the outer rings, in µm.
    EXPECT_GT(results.polar.at(1, last - 1, ElevationPolarGrid::Sphere), 1000.0);
    // The keratometry reads the axial powers.
    EXPECT_NEAR(results.axial.zones[0].steepPower, 337.5 / 7.8, 0.01);
}

// Between the rings the polar grid follows a conicoid's elevation over its reference sphere up
// to the last ring (a spline that left the last ring out and extended the cubic before it would
// stray 7 µm there on Q = -0.5).
TEST(ElevationMap, ConicoidBetweenTheRings) {
    for (const double Q : {-0.5, 0.3}) {
        const MapExam exam = ConicExam(7.8, Q);
        ElevationResults results;
        ComputeElevation(exam, -120.0, std::nullopt, nullptr, "", results);
        const double R = results.rings.referenceRadius;
        for (int k : {1, 200}) {
            for (int r = 0; r < static_cast<int>(exam.m[0][16]); ++r) {
                const double h = r * exam.mmPerPixel;
                const double analytic = (testing::ConicSag(7.8, Q, h) - (R - std::sqrt(R * R - h * h))) * 1000.0;
                ASSERT_TRUE(results.polar.valid(k, r));
                EXPECT_NEAR(results.polar.at(k, r), analytic, 2.5) << "Q " << Q << " radius " << r;
            }
        }
    }
}

// A conicoid flatter outwards lies below its mean sphere at the edge; the personalised radius
// moves the sphere and is kept to two decimals.
TEST(ElevationMap, PersonalisedRadius) {
    const MapExam exam = ConicExam(7.8, -0.5);
    ElevationResults automatic, personal;
    ComputeElevation(exam, -120.0, std::nullopt, nullptr, "", automatic);
    ComputeElevation(exam, -120.0, 8.1234, nullptr, "", personal);
    EXPECT_DOUBLE_EQ(personal.rings.referenceRadius, 8.12);
    EXPECT_LT(automatic.rings.referenceRadius, 8.12);
    // A flatter sphere lies behind: the cornea rises above it at the edge.
    EXPECT_GT(personal.rings.elevation[0][16], automatic.rings.elevation[0][16]);
    double highest = 0.0;
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (int j = 1; j <= personal.rings.counts[k]; ++j) highest = std::max(highest, personal.rings.elevation[k][j]);
    EXPECT_NEAR(personal.scale.max, highest + 0.1, 0.005);
}

RefractionTrace SphereTrace(double R = 7.8) {
    const MapExam exam = ConicExam(R, 0.0);
    return TraceRefraction(ReconstructProfile(BuildPlacidoTarget(-120.0), exam.m, exam.counts, exam.mmPerPixel), exam.d);
}

// Labels 0, M / 5 ... 2M; the scale is half the image height less 10 over the spread.
TEST(SpotDiagram, GeometryAndLabels) {
    const RefractionTrace trace = SphereTrace();
    const SpotGeometry g = SpotGeometryOf(trace, 0.024);
    double M = 0.0;
    for (const auto &row : trace.retina)
        for (double v : row) M = std::max(M, std::fabs(v));
    EXPECT_DOUBLE_EQ(g.M, M);
    EXPECT_NEAR(g.g * g.Mp, (kSpotHeight - 20) / 2.0, 1e-9);
    EXPECT_EQ(g.cx, 239);  // 478 x 0.5
    EXPECT_EQ(g.cy, 180);  // 359 x 0.5 = 179.5, halves to even
    const auto labels = SpotScaleLabels(g);
    EXPECT_NEAR(labels[0], 0.0, 1e-12);
    EXPECT_NEAR(labels[5], M, 1e-12);
    EXPECT_NEAR(labels[10], 2 * M, 1e-12);
    EXPECT_NEAR(labels[6], 1.2 * M, 1e-12);
}

// Every traced ring is a dot along its meridian, inside the spread's circle; nothing is drawn
// when no ray was traced, and the readout is empty outside the circle.
TEST(SpotDiagram, DotsAndReadout) {
    const RefractionTrace trace = SphereTrace();
    const SpotGeometry g = SpotGeometryOf(trace, 0.024);
    QImage image(kSpotWidth, kSpotHeight, QImage::Format_RGB32);
    DrawSpotDiagram(image, trace, g, kWindowSpotColours);
    int dots = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == kWindowSpotColours.dot) {
                ++dots;
                EXPECT_LE(std::hypot(x - g.cx, y - g.cy), g.Mp * g.g + 1.5);
            }
    EXPECT_GT(dots, 16 * 30);
    // Meridian 90 runs below the centre: its tenth ring's dot.
    const double a = 90 * kTargetPi / 180.0;
    const double r = trace.retina[89][10] / 0.024 * g.g;
    EXPECT_EQ(image.pixel(g.cx + RoundToInt(std::cos(a) * r), g.cy + RoundToInt(std::sin(a) * r)), kWindowSpotColours.dot);

    // 60 pixels right of the centre (179.5 down): meridian 360; up and right at 45 degrees:
    // meridian 315.
    const SpotReadout right = SpotReadoutAt(g, 299, 180);
    ASSERT_TRUE(right.inside);
    EXPECT_EQ(right.angle, QStringLiteral("1º"));
    EXPECT_EQ(right.distance, QString::number(RoundToInt(std::hypot(60, 0.5) / g.g) * 0.024, 'f', 2) + " mm");
    const SpotReadout upRight = SpotReadoutAt(g, 279, 139);
    ASSERT_TRUE(upRight.inside);
    EXPECT_EQ(upRight.angle, QStringLiteral("46º"));
    EXPECT_FALSE(SpotReadoutAt(g, 2, 2).inside);

    RefractionTrace none;
    const SpotGeometry empty = SpotGeometryOf(none, 0.024);
    EXPECT_EQ(empty.g, 0.0);
    DrawSpotDiagram(image, none, empty, kReportSpotColours);
    EXPECT_EQ(image.pixel(g.cx, g.cy), kReportSpotColours.background);
    EXPECT_FALSE(SpotReadoutAt(empty, g.cx, g.cy).inside);
}

// The scales: their lines and the nine ticks in the text colour.
TEST(SpotDiagram, ScaleTicks) {
    const SpotGeometry g = SpotGeometryOf(SphereTrace(), 0.024);
    QImage horizontal(kSpotHorizontalScaleWidth, kSpotHorizontalScaleHeight, QImage::Format_RGB32);
    QImage vertical(kSpotVerticalScaleWidth, kSpotHeight, QImage::Format_RGB32);
    DrawSpotScales(horizontal, vertical, g, kReportSpotColours);
    const QRgb ink = kReportSpotColours.text;
    for (int i = 1; i <= 9; ++i) {
        const int x = RoundToInt(i * kSpotHorizontalScaleWidth / 10.0);
        EXPECT_EQ(horizontal.pixel(x, 4), ink) << i;
        const int y = RoundToInt(i * kSpotHeight / 10.0);
        EXPECT_EQ(vertical.pixel(kSpotVerticalScaleWidth - 3, y), ink) << i;
    }
    EXPECT_EQ(horizontal.pixel(200, 1), ink);
    EXPECT_EQ(vertical.pixel(kSpotVerticalScaleWidth - 1, 200), ink);
    EXPECT_EQ(horizontal.pixel(kSpotHorizontalScaleWidth - 2, 1), kReportSpotColours.background);
}

}  // namespace
}  // namespace orvia::maps

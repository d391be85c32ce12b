// The map pictures at chosen pixels: composition over the eye image, pupil, grid,
// keratometry axes, annotations, legends, numeric and tabular views.
#include "ImageChecks.h"
#include "Legends.h"
#include "MapFixtures.h"
#include "NumericView.h"
#include "Overlays.h"
#include "TabularView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace orvia::maps {
namespace {

using testing::At;
using testing::Count;
using testing::kBlack;
using testing::kBlue;
using testing::kRed;
using testing::kWhite;
using testing::kYellow;

QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}


// The smallest rectangle holding every pixel of `colour`; empty when there is none.
QRect Bounds(const QImage &image, QRgb colour) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == colour) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// ---- ComposeView ----

TEST(ViewsCompose, BlackRasterPixelsShowTheEyeImageOrTheBackground) {
    QImage raster = Filled(4, 3, kBlack);
    raster.setPixel(1, 1, 0xFF123456u);
    raster.setPixel(2, 0, 0xFF010000u);  // nearly black is a colour, not "no data"
    const QImage eye = Filled(4, 3, 0xFF808080u);
    const QRgb background = 0xFF00FF00u;

    struct Case {
        const QImage *eye;
        QRgb noData;
    } cases[] = {{&eye, 0xFF808080u}, {nullptr, background}};
    for (const Case &c : cases) {
        QImage view = Filled(4, 3, kWhite);
        ComposeView(raster, view, c.eye, background, true);
        EXPECT_EQ(At(view, 1, 1), 0xFF123456u);
        EXPECT_EQ(At(view, 2, 0), 0xFF010000u);
        EXPECT_EQ(At(view, 0, 0), c.noData);
        EXPECT_EQ(At(view, 3, 2), c.noData);
        EXPECT_EQ(Count(view, c.noData), 10);
    }
}

TEST(ViewsCompose, CentresASmallerRasterAndLeavesTheRestOfTheView) {
    QImage raster = Filled(2, 2, 0xFF00A000u);
    raster.setPixel(0, 0, kBlack);
    QImage view = Filled(6, 4, kWhite);
    ComposeView(raster, view, nullptr, kBlue, true);
    // Offset ((6 - 2) / 2, (4 - 2) / 2) = (2, 1).
    EXPECT_EQ(At(view, 2, 1), kBlue);
    EXPECT_EQ(At(view, 3, 1), 0xFF00A000u);
    EXPECT_EQ(At(view, 3, 2), 0xFF00A000u);
    EXPECT_EQ(Count(view, 0xFF00A000u), 3);
    EXPECT_EQ(Count(view, kWhite), 20);
}

TEST(ViewsCompose, StretchesTheEyeImageOnlyWhenAsked) {
    QImage eye = Filled(2, 1, kRed);
    eye.setPixel(1, 0, kBlue);
    const QImage raster = Filled(4, 2, kBlack);
    for (bool stretch : {true, false}) {
        QImage view = Filled(4, 2, kWhite);
        ComposeView(raster, view, &eye, kYellow, stretch);
        EXPECT_EQ(At(view, 0, 0), kRed);
        if (stretch) {
            EXPECT_EQ(At(view, 0, 1), kRed);
            EXPECT_EQ(At(view, 3, 1), kBlue);
            EXPECT_EQ(At(view, 2, 0), kBlue);
        } else {
            EXPECT_EQ(At(view, 1, 0), kBlue);
            EXPECT_EQ(At(view, 2, 0), kWhite);
            EXPECT_EQ(At(view, 0, 1), kWhite);
        }
    }
}

// ---- Pupil and grid ----

TEST(ViewsPupil, EllipseSpansTheScaledRoundedBoxAndIsNotFilled) {
    PupilBox pupil;
    pupil.values[0] = 10;
    pupil.values[1] = 20;
    pupil.values[2] = 50;
    pupil.values[3] = 40;
    struct Case {
        double scale;
        QRect expected;  // (round(s b0), round(s b1)) to (round(s b2), round(s b3)), inclusive
    } cases[] = {
        {1.0, QRect(QPoint(10, 20), QPoint(50, 40))},
        {0.77, QRect(QPoint(8, 15), QPoint(38, 31))},  // 7.7, 15.4, 38.5 (to even), 30.8
    };
    for (const Case &c : cases) {
        QImage image = Filled(80, 60, kWhite);
        {
            QPainter painter(&image);
            DrawPupil(painter, pupil, c.scale);
        }
        EXPECT_EQ(Bounds(image, kBlack), c.expected) << c.scale;
        EXPECT_EQ(At(image, c.expected.center().x(), c.expected.center().y()), kWhite);
    }
}

TEST(ViewsGrid, DottedLinesEveryMillimetreFromTheCorner) {
    struct Case {
        double scale, f;
        int d;
    } cases[] = {{0.77, 0.024, 32}, {1.0, 0.024, 42}, {1.0, 0.025, 40}};
    for (const Case &c : cases) {
        QImage image = Filled(100, 70, kWhite);
        DrawGrid(image, c.scale, c.f);
        EXPECT_EQ(At(image, 0, 0), kGridColour);
        EXPECT_EQ(At(image, c.d, 0), kGridColour);
        EXPECT_EQ(At(image, c.d, 2), kGridColour);
        EXPECT_EQ(At(image, c.d, 1), kWhite);  // dotted
        EXPECT_EQ(At(image, 0, c.d), kGridColour);
        EXPECT_EQ(At(image, c.d - 1, 4), kWhite);
        EXPECT_EQ(At(image, c.d + 1, 4), kWhite);
        // Column d carries 35 dots (rows 0, 2, ..., 68); nothing lies between the lines.
        EXPECT_EQ(Count(image, kGridColour, QRect(c.d, 0, 1, 70)), 35);
        EXPECT_EQ(Count(image, kGridColour, QRect(1, 1, c.d - 1, c.d - 1)), 0);
    }
}

// ---- Keratometry axes ----

KeratometryReading Reading(int steepAxis, int flatAxis) {
    KeratometryReading r;
    r.steepAxis = steepAxis;
    r.flatAxis = flatAxis;
    return r;
}

TEST(ViewsKeratometry, StrokeDirectionsTakeZeroAsMeridian360) {
    struct Case {
        int steep, flat;
        std::array<int, 4> directions;
    } cases[] = {
        {90, 180, {270, 90, 180, 360}},  // a flat axis of 180 puts a stroke on meridian 360
        {0, 90, {360, 180, 270, 90}},
        {135, 45, {225, 45, 315, 135}},
        {180, 90, {180, 360, 270, 90}},
    };
    for (const Case &c : cases) EXPECT_EQ(KeratometryStrokeDirections(Reading(c.steep, c.flat)), c.directions);
}

struct AxesPicture {
    QImage image;
    QPoint centre{200, 200};
};

// Zones with steep axis 90 and flat 180 (strokes up, down, left, right) drawn at scale 1 with
// f = 0.025: zone radii 60, 100 and 140, strokes from rz + 10 in to rz - 14.
AxesPicture DrawAxes(const PolarPowerGrid &grid, const KeratometryValues &values) {
    AxesPicture picture{Filled(400, 400, kBlack)};
    const KeratometryZones zones = {Reading(90, 180), Reading(90, 180), Reading(90, 180)};
    QPainter painter(&picture.image);
    DrawKeratometryAxes(painter, picture.centre, 1.0, 0.025, zones, grid, values);
    return picture;
}

TEST(ViewsKeratometry, StrokesRunFromTenOutsideToFourteenInsideEachZone) {
    const AxesPicture p = DrawAxes(PolarPowerGrid(), {});
    const QImage &image = p.image;
    const int cx = p.centre.x(), cy = p.centre.y();
    for (int rz : {60, 100, 140}) {
        // Right (meridian 360) and up (meridian 270) strokes cover radii rz - 14 .. rz + 10.
        EXPECT_EQ(Count(image, kKeratometryAxisColour, QRect(cx + rz - 14, cy, 25, 1)), 25) << rz;
        EXPECT_EQ(Count(image, kKeratometryAxisColour, QRect(cx, cy - rz - 10, 1, 25)), 25) << rz;
        EXPECT_EQ(Count(image, kKeratometryAxisColour, QRect(cx - rz - 10, cy, 25, 1)), 25) << rz;
        EXPECT_EQ(Count(image, kKeratometryAxisColour, QRect(cx, cy + rz - 14, 1, 25)), 25) << rz;
    }
    EXPECT_EQ(At(image, cx + 45, cy), kBlack);  // inside the innermost stroke
    EXPECT_EQ(At(image, cx + 151, cy), kBlack);  // beyond the outermost

    // The zone circles are dotted: on the 3 mm circle, away from the strokes, some pixels are
    // grey and some are not, and nothing grey lies between the circles off the axes.
    int onCircle = 0, offCircle = 0, between = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double r = std::hypot(x - cx, y - cy);
            if (std::abs(x - cx) < 3 || std::abs(y - cy) < 3) continue;
            const bool grey = At(image, x, y) == kKeratometryAxisColour;
            if (std::abs(r - 60) < 0.5) (grey ? onCircle : offCircle)++;
            if (r > 70 && r < 90) between += grey;
        }
    EXPECT_GT(onCircle, 100);
    EXPECT_GT(offCircle, 100);
    EXPECT_EQ(between, 0);
}

TEST(ViewsKeratometry, ValuesAtTheOuterEndsOnlyWhereThereIsAPower) {
    PolarPowerGrid grid;
    grid.SetPower(360, 60, 43.25);  // meridian of the right stroke, 3 mm zone: rv = 60
    grid.SetPower(270, 100, 7.5);   // up stroke, 5 mm zone: rv = 100 ("07.50")
    const QRgb valueColour = 0xFF0000FFu;
    struct Case {
        bool show;
        bool expectRight, expectUp;
    } cases[] = {{true, true, true}, {false, false, false}};
    for (const Case &c : cases) {
        const AxesPicture p = DrawAxes(grid, {c.show, valueColour});
        const int cx = p.centre.x(), cy = p.centre.y();
        // Outer ends: right of the 3 mm zone at (270, 200); top of the 5 mm zone at (200, 90).
        const int right = Count(p.image, valueColour, QRect(cx + 70, cy, 45, 14));
        const int up = Count(p.image, valueColour, QRect(cx, cy - 110, 45, 14));
        EXPECT_EQ(right > 0, c.expectRight);
        EXPECT_EQ(up > 0, c.expectUp);
        // Every other stroke end has no power: the whole picture holds only these two texts.
        EXPECT_EQ(Count(p.image, valueColour), right + up);
        if (c.show) {
            EXPECT_GE(Bounds(p.image, valueColour).left(), cx);
        }
    }
}

// ---- Annotations ----

TEST(ViewsAnnotations, TextAndCrossOnBothCanvasesAtThePlacedPoint) {
    const QStringList lines = {AnnotationLine(30, 40, QStringLiteral("43.25")), QStringLiteral("no position"),
                               QStringLiteral("5%x%text")};
    struct Case {
        AnnotationStyle style;
        QPoint at;
    };
    AnnotationStyle report;
    report.placement = {0.77, 1};  // (round(30 / 0.77) + 1, round(40 / 0.77) + 1)
    AnnotationStyle textOnly;
    textOnly.crosses = false;
    const Case cases[] = {{AnnotationStyle{}, {30, 40}}, {report, {40, 53}}, {textOnly, {30, 40}}};
    for (const Case &c : cases) {
        QImage first = Filled(120, 100, kWhite), second = Filled(120, 100, kWhite);
        {
            QPainter a(&first), b(&second);
            DrawAnnotations(a, &b, lines, c.style);
        }
        for (const QImage *image : {&first, &second}) {
            // The text lies right of and below the point.
            EXPECT_GT(Count(*image, kBlack, QRect(c.at.x(), c.at.y(), 40, 14)), 10);
            // The cross's left arm: 4 pixels left of the point, not 5.
            const QRgb arm = c.style.crosses ? kBlack : kWhite;
            EXPECT_EQ(At(*image, c.at.x() - 4, c.at.y()), arm);
            EXPECT_EQ(At(*image, c.at.x() - 1, c.at.y()), arm);
            EXPECT_EQ(At(*image, c.at.x() - 5, c.at.y()), kWhite);
            EXPECT_EQ(At(*image, c.at.x(), c.at.y() - 4), arm);
            // Nothing of the two malformed lines.
            EXPECT_EQ(Count(*image, kBlack) - Count(*image, kBlack, QRect(c.at.x() - 4, c.at.y() - 4, 45, 19)), 0);
        }
    }
}

// ---- Legends ----

ColourScale Scale43() {  // centre 43, step 1: Level[i] = 36 + i
    ColourScale scale;
    scale.centre = 43;
    scale.step = 1;
    for (int i = 0; i < 15; ++i) {
        scale.level[static_cast<std::size_t>(i)] = 36 + i;
        scale.levelRadius[static_cast<std::size_t>(i)] = 337.5 / (36 + i);
    }
    return scale;
}

QImage WindowLegend15(int highlight, bool hideRadii, bool outline = false) {
    QImage image = Filled(kWindowLegendWidth, kWindowLegendHeight, kBlack);
    LegendStyle style = LegendStyle::Window();
    style.outlineBox = outline;
    QPainter painter(&image);
    DrawLegend15(painter, kWindowLegendBox, Scale43(), highlight, style, hideRadii);
    return image;
}

TEST(ViewsLegend, FifteenBandsInTheWindowBox) {
    const QImage image = WindowLegend15(0, false);
    // Box (42, 5)-(68, 360): h = 24, w = 26; bands from x 45 to 65 (exclusive), white outline.
    struct Band {
        int i, top, bottom;  // bottom exclusive
    } bands[] = {{0, 7, 27}, {7, 175, 195}, {14, 343, 363}};
    for (const Band &b : bands) {
        const QRgb colour = NormalisedColour(15 - b.i);
        EXPECT_EQ(At(image, 46, b.top + 1), colour) << b.i;
        EXPECT_EQ(At(image, 63, b.bottom - 2), colour) << b.i;
        EXPECT_EQ(At(image, 45, b.top + 5), kWhite) << b.i;
        EXPECT_EQ(At(image, 64, b.top + 5), kWhite) << b.i;
        EXPECT_EQ(At(image, 50, b.top), kWhite) << b.i;
        EXPECT_EQ(At(image, 50, b.bottom - 1), kWhite) << b.i;
        EXPECT_EQ(At(image, 50, b.bottom), kBlack) << b.i;
        EXPECT_EQ(At(image, 44, b.top + 5), kBlack) << b.i;
        EXPECT_EQ(At(image, 65, b.top + 5), kBlack) << b.i;
        // Labels: level on the right from x 73, radius on the left from x 42 - 36 = 6.
        EXPECT_GT(Count(image, kYellow, QRect(73, b.top, 42, 20)), 10) << b.i;
        EXPECT_GT(Count(image, kYellow, QRect(6, b.top, 36, 20)), 10) << b.i;
    }
    EXPECT_EQ(Count(image, kYellow, QRect(0, 0, 6, 369)), 0);
    EXPECT_EQ(Count(image, kYellow, QRect(42, 0, 31, 369)), 0);
    // Every colour of the table appears, inside the bands only.
    for (int entry = 1; entry <= 15; ++entry) EXPECT_EQ(Count(image, NormalisedColour(entry)), 18 * 18) << entry;
}

TEST(ViewsLegend, HiddenRadiiAndBoxOutline) {
    const QImage hidden = WindowLegend15(0, true);
    EXPECT_EQ(Count(hidden, kYellow, QRect(0, 0, 42, 369)), 0);
    EXPECT_GT(Count(hidden, kYellow, QRect(73, 0, 42, 369)), 100);

    EXPECT_EQ(At(WindowLegend15(0, false, false), 42, 100), kBlack);
    const QImage outlined = WindowLegend15(0, false, true);
    EXPECT_EQ(At(outlined, 42, 100), kWhite);
    EXPECT_EQ(At(outlined, 67, 100), kWhite);
    EXPECT_EQ(At(outlined, 55, 5), kWhite);
    EXPECT_EQ(At(outlined, 43, 359), kWhite);  // the bottom band reaches past the box
}

TEST(ViewsLegend, HighlightFramesTheRowInTheTextColour) {
    // Frame from x 42 - 36 - 3 = 3 to 68 + 45 = 113 (exclusive), band top - 1 to bottom + 1.
    struct Case {
        int highlight;
        int top, bottom;  // of the framed row, bottom exclusive
    } cases[] = {{15, 6, 28}, {8, 174, 196}, {1, 342, 364}};
    for (const Case &c : cases) {
        const QImage image = WindowLegend15(c.highlight, false);
        const int middle = (c.top + c.bottom) / 2;
        EXPECT_EQ(At(image, 3, middle), kYellow) << c.highlight;
        EXPECT_EQ(At(image, 112, middle), kYellow) << c.highlight;
        EXPECT_EQ(At(image, 2, middle), kBlack) << c.highlight;
        EXPECT_EQ(At(image, 113, middle), kBlack) << c.highlight;
        EXPECT_EQ(At(image, 30, c.top), kYellow) << c.highlight;
        EXPECT_EQ(At(image, 30, c.bottom - 1), kYellow) << c.highlight;
        // Only that row is framed.
        EXPECT_EQ(Count(image, kYellow, QRect(3, 0, 1, 369)), c.bottom - c.top) << c.highlight;
    }
    EXPECT_EQ(Count(WindowLegend15(0, false), kYellow, QRect(3, 0, 1, 369)), 0);
}

TEST(ViewsLegend, TwentyFiveBandsReachTheBoxEdgeAndTheNextBand) {
    QImage image = Filled(kWindowLegendWidth, kWindowLegendHeight, kBlack);
    {
        QPainter painter(&image);
        DrawLegend25(painter, kWindowLegendBox, 25, LegendStyle::Window());
    }
    // h = 14: band i from round(5 + 14 i + 1.4) to 5 + 14 (i + 1), x 45 to 68.
    struct Band {
        int i, top, bottom;
    } bands[] = {{0, 6, 19}, {12, 174, 187}, {24, 342, 355}};
    for (const Band &b : bands) {
        EXPECT_EQ(At(image, 50, b.top + 2), AbsoluteColour(25 - b.i)) << b.i;
        EXPECT_EQ(At(image, 66, b.top + 2), AbsoluteColour(25 - b.i)) << b.i;
        EXPECT_EQ(At(image, 67, b.top + 2), kWhite) << b.i;
        EXPECT_EQ(At(image, 68, b.top + 2), kBlack) << b.i;
        EXPECT_EQ(At(image, 50, b.bottom - 1), kWhite) << b.i;
    }
    for (int entry = 1; entry <= 25; ++entry) EXPECT_EQ(Count(image, AbsoluteColour(entry)), 21 * 11) << entry;
    // Labels one pixel above the band top: the level of band 0 ("54.00") starts by row 5.
    EXPECT_GT(Count(image, kYellow, QRect(73, 5, 42, 14)), 10);
    EXPECT_GT(Count(image, kYellow, QRect(6, 5, 36, 14)), 10);
    // Highlight 25 frames band 0: rows 5 to 19, x 3 to 112.
    EXPECT_EQ(At(image, 3, 12), kYellow);
    EXPECT_EQ(At(image, 112, 12), kYellow);
    EXPECT_EQ(Count(image, kYellow, QRect(3, 0, 1, 369)), 15);
}

TEST(ViewsLegend, ReportStyleDrawsBlackOnWhite) {
    QImage image = Filled(118, 480, kWhite);
    {
        QPainter painter(&image);
        DrawLegend15(painter, kReportLegend15Box, Scale43(), 0, LegendStyle::Report(10));
    }
    // Box (45, 10)-(75, 465): h = 30, w = 30; band 0 from y 13 to 37, x 48 to 72.
    EXPECT_EQ(At(image, 48, 20), kBlack);
    EXPECT_EQ(At(image, 50, 20), NormalisedColour(15));
    EXPECT_EQ(At(image, 50, 13), kBlack);
    EXPECT_EQ(At(image, 50, 12), kWhite);
    EXPECT_EQ(At(image, 72, 20), kWhite);
    // Radius labels start at 45 - 40 = 5, level labels at 81.
    EXPECT_GT(Count(image, kBlack, QRect(5, 14, 40, 20)), 10);
    EXPECT_EQ(Count(image, kBlack, QRect(0, 0, 5, 480)), 0);
    EXPECT_GT(Count(image, kBlack, QRect(81, 14, 37, 20)), 10);
}

// ---- Numeric view ----

TEST(ViewsNumeric, WholeDioptresEveryTwentyPixelsSkippingTheSecondStep) {
    // Meridians 360 and 180 reach ring 3 at 60 pixels. Centre 43, step 1: 43 is colour 8,
    // 44 colour 9, 45 colour 10, 46 colour 11, 41.2 colour 6.
    MapExam exam = testing::RingExam(3, 20.0, [](int, int) { return 43.0; });
    PolarPowerGrid grid;
    grid.SetPower(360, 0, 43);
    grid.SetPower(360, 20, 44);  // never drawn: j = 20 is skipped
    grid.SetPower(360, 40, 45);
    grid.SetPower(360, 80, 46);  // beyond 60 at scale 1, within 120 at scale 2
    grid.SetPower(180, 40, 41.2);
    grid.SetPower(340, 40, 0);   // no value, nothing written
    const int cx = 150, cy = 100;

    struct Case {
        double scale;
        bool eighty;
    } cases[] = {{1.0, false}, {2.0, true}};
    for (const Case &c : cases) {
        QImage bitmap = Filled(300, 200, kWhite);
        DrawNumericView(bitmap, 7, cy, cx, c.scale, grid, exam, Scale43());
        EXPECT_EQ(At(bitmap, 0, 0), kBlack);
        EXPECT_EQ(At(bitmap, 299, 199), kBlack);
        EXPECT_EQ(Count(bitmap, NormalisedColour(9)), 0);

        // Each number's top-left is 4 pixels up and left of its point: (cx - 4, cy - 4) for
        // j = 0, (cx + 36, cy - 4) for 45, (cx - 44, cy - 4) for 41.2 on meridian 180.
        struct Number {
            QRgb colour;
            QPoint at;
        } numbers[] = {{NormalisedColour(8), {cx - 4, cy - 4}},
                       {NormalisedColour(10), {cx + 36, cy - 4}},
                       {NormalisedColour(6), {cx - 44, cy - 4}}};
        for (const Number &n : numbers) {
            const QRect bounds = Bounds(bitmap, n.colour);
            ASSERT_FALSE(bounds.isEmpty());
            EXPECT_TRUE(QRect(n.at, QSize(16, 12)).contains(bounds)) << bounds.x() << "," << bounds.y();
            EXPECT_LE(bounds.left(), n.at.x() + 2);
        }
        EXPECT_EQ(Count(bitmap, NormalisedColour(11)) > 0, c.eighty);
    }
}

// ---- Tabular view ----

TEST(ViewsTabular, RowsOfTheNasalAndTemporalMeridians) {
    // Meridian 90: count 3, radii 10 (i + 1) pixels, powers 43, 44, 0, 45; f = 0.025.
    MapExam exam = testing::RingExam(0, 10.0, [](int, int) { return 0.0; }, 0.025);
    const double powers[] = {43.0, 44.0, 0.0, 45.0, 46.0};
    exam.counts[89] = 3;
    for (int i = 0; i < 5; ++i) {
        exam.m[89][i] = 10.0 * (i + 1);
        exam.d[89][i] = powers[i];
    }
    exam.counts[269] = 16;  // meridian 270: every ring valid, 40 D at 12 pixels per ring
    for (int i = 0; i < 17; ++i) {
        exam.m[269][i] = 12.0 * i;
        exam.d[269][i] = 40.0;
    }

    QImage table;
    const TabularRows rows = BuildTabularView(90, exam, table);
    ASSERT_EQ(rows.nasal.size(), 16u);
    ASSERT_EQ(rows.temporal.size(), 16u);
    EXPECT_EQ(rows.nasal[0], (TabularRow{"0", "0.25", "7.85", "43.00"}));
    EXPECT_EQ(rows.nasal[1], (TabularRow{"1", "0.50", "7.67", "44.00"}));
    EXPECT_EQ(rows.nasal[2], (TabularRow{"2", "0.00", "0.00", "0.00"}));   // power 0
    EXPECT_EQ(rows.nasal[3], (TabularRow{"3", "0.00", "0.00", "0.00"}));   // ring = count
    EXPECT_EQ(rows.nasal[15], (TabularRow{"15", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(rows.temporal[15], (TabularRow{"15", "4.50", "8.44", "40.00"}));
    // Ring 16 (the count itself) is never a row.

    const TabularRows last = BuildTabularView(180, exam, table);
    EXPECT_EQ(last.nasal[0], (TabularRow{"0", "0.00", "0.00", "0.00"}));  // meridians 180 and 360 have count 0
    EXPECT_EQ(last.temporal[0], last.nasal[0]);
}

TEST(ViewsTabular, TableImageLayout) {
    MapExam exam = testing::SphereExam(43.0, 16, 10.0);
    QImage table = Filled(10, 10, kBlack);
    BuildTabularView(45, exam, table);
    ASSERT_EQ(table.size(), QSize(640, 480));
    EXPECT_EQ(At(table, 5, 5), kWhite);
    EXPECT_EQ(Count(table, kBlack, QRect(320, 0, 1, 480)), 480);  // the dividing line
    // "Nasal" in red from (135, 10), "Temporal" in blue from (440, 10), nowhere else.
    EXPECT_GT(Count(table, kRed, QRect(135, 10, 70, 24)), 30);
    EXPECT_EQ(Count(table, kRed), Count(table, kRed, QRect(135, 10, 70, 24)));
    EXPECT_GT(Count(table, kBlue, QRect(440, 10, 110, 24)), 30);
    EXPECT_EQ(Count(table, kBlue), Count(table, kBlue, QRect(440, 10, 110, 24)));
    // Headings at y 50 and 16 rows from y 80 every 20 pixels, in both halves; none below.
    for (int x : {45, 365}) EXPECT_GT(Count(table, kBlack, QRect(x, 50, 30, 16)), 10);
    for (int x : {60, 120, 180, 240, 380, 440, 500, 560})
        for (int i : {0, 15}) EXPECT_GT(Count(table, kBlack, QRect(x, 80 + 20 * i, 30, 16)), 3) << x << " " << i;
    EXPECT_EQ(Count(table, kBlack, QRect(0, 80 + 20 * 16 + 2, 320, 480 - 402)), 0);
    EXPECT_EQ(Count(table, kBlack, QRect(0, 36, 320, 12)), 0);  // between titles and headings
}

}  // namespace
}  // namespace orvia::maps

// The map window's pictures and rules, without the window: readouts, annotations, options,
// the scale panel's "OK", the threshold and the tabular view.
#include "MapFixtures.h"
#include "MapViews.h"
#include "Legends.h"
#include "NumberFormat.h"
#include "Rounding.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace orvia::maps {
namespace {

struct MapViewsTest : ::testing::Test {
    orvia::testing::TempDir dir;
    // A toric exam: 16 rings 11 px apart, steep along image meridian 30. Centre (320, 240)
    // lands at view point (246, 185).
    MapExam exam = [] {
        MapExam e = testing::ToricExam(42.0, 2.0, 30);
        e.centreX = 320;
        e.centreY = 240;
        e.pupil = PupilBox{{280, 200, 360, 280}};
        return e;
    }();
    std::unique_ptr<MapViews> views;
    void SetUp() override { Make(exam); }
    void Make(const MapExam &e, std::optional<QImage> frontal = std::nullopt) {
        views = std::make_unique<MapViews>(kAxialModule, e, std::move(frontal), dir.path().string());
        views->Compute();
    }
    QPoint centre() const { return views->viewCentre(); }
};

TEST_F(MapViewsTest, ReadoutAnglesOnTheAxesThroughTheCentre) {
    EXPECT_EQ(centre(), QPoint(246, 185));  // round(320 x 0.77) = round(246.4), round(240 x 0.77) = round(184.8)
    struct Case {
        int dx, dy;
        const char *angle;
    };
    // On an axis the angle is taken one pixel aside: far enough out that pixel is less than
    // half a degree off the axis; close in (40 view pixels) it is a whole degree.
    for (const Case c : {Case{120, 0, "1º"}, Case{0, -120, "91º"}, Case{0, 120, "271º"}, Case{-120, 0, "181º"},
                         Case{40, 0, "360º"}, Case{0, -40, "90º"}}) {
        const Readout readout = views->ReadoutAt(MapTab::Colour, centre().x() + c.dx, centre().y() + c.dy);
        ASSERT_EQ(readout.kind, Readout::Kind::Value) << c.angle;
        EXPECT_EQ(readout.texts.angle, QString::fromUtf8(c.angle));
    }
    // 40 view pixels = round(40 / 0.77) = 52 camera pixels = 1.248 mm at 0.024 mm per pixel.
    const Readout right = views->ReadoutAt(MapTab::Colour, centre().x() + 40, centre().y());
    EXPECT_EQ(right.texts.distance, "1.25 mm");
    const double power = views->results().grid.power(1, 52);  // meridian 1, as the "360º" above says
    EXPECT_EQ(right.texts.power, QString::fromStdString(FormatFloat("#,##0.00;(#,##0.00)", power)) + " D");
    EXPECT_EQ(right.legendIndex, NormalisedIndex(views->results().scale, power));
}

TEST_F(MapViewsTest, ReadoutOutsideTheMapOrBeyondItsReach) {
    // Ring 16 lies at 176 camera pixels: 140 view pixels (182 camera) has no value.
    Readout readout = views->ReadoutAt(MapTab::Colour, centre().x() + 140, centre().y());
    EXPECT_EQ(readout.kind, Readout::Kind::NoValue);
    EXPECT_TRUE(readout.texts.empty());
    readout = views->ReadoutAt(MapTab::Colour, centre().x() + 200, centre().y());  // 260 camera pixels
    EXPECT_EQ(readout.kind, Readout::Kind::OutOfRange);
    // The absolute view reads the 25-level index.
    readout = views->ReadoutAt(MapTab::Absolute, centre().x() + 40, centre().y());
    EXPECT_EQ(readout.legendIndex, AbsoluteIndex(views->results().grid.power(1, 52)));
}

TEST_F(MapViewsTest, ReadoutHighlightsTheLegendRow) {
    const QImage plain = views->legend15();
    const Readout readout = views->ReadoutAt(MapTab::Colour, centre().x() + 40, centre().y());
    ASSERT_GT(readout.legendIndex, 0);
    EXPECT_NE(views->legend15(), plain);
    views->ReadoutAt(MapTab::Colour, centre().x() + 140, centre().y());
    EXPECT_EQ(views->legend15(), plain);
}

TEST_F(MapViewsTest, AnnotationsAreAddedToBothViewsAndClearedTogether) {
    const QImage colourBefore = views->view(MapTab::Colour);
    const QImage absoluteBefore = views->view(MapTab::Absolute);
    const QPoint at = centre() + QPoint(30, 30);
    const Readout readout = views->ReadoutAt(MapTab::Colour, at.x(), at.y());
    views->AddAnnotation(at.x(), at.y(), readout.texts);
    ASSERT_EQ(views->annotations().size(), 1);
    EXPECT_EQ(views->annotations()[0], QStringLiteral("%1%%2%%3").arg(at.x()).arg(at.y()).arg(readout.texts.power.left(5)));
    EXPECT_EQ(views->marker(), at);
    EXPECT_NE(views->view(MapTab::Colour), colourBefore);
    EXPECT_NE(views->view(MapTab::Absolute), absoluteBefore);
    // An option change keeps the marks.
    MapOptions options = views->options();
    options.grid = !options.grid;
    views->SetOptions(options);
    options.grid = !options.grid;
    views->SetOptions(options);
    EXPECT_NE(views->view(MapTab::Colour), colourBefore);
    views->ClearAnnotations();
    EXPECT_TRUE(views->annotations().isEmpty());
    EXPECT_EQ(views->view(MapTab::Colour), colourBefore);
    EXPECT_EQ(views->view(MapTab::Absolute), absoluteBefore);
}

// The pictures are drawn when asked for: whatever happened since, a picture asked for late is
// the one that following every step would show (marks, options, zoom, threshold, scale).
TEST_F(MapViewsTest, PicturesAskedForLateAreThoseFollowedStepByStep) {
    const QPoint mark = centre() + QPoint(30, -20);
    const std::vector<std::pair<const char *, std::function<void(MapViews &)>>> steps = {
        {"mark", [&](MapViews &v) { v.AddAnnotation(mark.x(), mark.y(), v.ReadoutAt(MapTab::Colour, mark.x(), mark.y()).texts); }},
        {"grid off", [](MapViews &v) { MapOptions o = v.options(); o.grid = false; v.SetOptions(o); }},
        {"zoom", [](MapViews &v) { v.SetZoom(1.37); }},
        {"threshold", [](MapViews &v) { v.UpdateThreshold(v.thresholdPosition() + 3); }},
        {"values", [](MapViews &v) { v.ChooseValueColour(0xFF0000FFu); }},
        {"scale", [](MapViews &v) {
             PersonalisedValues typed = v.ScaleValues();
             typed.step = 0.75;
             ASSERT_TRUE(v.ApplyScale(typed, true));
         }},
        {"second mark", [&](MapViews &v) { v.AddAnnotation(mark.x() + 40, mark.y(), v.ReadoutAt(MapTab::Colour, mark.x() + 40, mark.y()).texts); }},
        {"cleared", [](MapViews &v) { v.ClearAnnotations(); }},
        {"zoom back", [](MapViews &v) { v.SetZoom(1.0); }},
    };
    const MapTab tabs[] = {MapTab::Colour, MapTab::Numeric, MapTab::Threshold, MapTab::Absolute};
    // `views` follows each step, asking for every picture after it.
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        SCOPED_TRACE(steps[n - 1].first);
        steps[n - 1].second(*views);
        for (MapTab tab : tabs) views->view(tab);
        const orvia::testing::TempDir lateDir;  // no level file written by `views`' scale
        MapViews late(kAxialModule, exam, std::nullopt, lateDir.path().string());
        late.Compute();
        for (std::size_t i = 0; i < n; ++i) steps[i].second(late);
        for (MapTab tab : tabs) EXPECT_EQ(late.view(tab), views->view(tab)) << static_cast<int>(tab);
        EXPECT_EQ(late.SmallMap(45), views->SmallMap(45));
    }
}

TEST_F(MapViewsTest, OptionsRedrawTheOverlays) {
    const QImage all = views->view(MapTab::Colour);
    const QImage numeric = views->view(MapTab::Numeric);
    for (int which = 0; which < 3; ++which) {
        MapOptions options;  // grid, pupil and keratometry on
        (which == 0 ? options.grid : which == 1 ? options.pupil : options.keratometry) = false;
        views->SetOptions(options);
        EXPECT_NE(views->view(MapTab::Colour), all) << which;
        EXPECT_NE(views->view(MapTab::Threshold), QImage()) << which;
        EXPECT_EQ(views->view(MapTab::Numeric), numeric) << which;  // labels and circle only
    }
    views->SetOptions(MapOptions{});
    EXPECT_EQ(views->view(MapTab::Colour), all);
    // "Mostrar Cor": the checked colour chosen again turns the values off.
    views->ChooseValueColour(0xFFFF0000u);
    EXPECT_TRUE(views->options().showValues);
    EXPECT_NE(views->view(MapTab::Colour), all);
    views->ChooseValueColour(0xFF0000FFu);
    EXPECT_EQ(views->options().valueColour, 0xFF0000FFu);
    views->ChooseValueColour(0xFF0000FFu);
    EXPECT_FALSE(views->options().showValues);
    EXPECT_EQ(views->view(MapTab::Colour), all);
}

TEST_F(MapViewsTest, WithoutAPupilThePupilOptionStaysOff) {
    exam.pupil = PupilBox{};
    Make(exam);
    EXPECT_FALSE(views->hasPupil());
    EXPECT_FALSE(views->options().pupil);
    MapOptions options;
    options.pupil = true;
    views->SetOptions(options);
    EXPECT_FALSE(views->options().pupil);
}

TEST_F(MapViewsTest, ScaleOkRecomputesOnlyWhenAValueChanged) {
    const PersonalisedValues current = views->ScaleValues();
    const QImage before = views->view(MapTab::Colour);
    EXPECT_FALSE(views->ApplyScale(current, true));
    EXPECT_EQ(views->view(MapTab::Colour), before);
    EXPECT_FALSE(views->results().scale.personalised);

    PersonalisedValues typed = current;
    typed.step = 0.25;
    EXPECT_TRUE(views->ApplyScale(typed, true));
    EXPECT_TRUE(views->results().scale.personalised);
    EXPECT_DOUBLE_EQ(views->results().scale.level[14], typed.centre + 7 * 0.25);
    EXPECT_NE(views->view(MapTab::Colour), before);
    EXPECT_EQ(dir.Read("niveis.nvl").substr(0, 5), FormatFloat("00.00", typed.centre - 7 * 0.25));

    // Unchecked, a change brings the automatic scale back.
    EXPECT_TRUE(views->ApplyScale(current, false));
    EXPECT_FALSE(views->results().scale.personalised);
    EXPECT_DOUBLE_EQ(views->results().scale.step, current.step);
}

TEST_F(MapViewsTest, ScaleOkComparesTheValuesAsThePanelShowsThem) {
    // 38.5 to 47.5 D around a mean of 43: Max 48, Min 38, Step 10 / 15 = 0.6667, shown "0.67".
    exam = testing::ToricExam(38.5, 9.0, 30);
    exam.centreX = 320;
    exam.centreY = 240;
    const auto shown = [&] {
        const std::array<QString, 4> texts = views->ScaleTexts();
        return PersonalisedValues{LeadingNumber(texts[0]), LeadingNumber(texts[1]), LeadingNumber(texts[2]),
                                  LeadingNumber(texts[3])};
    };
    const struct {
        const char *label;
        double step;  // typed into "Incremento:"; NAN keeps the shown text
        bool personalised, recomputed;
    } cases[] = {
        {"untouched, automatic", NAN, false, false},
        {"untouched, personalised", NAN, true, false},
        {"a hundredth more, personalised", 0.68, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Make(exam);
        ASSERT_EQ(views->ScaleTexts(), (std::array<QString, 4>{"48.00", "38.00", "43.00", "0.67"}));
        std::filesystem::remove(dir / "niveis.nvl");
        const std::array<double, 15> levels = views->results().scale.level;
        const QImage before = views->view(MapTab::Colour);
        PersonalisedValues typed = shown();
        if (!std::isnan(c.step)) typed.step = c.step;

        EXPECT_EQ(views->ApplyScale(typed, c.personalised), c.recomputed);
        EXPECT_EQ(std::filesystem::exists(dir / "niveis.nvl"), c.recomputed);
        EXPECT_EQ(views->results().scale.personalised, c.recomputed && c.personalised);
        if (c.recomputed) {
            EXPECT_DOUBLE_EQ(views->results().scale.level[14], 43.0 + 7 * 0.68);
            EXPECT_NE(views->view(MapTab::Colour), before);
        } else {
            EXPECT_EQ(views->results().scale.level, levels);
            EXPECT_DOUBLE_EQ(views->results().scale.step, 10.0 / 15.0);
            EXPECT_EQ(views->view(MapTab::Colour), before);
        }
    }
}

TEST_F(MapViewsTest, ThresholdRangeAndView) {
    // Powers 42..44 D: maximum (44 + 1) x 2 = 90, minimum (42 + 1) x 2 = 86; the start position
    // 45 is taken into the range.
    EXPECT_EQ(views->thresholdMaximum(), 90);
    EXPECT_EQ(views->thresholdMinimum(), 86);
    EXPECT_EQ(views->thresholdPosition(), 86);
    EXPECT_EQ(views->ThresholdText(), "43.0");
    views->UpdateThreshold(87);
    EXPECT_EQ(views->ThresholdText(), "43.5");
    const QImage &view = views->view(MapTab::Threshold);
    // Along the steep meridian 30 the power is 44 (red), along 120 it is 42 (dark blue).
    const auto at = [&](int degrees) {
        const double a = degrees * M_PI / 180;
        return view.pixel(centre().x() + static_cast<int>(std::lround(60 * std::cos(a))),
                          centre().y() + static_cast<int>(std::lround(60 * std::sin(a))));
    };
    EXPECT_EQ(at(30), NormalisedColour(15));
    EXPECT_EQ(at(120), NormalisedColour(1));
}

TEST_F(MapViewsTest, TabularListsOfAPairAndTheSmallMap) {
    MapExam shortened = exam;
    shortened.counts[209] = 5;  // meridian 210: rings 0..4 listed, the rest "0.00"
    Make(shortened);
    const TabularRows rows = views->Tabular(30);
    ASSERT_EQ(rows.nasal.size(), 16u);
    ASSERT_EQ(rows.temporal.size(), 16u);
    EXPECT_EQ(rows.nasal[2][1], "0.53");  // 22 px x 0.024 mm
    EXPECT_EQ(rows.nasal[2][3], "44.00");
    EXPECT_EQ(rows.temporal[4][3], "44.00");
    EXPECT_EQ(rows.temporal[5][3], "0.00");
    const QImage small = views->SmallMap(30);
    EXPECT_EQ(small.size(), QSize(148, 110));
    // The line towards meridian 30 is red for p < 90 ... 
    const QPoint origin(74, 53);  // round(320 x 0.23), round(240 x 0.22)
    const double a = 30 * M_PI / 180;
    EXPECT_EQ(small.pixel(origin.x() + static_cast<int>(std::lround(30 * std::cos(a))), origin.y() + static_cast<int>(std::lround(30 * std::sin(a)))),
              0xFFFF0000u);
    // ... and the one towards 30 - 180 blue.
    EXPECT_EQ(small.pixel(origin.x() - static_cast<int>(std::lround(30 * std::cos(a))), origin.y() - static_cast<int>(std::lround(30 * std::sin(a)))),
              0xFF0000FFu);
}

TEST_F(MapViewsTest, WithoutAFrontalImageTheViewsAreBlackOutsideTheMap) {
    EXPECT_EQ(views->view(MapTab::Colour).pixel(3, 100), 0xFF000000u);
    QImage eye(640, 480, QImage::Format_RGB32);
    eye.fill(0xFF808080u);
    Make(exam, eye);
    EXPECT_EQ(views->view(MapTab::Colour).pixel(3, 100), 0xFF808080u);
    EXPECT_EQ(views->view(MapTab::Absolute).pixel(3, 100), 0xFF808080u);
}

TEST_F(MapViewsTest, PanelTexts) {
    const auto texts = views->KeratometryTexts();
    EXPECT_TRUE(texts[0][0].startsWith("44.00 (7.67) @ ")) << texts[0][0].toStdString();
    EXPECT_TRUE(texts[0][0].endsWith("º (3mm)"));
    EXPECT_TRUE(texts[2][1].startsWith("42.00 (8.04) @ ")) << texts[2][1].toStdString();
    EXPECT_TRUE(texts[1][1].endsWith("º (5mm)"));
    EXPECT_EQ(texts[0][2], "2.00 (-0.37)");
    EXPECT_EQ(views->MaxPowerText(), "44.00 D");
}


// ---- views displayed at other sizes ----

// The zooms of the views at 1366 x 768, 1280 x 1024 and 1920 x 1080, and an even one.
constexpr double kDisplayZooms[] = {1.3225, 1.5879, 1.9175, 2.0};

TEST_F(MapViewsTest, ZoomedViewsShowAtEachDesignPointWhatItsReadoutReads) {
    const QPoint points[] = {{30, 20}, {-50, 40}, {70, -10}, {-20, -90}, {100, 60}, {5, 120}};
    for (const double zoom : kDisplayZooms) {
        SCOPED_TRACE(zoom);
        ASSERT_TRUE(views->SetZoom(zoom));
        const ViewTransform &transform = views->transform();
        EXPECT_EQ(views->view(MapTab::Absolute).size(), transform.DisplaySize());
        EXPECT_EQ(views->legend15().size(), transform.DisplaySize({kLegendWidth, kLegendHeight}));
        for (const QPoint offset : points) {
            const QPoint design = centre() + offset;
            const Readout readout = views->ReadoutAt(MapTab::Absolute, design.x(), design.y());
            ASSERT_EQ(readout.kind, Readout::Kind::Value);
            // The displayed pixel of that design point has the colour of the power read there.
            const QPoint shown = transform.ToDisplayPixel(design);
            EXPECT_EQ(views->view(MapTab::Absolute).pixel(shown), AbsoluteColour(readout.legendIndex))
                << offset.x() << "," << offset.y();
        }
    }
}

TEST_F(MapViewsTest, ZoomedRasterIsDrawnFromThePolarGridAtTheDisplayedSize) {
    // A sphere whose outer ring lies at 176 camera pixels, without grid, pupil or axes. On a
    // row below the centre the colour reaches exactly the displayed pixels whose distance d
    // gives round(d / (0.77 zoom)) < 176: the raster is drawn pixel by pixel at the displayed
    // size, not enlarged from the design's.
    MapExam sphere = testing::SphereExam(43.0);
    sphere.centreX = 320;
    sphere.centreY = 240;
    Make(sphere);
    views->SetOptions({false, false, false, false, 0xFF000000u});
    const QRgb colour = AbsoluteColour(AbsoluteIndex(43.0));
    for (const double zoom : kDisplayZooms) {
        SCOPED_TRACE(zoom);
        views->SetZoom(zoom);
        const QImage &view = views->view(MapTab::Absolute);
        const QPoint c = views->transform().ToDisplayPixel(centre());
        const int dy = 20;
        int expected = 0, shown = 0;
        for (int dx = 0; c.x() + dx < view.width(); ++dx) {
            if (RoundHalfEven(std::hypot(dx, dy) / (0.77 * zoom)) < 176) expected = dx;
            if (view.pixel(c.x() + dx, c.y() + dy) == colour) shown = dx;
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(view.pixel(c.x() + expected + 1, c.y() + dy), 0xFF000000u);  // no frontal image: black
    }
}

TEST_F(MapViewsTest, MarksStayInDesignPixelsAndAreDrawnWhereTheyLieOnTheDisplay) {
    const QPoint at = centre() + QPoint(40, 25);
    for (const double zoom : kDisplayZooms) {
        SCOPED_TRACE(zoom);
        Make(exam);
        views->SetZoom(zoom);
        const QImage before = views->view(MapTab::Colour);
        const Readout readout = views->ReadoutAt(MapTab::Colour, at.x(), at.y());
        views->AddAnnotation(at.x(), at.y(), readout.texts);
        EXPECT_EQ(views->annotations()[0].section('%', 0, 1), QStringLiteral("%1%%2").arg(at.x()).arg(at.y()));
        EXPECT_EQ(views->marker(), at);
        // The cross's arms, 2 design pixels out from the mark, are inverted on the display.
        const QImage &after = views->view(MapTab::Colour);
        const QPoint shown = views->transform().ToDisplayPixel(at);
        const int arm = static_cast<int>(std::lround(2.5 * zoom));
        for (const QPoint step : {QPoint(0, arm), QPoint(0, -arm), QPoint(arm, 0), QPoint(-arm, 0)})
            EXPECT_EQ(after.pixel(shown + step) & 0xFFFFFFu, ~before.pixel(shown + step) & 0xFFFFFFu)
                << step.x() << "," << step.y();
        // Nothing is drawn far from it.
        EXPECT_EQ(after.pixel(shown + QPoint(-12 * zoom, 0)), before.pixel(shown + QPoint(-12 * zoom, 0)));
        // Cleared, the view is as it was.
        views->ClearAnnotations();
        EXPECT_EQ(views->view(MapTab::Colour), before);
    }
}

}  // namespace
}  // namespace orvia::maps

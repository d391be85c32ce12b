// The one transform between a map view's design pixels and the view as displayed, and the
// places of the map window's parts on tabs of several sizes.
#include "MapWindowLayout.h"
#include "ViewTransform.h"

#include <gtest/gtest.h>

namespace orvia::maps {
namespace {

// Zooms of the views on the screens the window is used on (800 x 600 design, 1366 x 768,
// 1280 x 1024, 1920 x 1080) and an odd one.
constexpr double kZooms[] = {1.0, 1.3225, 1.5879, 1.9175, 2.37};

TEST(ViewTransform, DesignPixelsComeBackFromTheirDisplayedPlace) {
    for (const double zoom : kZooms) {
        SCOPED_TRACE(zoom);
        const ViewTransform transform(zoom);
        EXPECT_EQ(transform.DisplaySize(), QSize(qRound(493 * zoom), qRound(369 * zoom)));
        EXPECT_DOUBLE_EQ(transform.displayScale(), 0.77 * zoom);
        for (int y = 0; y < kViewHeight; y += 7)
            for (int x = 0; x < kViewWidth; x += 11) {
                const QPoint design(x, y);
                ASSERT_EQ(transform.ToView(transform.ToDisplay(design)), design);
                ASSERT_EQ(transform.ToView(transform.ToDisplayPixel(design)), design);
            }
    }
}

TEST(ViewTransform, TheDisplayedPixelsOfADesignPixelReadAsIt) {
    // Every displayed pixel within half a design pixel of a design point reads as that point.
    const struct {
        double zoom;
        QPointF displayed;
        QPoint design;
    } cases[] = {
        {1.0, {246, 185}, {246, 185}},   {2.0, {492, 370}, {246, 185}},  {2.0, {493, 371}, {246, 186}},
        {2.0, {490.9, 369}, {245, 184}}, {1.6, {394, 296}, {246, 185}},  {1.6, {393, 295}, {246, 184}},
        {1.6, {0, 0}, {0, 0}},           {1.6, {788, 590}, {492, 369}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(ViewTransform(c.zoom).ToView(c.displayed), c.design) << c.displayed.x() << "," << c.displayed.y();
    }
}

TEST(ViewTransform, CameraPixelsAndDesignPixels) {
    EXPECT_EQ(ViewTransform::CameraToView({320, 240}), QPointF(246.4, 184.8));
    EXPECT_EQ(ViewTransform::ViewToCamera({77, 154}), QPointF(100, 200));
    EXPECT_EQ(ViewTransform(2.0).PainterTransform().map(QPointF(10, 20)), QPointF(20, 40));
    // A zoom of 0 or below is taken as the design size.
    EXPECT_DOUBLE_EQ(ViewTransform(0).zoom(), 1.0);
}

TEST(MapWindowLayout, TheViewIsAsLargeAsTheTabAllowsAndCentred) {
    const struct {
        QSize tab;
        double zoom;
        QPoint viewTopLeft;
    } cases[] = {
        {{796, 400}, 1.0, {123, 6}},
        {{1592, 800}, 2.0, {246, 12}},
        {{1990, 800}, 2.0, {445, 12}},   // wider: the design centred across
        {{1592, 1000}, 2.0, {246, 112}},  // taller: centred down
        {{1264, 700}, 1264 / 796.0, {195, 42}},  // (700 - 400 x 1.588) / 2 = 32, + round(6 x 1.588)
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab.width());
        const PageLayout layout = LayOutPage(c.tab);
        EXPECT_DOUBLE_EQ(layout.zoom, c.zoom);
        const QRect view = layout.Place(kPageView);
        EXPECT_EQ(view.topLeft(), c.viewTopLeft);
        // The view's place has exactly the size its pictures are drawn at.
        EXPECT_EQ(view.size(), ViewTransform(layout.zoom).DisplaySize());
        EXPECT_EQ(layout.Place(kPageLegend).size(), ViewTransform(layout.zoom).DisplaySize({115, 369}));
        // Legend, view and panels side by side inside the tab.
        EXPECT_LE(layout.Place(kPageLegend).right(), view.left());
        EXPECT_LE(view.right(), layout.Place(kPagePanels).left());
        EXPECT_LE(layout.Place(kPagePanels).right(), c.tab.width());
    }
}

TEST(MapWindowLayout, TheWindowScaleIsTheSmallerRatioToTheDesign) {
    EXPECT_DOUBLE_EQ(MapWindowScale({796, 577}), 1.0);
    EXPECT_DOUBLE_EQ(MapWindowScale({1366, 768}), 768 / 577.0);
    EXPECT_DOUBLE_EQ(MapWindowScale({1280, 1024}), 1280 / 796.0);
    EXPECT_DOUBLE_EQ(MapWindowScale({1920, 1080}), 1080 / 577.0);
}

}  // namespace
}  // namespace orvia::maps

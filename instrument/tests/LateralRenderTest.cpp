#include "RingGeometry.h"
#include "VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvia::instrument {
namespace {

// The capture window's auto-focus reading of the lateral image: on row 240, from column 0, the
// first pixel more than 25 grey levels below the one before it.
int AutoFocusEdge(const Bitmap &image) {
    double previous = 0.0;
    for (int x = 0; x < image.width; ++x) {
        const double level = testing::Grey(image, x, 240);
        if (level < previous - 25.0) return x;
        previous = level;
    }
    return 0;
}

// In focus the apex silhouette starts at column 323; the focus error moves it 95.2 pixels per mm,
// away from the instrument (to the right) for positive focus.
TEST(LateralRender, ApexSitsAtColumn323InFocusAndMovesWithFocus) {
    const struct {
        const char *form;
        double focus;
    } cases[] = {{"sphere:7.8", 0.0}, {"toric:7.5,8.1,30", 0.0}, {"conic:6.8,-0.5", 0.0},
                 {"sphere:7.8", 0.5}, {"sphere:7.8", -0.8}, {"sphere:7.8", 2.0}};
    for (const auto &c : cases) {
        const Bitmap image = RenderLateral(*ParseCornea(c.form), {0.0, 0.0, c.focus}, CameraSettings{});
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 480);
        const double apex = 323.0 + c.focus / (2.1 * 0.005);
        // The silhouette starts inside the found pixel: a pixel at most a quarter dark reads as background.
        EXPECT_NEAR(AutoFocusEdge(image), apex, 1.0) << c.form << " focus " << c.focus;
        if (c.focus == 0.0) {
            EXPECT_EQ(AutoFocusEdge(image), 323) << c.form;
        }
        // Background to the left, the dark eye to the right.
        EXPECT_GT(testing::Grey(image, 20, 240) - testing::Grey(image, static_cast<int>(apex) + 20, 240), 80.0) << c.form;
    }
}

// Off the apex row the outline follows the sag: on a sphere, row 240 + k lies R - sqrt(R^2 - y^2)
// further right, y = k / 95.2 mm.
TEST(LateralRender, OutlineFollowsTheCornealProfile) {
    CameraSettings camera;
    camera.noiseSeed = 0;
    const Bitmap image = RenderLateral(*ParseCornea("sphere:7.8"), {}, camera);
    const double pixelsPerMm = 1.0 / (2.1 * 0.005);
    for (const int k : {-150, -80, 60, 140}) {
        const double y = k / pixelsPerMm;
        const double expected = 323.0 + (7.8 - std::sqrt(7.8 * 7.8 - y * y)) * pixelsPerMm;
        // The dark fraction summed along the row gives the outline's column (pixel i spans i .. i + 1).
        const double background = testing::Grey(image, 5, 240 + k), eye = testing::Grey(image, static_cast<int>(expected) + 6, 240 + k);
        double column = 0.0;
        for (int x = 0; x < static_cast<int>(expected) + 6; ++x)
            column += (background - testing::Grey(image, x, 240 + k)) / (background - eye);
        EXPECT_NEAR(static_cast<int>(expected) + 6 - column, expected, 0.1) << "row " << 240 + k;
    }
}

}  // namespace
}  // namespace orvia::instrument

// The map image of model exams whose powers are known everywhere.
#include "ColourScales.h"
#include "Interpolation.h"
#include "TopographyImage.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace orvia::dicom {
namespace {

// Rings 15 pixels apart from 10 pixels out, the outermost at `outer` on every meridian, powers
// given by meridian.
maps::MapExam ModelExam(const std::function<double(int meridian)> &power, int lastRing = 16) {
    maps::MapExam exam;
    for (int k = 0; k < kMeridians; ++k) {
        // Every meridian reports lastRing as its count, and only rings 0 to lastRing carry power;
        // the rest hold 0.
        exam.counts.values[k] = lastRing;
        for (int j = 0; j < kRings; ++j) {
            // Ring j lies 10 + 15j pixels out, so ring 0 is at 10 and ring 16 at 250.
            exam.m.rows[k][j] = 10.0 + 15.0 * j;
            // Row k holds meridian k + 1, so the power function sees meridians numbered from 1.
            exam.d.rows[k][j] = j <= lastRing ? power(k + 1) : 0.0;
        }
    }
    exam.mmPerPixel = 0.024;
    return exam;
}

// For a sphere, a toric surface whose power grows with sin² of the meridian, and a sphere ending
// at ring 6, every pixel of the built image is checked against the interpolated grid and the
// normalised colour scale.
TEST(TopographyImage, ValuesPaletteAndExtentFollowTheMap) {
    const struct {
        const char *name;
        std::function<double(int)> power;
        int lastRing;
    } cases[] = {
        {"sphere 43 D", [](int) { return 43.0; }, 16},
        {"toric 42-45 D", [](int k) { return 42.0 + 3.0 * std::pow(std::sin(k * M_PI / 180.0), 2); }, 16},
        {"small sphere 38.37 D", [](int) { return 38.37; }, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const maps::MapExam exam = ModelExam(c.power, c.lastRing);
        maps::PolarPowerGrid grid;
        maps::InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
        maps::ColourScale scale;
        maps::ComputeNormalisedScale(exam.d, exam.counts, scale);
        const TopographyImage image = BuildTopographyImage(exam, grid, scale);

        ASSERT_EQ(image.rows, kMapImageSize);
        ASSERT_EQ(image.columns, kMapImageSize);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(kMapImageSize) * kMapImageSize);
        // The palette tables have one entry for each stored value from 0 to lastMapped, so a pixel
        // indexes them directly.
        ASSERT_EQ(image.red.size(), static_cast<std::size_t>(image.lastMapped) + 1);
        ASSERT_EQ(image.green.size(), image.red.size());
        ASSERT_EQ(image.blue.size(), image.red.size());
        EXPECT_EQ(image.red[0] + image.green[0] + image.blue[0], 0);  // no value: black

        // Radius of the last ring with power: 10 + 15 × 16 = 250 pixels for ring 16, 100 for ring
        // 6.
        const double outerRadius = 10.0 + 15.0 * c.lastRing;
        for (int y = 0; y < image.rows; ++y)
            for (int x = 0; x < image.columns; ++x) {
                const uint16_t stored = image.pixels[static_cast<std::size_t>(y) * image.columns + x];
                const double dx = x - kMapImageCentre, dy = y - kMapImageCentre, r = std::hypot(dx, dy);
                // Between the first ring and the outer one a value (the samples begin at the
                // first ring), well outside none.
                if (r > 10.0 + 2 && r < outerRadius - 2) {
                    ASSERT_GT(stored, 0) << x << "," << y;
                }
                // The 2-pixel margins here and above leave pixels close to the first and outer
                // rings unchecked, where either result is accepted.
                if (r < 10.0 - 2 || r > outerRadius + 2) {
                    ASSERT_EQ(stored, 0) << x << "," << y;
                }
                // Zero marks a pixel with no value, so the range, value and colour checks apply
                // only to mapped pixels.
                if (stored == 0) continue;
                ASSERT_GE(stored, image.firstMapped);
                ASSERT_LE(stored, image.lastMapped);
                // The meridian under the pixel, y downwards, 360 to the right.
                double angle = std::atan2(dy, dx) * 180.0 / M_PI;
                // atan2 gives (-180, 180]; adding 360 to non-positive angles maps them into (0,
                // 360], so a pixel straight above the centre (dy < 0) gives -90, then 270.
                if (angle <= 0) angle += 360.0;
                // An angle that rounds to 0 belongs to meridian 360, since meridians run from 1 to
                // 360.
                const int k = static_cast<int>(std::lround(angle)) == 0 ? 360 : static_cast<int>(std::lround(angle));
                // ValueOf turns the stored integer back into a power, which must match the grid at
                // the nearest whole meridian and radius within 0.06.
                ASSERT_NEAR(image.ValueOf(stored), grid.power(k, static_cast<int>(std::lround(r))), 0.06) << x << "," << y;
                const QColor colour = QColor::fromRgb(maps::ColourOfNormalised(scale, image.ValueOf(stored)).colour);
                // Palette entries are 16-bit: each 8-bit channel is multiplied by 257, so 255
                // becomes 65535.
                ASSERT_EQ(image.red[stored], colour.red() * 257);
                ASSERT_EQ(image.green[stored], colour.green() * 257);
                ASSERT_EQ(image.blue[stored], colour.blue() * 257);
            }
        // The pixel at ring 1 to the right is that sample's power to the hundredth.
        const uint16_t right = image.pixels[static_cast<std::size_t>(kMapImageCentre) * image.columns + kMapImageCentre + 25];
        // Ring 1 lies at 10 + 15 = 25 pixels, and straight right is meridian 360; 0.005 is half a
        // hundredth, with 1e-9 allowed for floating error at the boundary.
        EXPECT_NEAR(image.ValueOf(right), grid.power(360, 25), 0.005 + 1e-9);
    }
}

// A model whose powers are all 0 has nothing to map, so BuildTopographyImage must throw
// runtime_error.
TEST(TopographyImage, AMapWithoutValuesIsRefused) {
    const maps::MapExam exam = ModelExam([](int) { return 0.0; });
    maps::PolarPowerGrid grid;
    maps::ColourScale scale;
    EXPECT_THROW(BuildTopographyImage(exam, grid, scale), std::runtime_error);
}

}  // namespace
}  // namespace orvia::dicom

/*
 * Turns a grid of tear thicknesses into the green fluorescein map and gives the colours and labels
 * of its scale, all from GreenLevel and the fixed factors below.
 */
#include "FluoresceinMap.h"

#include "Geometry.h"
#include "Rounding.h"

#include <cmath>

namespace orvia::lentara {

namespace {
constexpr double kFullGreenUm = 350.0;
constexpr double kUmPerLevel = 1.372;
constexpr double kScaleGreenPerRow = 1.18;
constexpr double kScaleUmPerRow = 1.621;
constexpr double kMapDegreesPerRadian = 180.0 / 3.14159;
constexpr int kMapOriginX = 158;
constexpr int kMapOriginY = 118;
}  // namespace

int GreenLevel(double thicknessMm) {
    const double um = thicknessMm * 1000.0;
    // Zero, negative and NaN thicknesses all give black.
    if (!(um > 0)) return 0;
    if (um >= kFullGreenUm) return 255;
    // For example 0.1 mm is 100 µm, and 100 / 1.372 = 72.9 gives green 73.
    return static_cast<int>(std::min(255L, maps::RoundHalfEven(um / kUmPerLevel)));
}

QImage FluoresceinRaster(const FluoresceinGrid &grid, const OuterRadii &outer) {
    QImage image(kFluoresceinMapWidth, kFluoresceinMapHeight, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    const int half = outer.outerMax / 2;
    // Samples i, j = 1, 2, ... at offsets -outerMax, -outerMax + 2, ... from the square's centre.
    for (int i = 1; i <= kFluoresceinMapWidth; ++i) {
        const int dx = -outer.outerMax + 2 * (i - 1);
        if (dx > outer.outerMax) break;
        // For outerMax 100, half is 50 and i runs 1..101; the centre sample i = 51 (dx = 0) lands
        // at px = 159.
        const int px = i - half + kMapOriginX;
        if (px < 0 || px >= kFluoresceinMapWidth) continue;
        for (int j = 1; j <= kFluoresceinMapHeight; ++j) {
            const int dy = -outer.outerMax + 2 * (j - 1);
            if (dy > outer.outerMax) break;
            const int py = j - half + kMapOriginY;
            if (py < 0 || py >= kFluoresceinMapHeight) continue;
            const long r = maps::RoundHalfEven(std::sqrt(double(dx) * dx + double(dy) * dy));
            // Samples beyond outerMin keep the black background.
            if (r > outer.outerMin) continue;
            const int meridian = maps::MeridianAngle(dx, dy, kMapDegreesPerRadian);
            image.setPixel(px, py, qRgb(0, GreenLevel(grid.at(meridian, static_cast<int>(r))), 0));
        }
    }
    return image;
}

// Row 216 gives round(254.88) = 255, full green, labelled 216 x 1.621 = 350.1 µm.
int ScaleRowGreen(int row) { return static_cast<int>(maps::RoundHalfEven(kScaleGreenPerRow * row)); }

double ScaleRowThicknessUm(int row) { return row * kScaleUmPerRow; }

}  // namespace orvia::lentara

#include "Rasters.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

namespace orvia::maps {

const PixelPolarMap &PolarMapFor(int width, int height, double scale, int cx, int cy) {
    // A window uses a handful of geometries (views, thumbnail, report): keep the latest few.
    static std::list<PixelPolarMap> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->Matches(width, height, scale, cx, cy)) {
            kept.splice(kept.begin(), kept, it);
            return kept.front();
        }
    }
    kept.emplace_front(width, height, scale, cx, cy);
    if (kept.size() > 4) kept.pop_back();
    return kept.front();
}

void DrawPowerRaster(QImage &target, const PixelPolarMap &geometry, const MapExam &exam, const PolarPowerGrid &grid,
                     const RasterColouring &colouring, QRgb background) {
    // The colour of every polar sample, decided once: the background where the sample lies
    // at or beyond its meridian's outer ring or has no power.
    std::vector<QRgb> colourOf(static_cast<std::size_t>(kMeridians) * kPolarRadii, background);
    for (int k = 1; k <= kMeridians; ++k) {
        const long limit = static_cast<long>(std::trunc(exam.radiusOf(k, exam.count(k))));
        const int end = static_cast<int>(std::clamp<long>(limit, 0, kPolarRadii));
        QRgb *row = &colourOf[static_cast<std::size_t>(k - 1) * kPolarRadii];
        for (int r = 0; r < end; ++r) {
            const double power = grid.power(k, r);
            if (!(power > 0)) continue;
            switch (colouring.kind) {
            case Colouring::Normalised: row[r] = ColourOfNormalised(*colouring.scale, power).colour; break;
            case Colouring::Absolute: row[r] = ColourOfAbsolute(power).colour; break;
            case Colouring::Threshold: row[r] = ColourOfThreshold(power, colouring.threshold); break;
            }
        }
    }

    const int width = std::min(target.width(), geometry.width());
    const int height = std::min(target.height(), geometry.height());
    target.fill(background);
    const uint16_t *meridians = geometry.meridians();
    const uint16_t *radii = geometry.radii();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
        const std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry.width());
        for (int x = 0; x < width; ++x) {
            const int r = radii[base + x];
            if (r < kPolarRadii) line[x] = colourOf[static_cast<std::size_t>(meridians[base + x] - 1) * kPolarRadii + r];
        }
    }
}

QImage PowerRaster(int width, int height, double scale, int cx, int cy, const MapExam &exam, const PolarPowerGrid &grid,
                   const RasterColouring &colouring, QRgb background) {
    QImage image(width, height, QImage::Format_RGB32);
    if (colouring.kind != Colouring::Normalised) background = 0xFF000000u;
    DrawPowerRaster(image, PolarMapFor(width, height, scale, cx, cy), exam, grid, colouring, background);
    return image;
}

}  // namespace orvia::maps

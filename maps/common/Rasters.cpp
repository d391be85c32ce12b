#include "Rasters.h"

#include "VectorState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

namespace {

// The normalised entries of radii 0..end - 1 of one meridian into `row`, for rising levels
// (entry i holds Level[i - 1] <= p < Level[i], no lower bound for 1, no upper one for 15) and
// no filter (a sample has a value when its power is above 0). The bounds of the current entry
// stay in registers while the power lies between them, as it does for most of a meridian.
void EntriesOfRisingLevels(const ColourScale &scale, const double *powers, int end, uint8_t *row) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double low = kInfinity;  // no entry yet
    double high = -kInfinity;
    uint8_t entry = 0;
    for (int r = 0; r < end; ++r) {
        const double power = powers[r];
        if (!(power > 0)) continue;
        if (!(power >= low && power < high)) {
            const int index = NormalisedIndex(scale, power);
            entry = static_cast<uint8_t>(index);
            low = index == 1 ? -kInfinity : scale.level[static_cast<std::size_t>(index - 1)];
            high = index == 15 ? kInfinity : scale.level[static_cast<std::size_t>(index)];
        }
        row[r] = entry;
    }
}

}  // namespace

void DrawPowerRaster(QImage &target, const PixelPolarMap &geometry, const MapExam &exam, const PolarPowerGrid &grid,
                     const RasterColouring &colouring, QRgb background) {
    ClearUpperVectorState();
    // The colour of every polar sample, decided once as an entry of a small palette (0: the
    // background, where the sample lies at or beyond its meridian's outer ring or has no power).
    std::array<QRgb, 26> palette{};
    palette[0] = background;
    for (int entry = 1; entry <= 25; ++entry)
        palette[static_cast<std::size_t>(entry)] = colouring.kind == Colouring::Absolute ? AbsoluteColour(entry) : NormalisedColour(std::min(entry, 15));
    std::vector<uint8_t> entryOf(static_cast<std::size_t>(kMeridians) * kPolarRadii + 1, 0);
    for (int k = 1; k <= kMeridians; ++k) {
        // The outer ring's radius, clamped to the grid before it becomes an integer.
        const double outer = exam.radiusOf(k, exam.count(k));
        const int end = outer > 0 ? static_cast<int>(std::trunc(std::min<double>(outer, kPolarRadii))) : 0;
        uint8_t *row = &entryOf[static_cast<std::size_t>(k - 1) * kPolarRadii];
        if (colouring.kind == Colouring::Normalised && colouring.scale->step > 0 && !colouring.hasValue) {
            EntriesOfRisingLevels(*colouring.scale, grid.powers(k), end, row);
            continue;
        }
        int previous = 1;
        for (int r = 0; r < end; ++r) {
            const double power = grid.power(k, r);
            if (colouring.hasValue ? !colouring.hasValue(k, r) : !(power > 0)) continue;
            switch (colouring.kind) {
            case Colouring::Normalised:
                previous = NormalisedIndexNear(*colouring.scale, power, previous);
                row[r] = static_cast<uint8_t>(previous);
                break;
            case Colouring::Absolute: row[r] = static_cast<uint8_t>(AbsoluteIndex(power)); break;
            case Colouring::Threshold: row[r] = static_cast<uint8_t>(ThresholdIndex(power, colouring.threshold)); break;
            }
        }
    }

    const int width = std::min(target.width(), geometry.width());
    const int height = std::min(target.height(), geometry.height());
    // Every pixel of the geometry is written from its sample (the last entry, past the grid,
    // is the background), so only what lies beyond the geometry needs the background first.
    if (width < target.width() || height < target.height()) target.fill(background);
    const uint32_t *samples = geometry.SampleIndices();
    for (int y = 0; y < height; ++y) {
        const uint32_t *row = samples + static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry.width());
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = palette[entryOf[row[x]]];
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

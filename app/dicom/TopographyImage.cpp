/*
 * Builds the palette colour image of a corneal map. It samples the polar grid under each pixel of
 * a 601 by 601 square centred on pixel 300, and keeps only pixels inside their meridian's outer
 * ring that hold a value. Each kept value is quantised to a hundredth above a base, so that stored
 * value 1 is the lowest value rounded down to a hundredth. A 16-bit palette then colours each
 * stored value as the scale colours the value that stored value stands for. Pixel and palette
 * entry 0 stay 0, meaning no value.
 */
#include "TopographyImage.h"

#include "Geometry.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvia::dicom {

TopographyImage BuildTopographyImage(const maps::MapExam &exam, const maps::PolarPowerGrid &grid,
                                     const maps::ColourScale &scale, const SampleFilter &hasValue) {
    const int size = kMapImageSize;
    const maps::PixelPolarMap geometry(size, size, 1.0, kMapImageCentre, kMapImageCentre);

    // The value under every pixel, with the map window's rule for the outer ring.
    std::vector<double> power(static_cast<std::size_t>(size) * size, 0.0);
    std::vector<char> valued(power.size(), 0);
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int r = geometry.radius(x, y);
            if (r >= maps::kPolarRadii) continue;
            const int k = geometry.meridian(x, y);
            const double outer = exam.radiusOf(k, exam.count(k));
            // The outer ring is truncated and capped at kPolarRadii, and r must lie below it: an
            // outer radius of 250.7 keeps radii 0..249. The negated test also drops zero and NaN
            // outer radii.
            if (!(outer > 0) || r >= static_cast<int>(std::trunc(std::min<double>(outer, maps::kPolarRadii)))) continue;
            const double p = grid.power(k, r);
            // With a filter, the filter alone decides; without one, only values above 0 count, so
            // zero and NaN are dropped.
            if (hasValue ? !hasValue(k, r) : !(p > 0)) continue;
            power[static_cast<std::size_t>(y) * size + x] = p;
            valued[static_cast<std::size_t>(y) * size + x] = 1;
            low = std::min(low, p);
            high = std::max(high, p);
        }
    // low still exceeds high only when no pixel passed, since low starts at the largest double.
    if (low > high) throw std::runtime_error("o mapa não tem nenhum valor");

    TopographyImage image;
    image.rows = image.columns = size;
    // Stored value 1 is the hundredth at or below the lowest value.
    const double base = std::floor(std::round(low / kPowerStep * 1e6) / 1e6) * kPowerStep;
    // Number of stored values from base to high. With base 40.00 and high 48.37, (48.37 − 40.00) /
    // 0.01 = 837, plus 1 gives 838.
    const long span = std::lround((high - base) / kPowerStep) + 1;
    // Entries 0..span must fit a 16-bit count, so span + 1 is kept at or below 65535.
    if (span + 1 > std::numeric_limits<uint16_t>::max()) throw std::runtime_error("faixa de valores do mapa grande demais");
    // The intercept lies one step below base, so ValueOf(1) = base: with base 40.00, intercept is
    // 39.99.
    image.intercept = base - kPowerStep;
    image.firstMapped = 1;
    image.lastMapped = static_cast<uint16_t>(span);
    image.pixels.resize(power.size(), 0);
    // Each valued pixel is rounded to the nearest step and clamped to 1..span, so it never becomes
    // 0, the no-value entry.
    for (std::size_t i = 0; i < power.size(); ++i)
        if (valued[i])
            image.pixels[i] = static_cast<uint16_t>(std::clamp<long>(std::lround((power[i] - image.intercept) / kPowerStep), 1, span));

    const std::size_t entries = static_cast<std::size_t>(span) + 1;
    image.red.assign(entries, 0);
    image.green.assign(entries, 0);
    image.blue.assign(entries, 0);
    // Entry 0 is left black; entries 1..span take their colour from the value each one stands for.
    for (std::size_t s = 1; s < entries; ++s) {
        const QColor colour = QColor::fromRgb(maps::ColourOfNormalised(scale, image.ValueOf(static_cast<uint16_t>(s))).colour);
        // 8-bit channels spread over 16 bits (255 -> 65535).
        image.red[s] = static_cast<uint16_t>(colour.red() * 257);
        image.green[s] = static_cast<uint16_t>(colour.green() * 257);
        image.blue[s] = static_cast<uint16_t>(colour.blue() * 257);
    }
    return image;
}

}  // namespace orvia::dicom

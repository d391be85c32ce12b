#include "ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace orvia::instrument {

void GaussianBlur(GreyImage &image, double sigma) {
    if (sigma <= 0.0) return;
    const int radius = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i) total += kernel[static_cast<std::size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (double &weight : kernel) weight /= total;

    const auto pass = [&](int length, int lines, auto index) {
        std::vector<double> line(static_cast<std::size_t>(length));
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = image.levels[index(i, l)];
            for (int i = 0; i < length; ++i) {
                double sum = 0.0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[static_cast<std::size_t>(k + radius)] * line[static_cast<std::size_t>(std::clamp(i + k, 0, length - 1))];
                image.levels[index(i, l)] = sum;
            }
        }
    };
    const std::size_t width = static_cast<std::size_t>(image.width);
    pass(image.width, image.height, [&](int i, int l) { return static_cast<std::size_t>(l) * width + i; });
    pass(image.height, image.width, [&](int i, int l) { return static_cast<std::size_t>(i) * width + l; });
}

void AddNoise(GreyImage &image, double sigma, unsigned seed) {
    if (seed == 0 || sigma <= 0.0) return;
    // Box-Muller on the raw generator, so that a seed gives the same image with every library.
    std::mt19937 random(seed);
    const auto uniform = [&random] { return (random() + 0.5) / 4294967296.0; };
    for (std::size_t i = 0; i < image.levels.size(); i += 2) {
        const double radius = sigma * std::sqrt(-2.0 * std::log(uniform()));
        const double angle = 2.0 * std::numbers::pi * uniform();
        image.levels[i] += radius * std::cos(angle);
        if (i + 1 < image.levels.size()) image.levels[i + 1] += radius * std::sin(angle);
    }
}

Bitmap ToBitmap(const GreyImage &image) {
    Bitmap bitmap(image.width, image.height);
    for (std::size_t i = 0; i < image.levels.size(); ++i) {
        const auto grey = static_cast<uint32_t>(std::lround(std::clamp(image.levels[i], 0.0, 255.0)));
        bitmap.pixels[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    return bitmap;
}

}  // namespace orvia::instrument

/*
 * Blurs a floating-point greyscale image, adds sensor noise to it and packs it into a 32-bit
 * bitmap. GaussianBlur convolves rows into an intermediate buffer, then convolves columns of that
 * buffer back into the image. QuickBlur hands small sigmas to GaussianBlur and otherwise runs
 * three running-sum box passes per axis. AddNoise and AddQuickNoise change levels in place, by
 * Box-Muller or by a fixed table of normal deviates. RenderLateral calls them in the order blur,
 * noise, ToBitmap.
 */
#include "ImageFilters.h"

#include "Parallel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace orvia::instrument {

// Both blur passes repeat the border pixel and use the same kernel, so a uniform image comes out
// unchanged. A sigma of zero or less returns at once, leaving the image as it was.
void GaussianBlur(GreyImage &image, double sigma, int threads, std::vector<double> *scratch) {
    if (sigma <= 0.0) return;
    // The kernel reaches three sigmas each side; sigma 0.4 gives radius ceil(1.2) = 2, five taps.
    const int radius = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i) total += kernel[static_cast<std::size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
    // Dividing by the sum of the taps makes the weights add to 1, so the blur neither brightens
    // nor darkens.
    for (double &weight : kernel) weight /= total;

    // Every output pixel is the sum, in kernel order, of the weighted pixels around it (the
    // border pixel repeated past the ends). The loops run along rows so that they vectorise;
    // the sums are the same whatever the loop order.
    const int width = image.width, height = image.height;
    const std::size_t size = static_cast<std::size_t>(width);
    std::vector<double> own;
    // A caller's scratch buffer is resized and reused across calls, so repeated frames avoid a
    // fresh allocation; without one a local vector serves.
    std::vector<double> &across = scratch ? *scratch : own;
    across.resize(image.levels.size());
    ParallelFor(height, threads, [&](int begin, int end) {
        // One padded row per chunk of lines: radius copies of the first pixel, the row, then
        // radius copies of the last, so every window is in bounds.
        std::vector<double> padded(size + 2 * static_cast<std::size_t>(radius));
        for (int y = begin; y < end; ++y) {
            const double *source = image.levels.data() + static_cast<std::size_t>(y) * size;
            std::fill(padded.begin(), padded.begin() + radius, source[0]);
            std::copy(source, source + width, padded.begin() + radius);
            std::fill(padded.begin() + radius + width, padded.end(), source[width - 1]);
            double *out = across.data() + static_cast<std::size_t>(y) * size;
            // The output row is built by accumulation, so it must start at zero.
            std::fill(out, out + width, 0.0);
            for (int k = 0; k <= 2 * radius; ++k) {
                const double weight = kernel[static_cast<std::size_t>(k)];
                const double *window = padded.data() + k;
                for (int x = 0; x < width; ++x) out[x] += weight * window[x];
            }
        }
    });
    // The vertical pass reads neighbouring rows of `across` that other chunks wrote, which is why
    // it is a second ParallelFor after the horizontal one rather than part of it.
    ParallelFor(height, threads, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            double *out = image.levels.data() + static_cast<std::size_t>(y) * size;
            std::fill(out, out + width, 0.0);
            for (int k = -radius; k <= radius; ++k) {
                const double weight = kernel[static_cast<std::size_t>(k + radius)];
                // Clamping the row index repeats the top and bottom rows past the image edges,
                // matching the padding of the horizontal pass.
                const double *row = across.data() + static_cast<std::size_t>(std::clamp(y + k, 0, height - 1)) * size;
                for (int x = 0; x < width; ++x) out[x] += weight * row[x];
            }
        }
    });
}

void QuickBlur(GreyImage &image, double sigma, int threads, std::vector<double> *scratch) {
    constexpr double kExactUpTo = 2.0;
    if (sigma <= kExactUpTo) {
        GaussianBlur(image, sigma, threads, scratch);
        return;
    }
    // Three boxes of odd widths whose variances add up to sigma^2: the smaller width for the
    // first `small` passes, two more for the rest.
    int lower = static_cast<int>(std::floor(std::sqrt(4.0 * sigma * sigma + 1.0)));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    // Number of passes that use the narrower width. Worked for sigma 3: lower = floor(sqrt(37)) =
    // 6, made odd as 5, upper 7, and small = lround(-36 / -24) = 2, so the passes have half-widths
    // 2, 2 and 3.
    const int small = static_cast<int>(std::lround((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0)));
    const auto halfWidth = [&](int pass) { return ((pass < small) ? lower : upper) / 2; };
    const int width = image.width, height = image.height;
    const std::size_t size = static_cast<std::size_t>(width);

    // Along the rows: a running sum over the window, the border pixel repeated.
    ParallelFor(height, threads, [&](int begin, int end) {
        std::vector<double> source(size);
        for (int y = begin; y < end; ++y) {
            double *line = image.levels.data() + static_cast<std::size_t>(y) * size;
            for (int pass = 0; pass < 3; ++pass) {
                const int half = halfWidth(pass);
                // Each pass reads the line as the previous pass left it, and it overwrites `line`
                // while the running sum still needs the old values, hence the copy.
                std::copy(line, line + width, source.begin());
                const auto at = [&](int i) { return source[static_cast<std::size_t>(std::clamp(i, 0, width - 1))]; };
                double sum = 0.0;
                // The sum starts over the window centred on pixel 0. Each step then adds the pixel
                // entering at i + half + 1 and drops the one leaving at i - half, so the cost per
                // pixel does not depend on the width.
                for (int k = -half; k <= half; ++k) sum += at(k);
                const double scale = 1.0 / (2 * half + 1);
                for (int i = 0; i < width; ++i) {
                    line[i] = sum * scale;
                    sum += at(i + half + 1) - at(i - half);
                }
            }
        }
    });
    // Down the columns: the same running sums, a whole row of them at a time.
    std::vector<double> own;
    std::vector<double> &source = scratch ? *scratch : own;
    source.resize(image.levels.size());
    for (int pass = 0; pass < 3; ++pass) {
        const int half = halfWidth(pass);
        // Swapping makes `source` hold the previous pass and lets image.levels take the new one
        // with no copy. After three passes the result ends in image.levels.
        source.swap(image.levels);
        const double scale = 1.0 / (2 * half + 1);
        ParallelFor(width, threads, [&](int begin, int end) {
            const auto row = [&](int y) { return source.data() + static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * size; };
            // Each chunk owns a band of columns and keeps one running sum per column, walking rows
            // in order so that reads stay along rows.
            std::vector<double> sum(static_cast<std::size_t>(end - begin), 0.0);
            for (int k = -half; k <= half; ++k)
                for (int x = begin; x < end; ++x) sum[static_cast<std::size_t>(x - begin)] += row(k)[x];
            for (int y = 0; y < height; ++y) {
                double *out = image.levels.data() + static_cast<std::size_t>(y) * size;
                const double *entering = row(y + half + 1), *leaving = row(y - half);
                for (int x = begin; x < end; ++x) {
                    double &s = sum[static_cast<std::size_t>(x - begin)];
                    out[x] = s * scale;
                    s += entering[x] - leaving[x];
                }
            }
        });
    }
}

void AddNoise(GreyImage &image, double sigma, unsigned seed) {
    if (seed == 0 || sigma <= 0.0) return;
    // Box-Muller on the raw generator, so that a seed gives the same image with every library.
    std::mt19937 random(seed);
    // Maps a 32-bit draw to (0, 1): the half offset keeps it above 0, so the logarithm stays
    // finite.
    const auto uniform = [&random] { return (random() + 0.5) / 4294967296.0; };
    // One radius and angle give two deviates, cosine and sine, for a pair of pixels; with an odd
    // pixel count the last one takes only the cosine.
    for (std::size_t i = 0; i < image.levels.size(); i += 2) {
        const double radius = sigma * std::sqrt(-2.0 * std::log(uniform()));
        const double angle = 2.0 * std::numbers::pi * uniform();
        image.levels[i] += radius * std::cos(angle);
        if (i + 1 < image.levels.size()) image.levels[i + 1] += radius * std::sin(angle);
    }
}

void AddQuickNoise(GreyImage &image, double sigma, unsigned seed) {
    if (seed == 0 || sigma <= 0.0) return;
    constexpr std::size_t kTableSize = 1 << 16;
    // The table is built once, from a fixed seed, on the first call, and every later call and seed
    // shares it.
    static const std::vector<float> table = [] {
        std::vector<float> deviates(kTableSize);
        std::mt19937 random(12345);
        std::normal_distribution<float> normal;
        for (float &deviate : deviates) deviate = normal(random);
        return deviates;
    }();
    // xorshift32: never 0 once started from a non-zero state.
    uint32_t state = seed * 2654435761u | 1u;
    // The state is forced odd, hence non-zero, as xorshift requires. Each pixel advances it once,
    // so a seed always gives the same sequence for an image of a given size.
    for (double &level : image.levels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 16 bits of the state pick one of the 65536 table entries.
        level += sigma * table[state & (kTableSize - 1)];
    }
}

Bitmap ToBitmap(const GreyImage &image) {
    Bitmap bitmap;
    ToBitmap(image, bitmap);
    return bitmap;
}

// The reference overload reuses the bitmap's pixel buffer, which the returning overload allocates
// anew.
void ToBitmap(const GreyImage &image, Bitmap &bitmap) {
    bitmap.width = image.width;
    bitmap.height = image.height;
    bitmap.pixels.resize(image.levels.size());
    for (std::size_t i = 0; i < image.levels.size(); ++i) {
        // Levels are clamped before rounding, so 300 gives 255, -4 gives 0, and 127.6 gives 128,
        // packed as 0xFF808080: top byte 0xFF, grey in each of the three lower bytes.
        const auto grey = static_cast<uint32_t>(std::lround(std::clamp(image.levels[i], 0.0, 255.0)));
        bitmap.pixels[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
}

}  // namespace orvia::instrument

// The frontal camera image as grey levels, read from the bitmap the capture hands over.
#pragma once

#include "Bmp.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvia::processing {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;  // 0..255, top row first

    float at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; }
    // Bilinear interpolation; the caller keeps (x, y) inside [0, width - 1] x [0, height - 1].
    // Inline: the meridian profiles take hundreds of thousands of samples per frame.
    float Sample(double x, double y) const {
        const int x0 = std::min(static_cast<int>(x), width - 2);
        const int y0 = std::min(static_cast<int>(y), height - 2);
        return Interpolate(y0 * width + x0, static_cast<float>(x - x0), static_cast<float>(y - y0));
    }
    // Bilinear interpolation between the pixel at `offset` (x0 + y0 * width), its right, lower
    // and lower right neighbours, at fractions (fx, fy) of the way to them.
    float Interpolate(int offset, float fx, float fy) const {
        const float *row = pixels.data() + offset;
        const float top = row[0] + (row[1] - row[0]) * fx;
        const float bottom = row[width] + (row[width + 1] - row[width]) * fx;
        return top + (bottom - top) * fy;
    }
};

// The green channel of every pixel (the frame is grey, R = G = B).
GreyImage ToGrey(const Bitmap &bitmap);

// The green channel of a bitmap file's bytes, as ToGrey(DecodeBmp(bytes)) gives it; nothing
// when they are not a bitmap DecodeBmp reads.
std::optional<GreyImage> DecodeGrey(const std::vector<uint8_t> &bytes);

}  // namespace orvia::processing

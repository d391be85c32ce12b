// The frontal camera image as grey levels, read from the bitmap the capture hands over.
#pragma once

#include "Bmp.h"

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
    float Sample(double x, double y) const;
};

// The green channel of every pixel (the frame is grey, R = G = B).
GreyImage ToGrey(const Bitmap &bitmap);

// Decodes a bitmap file's bytes; nothing when they are not a bitmap.
std::optional<GreyImage> DecodeGrey(const std::vector<uint8_t> &bytes);

}  // namespace orvia::processing

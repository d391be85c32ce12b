// Image operations of the camera models: optical blur, sensor noise, the 8-bit greyscale bitmap.
#pragma once

#include "Bmp.h"

#include <vector>

namespace orvia::instrument {

// A greyscale image in floating point, row by row.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<double> levels;
    double &at(int x, int y) { return levels[static_cast<std::size_t>(y) * width + x]; }
};

// Separable Gaussian blur of standard deviation sigma pixels (edges repeat the border pixel).
void GaussianBlur(GreyImage &image, double sigma);
// Adds Gaussian noise of standard deviation sigma grey levels drawn from `seed`; seed 0 adds none.
void AddNoise(GreyImage &image, double sigma, unsigned seed);
// Rounded and clamped to 0..255, R = G = B.
Bitmap ToBitmap(const GreyImage &image);

}  // namespace orvia::instrument

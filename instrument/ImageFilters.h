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

// Separable Gaussian blur of standard deviation sigma pixels (edges repeat the border pixel),
// its lines shared among `threads` threads (0: DefaultThreads()).
// `scratch`, when given, is reused for the intermediate image.
void GaussianBlur(GreyImage &image, double sigma, int threads = 1, std::vector<double> *scratch = nullptr);
// The same blur for live frames: exact up to 2 pixels; beyond, three box filters per axis,
// whose cost does not grow with sigma.
void QuickBlur(GreyImage &image, double sigma, int threads = 1, std::vector<double> *scratch = nullptr);
// Adds Gaussian noise of standard deviation sigma grey levels drawn from `seed`; seed 0 adds none.
void AddNoise(GreyImage &image, double sigma, unsigned seed);
// The same noise for live frames: deviates taken from a fixed table by a fast generator.
void AddQuickNoise(GreyImage &image, double sigma, unsigned seed);
// Rounded and clamped to 0..255, R = G = B.
Bitmap ToBitmap(const GreyImage &image);
void ToBitmap(const GreyImage &image, Bitmap &bitmap);

}  // namespace orvia::instrument

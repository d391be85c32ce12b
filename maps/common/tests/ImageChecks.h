// Pixel checks shared by the picture tests.
#pragma once

#include <QImage>
#include <QRect>

namespace orvia::maps::testing {

inline constexpr QRgb kBlack = 0xFF000000u;
inline constexpr QRgb kWhite = 0xFFFFFFFFu;
inline constexpr QRgb kRed = 0xFFFF0000u;
inline constexpr QRgb kBlue = 0xFF0000FFu;
inline constexpr QRgb kGreen = 0xFF00FF00u;
inline constexpr QRgb kYellow = 0xFFFFFF00u;

// The pixel with its alpha ignored.
inline QRgb At(const QImage &image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

// Pixels of `colour` inside `area` (clipped to the image).
inline int Count(const QImage &image, QRgb colour, QRect area) {
    area &= image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += At(image, x, y) == (colour | 0xFF000000u);
    return n;
}
inline int Count(const QImage &image, QRgb colour) { return Count(image, colour, image.rect()); }

}  // namespace orvia::maps::testing

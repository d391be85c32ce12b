#include "Geometry.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvia::maps {

namespace {

// The angle in whole degrees of a point in the first quadrant, dx > 0, dy >= 0: round(atan).
int QuadrantAngle(double adx, double ady) {
    return static_cast<int>(RoundHalfEven(std::atan(ady / adx) * 180.0 / M_PI));
}

int FromQuadrant(int a, double dx, double dy) {
    int angle;
    if (dx > 0 && dy > 0) angle = a;
    else if (dx < 0 && dy > 0) angle = 180 - a;
    else if (dx < 0 && dy < 0) angle = 180 + a;
    else angle = 360 - a;  // dx > 0, dy < 0
    return angle == 0 ? 360 : angle;
}

}  // namespace

int MeridianAngle(double dx, double dy) {
    if (dx == 0) {
        if (dy > 0) return 90;
        if (dy < 0) return 270;
        return 360;
    }
    if (dy == 0) return dx < 0 ? 180 : 360;
    return FromQuadrant(QuadrantAngle(std::fabs(dx), std::fabs(dy)), dx, dy);
}

PixelPolarMap::PixelPolarMap(int width, int height, double scale, int cx, int cy)
    : width_(width), height_(height), scale_(scale), cx_(cx), cy_(cy),
      meridian_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      radius_(meridian_.size()) {
    // Angle and radius depend on |dx| and |dy| only: work them out once for the largest
    // quadrant and read the four quadrants from that table.
    const int spanX = std::max(cx, width - 1 - cx) + 1;
    const int spanY = std::max(cy, height - 1 - cy) + 1;
    if (spanX <= 0 || spanY <= 0) return;
    std::vector<uint16_t> angle(static_cast<std::size_t>(spanX) * static_cast<std::size_t>(spanY));
    std::vector<uint16_t> radius(angle.size());
    for (int ady = 0; ady < spanY; ++ady) {
        for (int adx = 0; adx < spanX; ++adx) {
            const std::size_t at = static_cast<std::size_t>(ady) * static_cast<std::size_t>(spanX) + adx;
            angle[at] = adx > 0 && ady > 0 ? static_cast<uint16_t>(QuadrantAngle(adx, ady)) : 0;
            const double r = RoundHalfEven(std::sqrt(double(adx) * adx + double(ady) * ady) / scale);
            radius[at] = static_cast<uint16_t>(std::min<double>(r, std::numeric_limits<uint16_t>::max()));
        }
    }
    for (int y = 0; y < height; ++y) {
        const int dy = y - cy;
        const int ady = std::abs(dy);
        for (int x = 0; x < width; ++x) {
            const int dx = x - cx;
            const std::size_t from = static_cast<std::size_t>(ady) * static_cast<std::size_t>(spanX) + std::abs(dx);
            const std::size_t to = Index(x, y);
            radius_[to] = radius[from];
            if (dx == 0 || dy == 0) meridian_[to] = static_cast<uint16_t>(MeridianAngle(dx, dy));
            else meridian_[to] = static_cast<uint16_t>(FromQuadrant(angle[from], dx, dy));
        }
    }
}

}  // namespace orvia::maps

#include "Geometry.h"

#include "MapTypes.h"
#include "Rounding.h"
#include "VectorState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orvia::maps {

namespace {

// The angle in whole degrees of a point in the first quadrant, dx > 0, dy >= 0: round(atan).
int QuadrantAngle(double adx, double ady, double degreeFactor = 180.0 / M_PI) {
    return static_cast<int>(RoundHalfEven(std::atan(ady / adx) * degreeFactor));
}

}  // namespace

int MeridianAngle(double dx, double dy, double degreeFactor) {
    if (dx == 0) {
        if (dy > 0) return 90;
        if (dy < 0) return 270;
        return 360;
    }
    if (dy == 0) return dx < 0 ? 180 : 360;
    const int a = QuadrantAngle(std::fabs(dx), std::fabs(dy), degreeFactor);
    int m;
    if (dx > 0) m = dy > 0 ? a : 360 - a;
    else m = dy > 0 ? 180 - a : 180 + a;
    return m == 0 ? 360 : m;
}

PixelPolarMap::PixelPolarMap(int width, int height, double scale, int cx, int cy)
    : width_(width), height_(height), scale_(scale), cx_(cx), cy_(cy) {
    ClearUpperVectorState();
    if (width <= 0 || height <= 0) return;
    // The largest |dx| and |dy| of the view, whichever side of the centre it lies.
    spanX_ = std::max({cx, width - 1 - cx, cx - (width - 1), -cx}) + 1;
    spanY_ = std::max({cy, height - 1 - cy, cy - (height - 1), -cy}) + 1;

    // The rounded angle is a when tan((a - 0.5) deg) <= |dy| / |dx| < tan((a + 0.5) deg).
    static const std::array<double, 92> boundary = [] {
        std::array<double, 92> t{};
        for (int a = 1; a <= 90; ++a) t[static_cast<std::size_t>(a)] = std::tan((a - 0.5) * M_PI / 180.0);
        t[91] = std::numeric_limits<double>::infinity();
        return t;
    }();

    angle_.assign(static_cast<std::size_t>(spanX_) * static_cast<std::size_t>(spanY_), 0);
    radius_.resize(angle_.size());
    for (int ady = 0; ady < spanY_; ++ady) {
        uint16_t *angles = &angle_[static_cast<std::size_t>(ady) * static_cast<std::size_t>(spanX_)];
        uint16_t *radii = &radius_[static_cast<std::size_t>(ady) * static_cast<std::size_t>(spanX_)];
        // Along a row the ratio falls as |dx| grows, so the angle steps down through the
        // boundaries. A ratio within a hair of a boundary is settled by the arctangent itself,
        // so every pixel gets exactly the angle MeridianAngle gives.
        int a = 90;
        const double dy = ady;
        for (int adx = 1; ady > 0 && adx < spanX_; ++adx) {
            const double dx = adx;
            while (a > 0 && dy < dx * boundary[static_cast<std::size_t>(a)]) --a;
            const double lower = a > 0 ? dx * boundary[static_cast<std::size_t>(a)] : 0.0;
            const double upper = dx * boundary[static_cast<std::size_t>(a) + 1];
            const bool close = std::fabs(dy - lower) <= 1e-9 * dy || std::fabs(upper - dy) <= 1e-9 * dy;
            angles[adx] = static_cast<uint16_t>(close ? QuadrantAngle(adx, ady) : a);
        }
        const double ady2 = double(ady) * ady;
        for (int adx = 0; adx < spanX_; ++adx) {
            const double r = RoundHalfEven(std::sqrt(double(adx) * adx + ady2) / scale);
            radii[adx] = static_cast<uint16_t>(std::min<double>(r, std::numeric_limits<uint16_t>::max()));
        }
    }
}

const uint32_t *PixelPolarMap::SampleIndices() const {
    if (samples_.empty() && width_ > 0 && height_ > 0) {
        constexpr uint32_t outside = static_cast<uint32_t>(kMeridians) * kPolarRadii;
        samples_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
        for (int y = 0; y < height_; ++y) {
            uint32_t *row = &samples_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
            for (int x = 0; x < width_; ++x) {
                const int r = radius(x, y);
                row[x] = r < kPolarRadii ? static_cast<uint32_t>((meridian(x, y) - 1) * kPolarRadii + r) : outside;
            }
        }
    }
    return samples_.data();
}

}  // namespace orvia::maps

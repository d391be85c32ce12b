// Where a pixel of a map view lies on the polar grid: its meridian and its radius.
#pragma once

#include <cstdint>
#include <vector>

namespace orvia::maps {

// The meridian (1..360, whole degrees) of a point at (dx, dy) from the centre, y downwards:
// the angle runs clockwise on the screen; the right of the centre, and the centre itself,
// are meridian 360; straight above is 270.
int MeridianAngle(double dx, double dy);

// For every pixel of a width x height view with its centre at (cx, cy) and `scale` view
// pixels per camera pixel: the meridian and round(distance / scale). The mapping depends
// on the geometry only, so one map serves every raster of that geometry.
class PixelPolarMap {
public:
    PixelPolarMap(int width, int height, double scale, int cx, int cy);

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    int cx() const { return cx_; }
    int cy() const { return cy_; }
    bool Matches(int width, int height, double scale, int cx, int cy) const {
        return width == width_ && height == height_ && scale == scale_ && cx == cx_ && cy == cy_;
    }

    int meridian(int x, int y) const { return meridian_[Index(x, y)]; }
    int radius(int x, int y) const { return radius_[Index(x, y)]; }  // may exceed 300
    const uint16_t *meridians() const { return meridian_.data(); }
    const uint16_t *radii() const { return radius_.data(); }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x; }

    int width_, height_;
    double scale_;
    int cx_, cy_;
    std::vector<uint16_t> meridian_;
    std::vector<uint16_t> radius_;
};

}  // namespace orvia::maps

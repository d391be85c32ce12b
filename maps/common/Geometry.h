// Where a pixel of a map view lies on the polar grid: its meridian and its radius.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace orvia::maps {

// The meridian (1..360, whole degrees) of a point at (dx, dy) from the centre, y downwards:
// the angle runs clockwise on the screen; the right of the centre, and the centre itself,
// are meridian 360; straight above is 270. `degreeFactor` turns radians into degrees (the
// refractive module uses 180 / 3.14159).
int MeridianAngle(double dx, double dy, double degreeFactor = 180.0 / M_PI);

// For every pixel of a width x height view with its centre at (cx, cy) and `scale` view
// pixels per camera pixel: the meridian and round(distance / scale). Both depend on the
// distances |dx| and |dy| from the centre only, so the map keeps one quadrant's angles and
// radii and answers for the four quadrants from it. It depends on the geometry alone, so
// one map serves every raster of that geometry.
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

    int meridian(int x, int y) const { return MeridianOf(angleRow(std::abs(y - cy_))[std::abs(x - cx_)], x - cx_, y - cy_); }
    int radius(int x, int y) const { return radiusRow(std::abs(y - cy_))[std::abs(x - cx_)]; }  // may exceed 300

    // The quadrant tables: for |dy| = ady, the rounded first-quadrant angle (0..90) and the
    // radius of every |dx| from 0 to spanX() - 1.
    int spanX() const { return spanX_; }
    const uint16_t *angleRow(int ady) const { return &angle_[static_cast<std::size_t>(ady) * static_cast<std::size_t>(spanX_)]; }
    const uint16_t *radiusRow(int ady) const { return &radius_[static_cast<std::size_t>(ady) * static_cast<std::size_t>(spanX_)]; }

    // The polar sample under every pixel, row after row (width() per row): (meridian - 1) x
    // kPolarRadii + radius, or kMeridians x kPolarRadii where the radius lies past the grid.
    // Built on first use and kept with the map: it saves every raster of this geometry the
    // quadrant rule and the radius test per pixel.
    const uint32_t *SampleIndices() const;

    // The meridian of a point from its rounded first-quadrant angle and its offsets.
    static int MeridianOf(int quadrantAngle, int dx, int dy) {
        if (dx == 0) return dy > 0 ? 90 : dy < 0 ? 270 : 360;
        if (dy == 0) return dx < 0 ? 180 : 360;
        int m;
        if (dx > 0) m = dy > 0 ? quadrantAngle : 360 - quadrantAngle;
        else m = dy > 0 ? 180 - quadrantAngle : 180 + quadrantAngle;
        return m == 0 ? 360 : m;
    }

private:
    int width_, height_;
    double scale_;
    int cx_, cy_;
    int spanX_ = 0, spanY_ = 0;
    std::vector<uint16_t> angle_;
    std::vector<uint16_t> radius_;
    mutable std::vector<uint32_t> samples_;
};

}  // namespace orvia::maps

// Independent geometry and image measurements for the renderer tests: where a sphere reflects a
// target edge (solved from the law of reflection), and where an edge lies in a rendered image.
#pragma once

#include "Bmp.h"
#include "PlacidoTarget.h"

#include <cmath>
#include <vector>

namespace orvia::instrument::testing {

inline double Grey(const Bitmap &image, int x, int y) { return image.at(x, y) & 0xFFu; }

// The height h on a sphere of radius R (apex at z = 0, z into the eye) at which a ray arriving
// along the axis is reflected onto the point (X, Z) of the target: the reflected ray leaves at
// twice the normal's tilt from the axis, so 2 asin(h / R) = atan((X - h) / (sag(h) - Z)).
inline double SphereReflectionHeight(double radius, double X, double Z) {
    double low = 0.0, high = 0.99 * radius;
    for (int i = 0; i < 200; ++i) {
        const double h = 0.5 * (low + high);
        const double sag = radius - std::sqrt(radius * radius - h * h);
        (2.0 * std::asin(h / radius) < std::atan2(X - h, sag - Z) ? low : high) = h;
    }
    return 0.5 * (low + high);
}

// The same for a sphere whose apex is shifted `shift` mm across the axis, in the plane through
// the axis and the shift (a plane of symmetry, so the reflection stays in it): the image
// position, from the axis, of the point that reflects the target edge at signed distance X.
inline double ShiftedSphereReflection(double radius, double shift, double X, double Z) {
    // A point of the circle at normal tilt phi; its reflected ray leaves at 2 phi from the axis.
    const auto reaches = [&](double phi) {
        const double x = shift + radius * std::sin(phi), z = radius - radius * std::cos(phi);
        return x + (z - Z) * std::tan(2.0 * phi);
    };
    double low = -0.7, high = 0.7;  // reaches() grows with phi over the tilts that meet the target
    for (int i = 0; i < 200; ++i) {
        const double phi = 0.5 * (low + high);
        (reaches(phi) < X ? low : high) = phi;
    }
    return shift + radius * std::sin(0.5 * (low + high));
}

// Heights of the 17 image edges (the rim, then the 16 boundaries) on a sphere, mm.
inline std::vector<double> SphereEdgeHeights(double radius, double z0) {
    const maps::PlacidoTarget target = maps::BuildPlacidoTarget(z0);
    std::vector<double> heights{SphereReflectionHeight(radius, target.rimX, target.rimZ)};
    for (int k = 0; k < maps::kTargetRings; ++k) heights.push_back(SphereReflectionHeight(radius, target.X[k], target.Z[k]));
    return heights;
}

// The 17 edges of a shifted sphere on the side of the axis given by `side` (+1 or -1).
inline std::vector<double> ShiftedSphereEdges(double radius, double shift, int side, double z0) {
    const maps::PlacidoTarget target = maps::BuildPlacidoTarget(z0);
    std::vector<double> positions{ShiftedSphereReflection(radius, shift, side * target.rimX, target.rimZ)};
    for (int k = 0; k < maps::kTargetRings; ++k)
        positions.push_back(ShiftedSphereReflection(radius, shift, side * target.X[k], target.Z[k]));
    return positions;
}

// An edge between two plateaus on a row or column of pixels: `level(i)` is the grey of the i-th
// pixel outwards (pixel i centred at distance i from where the count starts), the edge lies
// between pixels `first` and `last`, `inside` and `outside` the plateau levels. The image of a
// step filtered by the pixel area (and any symmetric blur) sums, pixel by pixel, to the step's
// exact position: edge = first - 0.5 + sum of (level - outside) / (inside - outside).
template <class Level>
double EdgeBySum(Level level, int first, int last, double inside, double outside) {
    double sum = 0.0;
    for (int i = first; i <= last; ++i) sum += (level(i) - outside) / (inside - outside);
    return first - 0.5 + sum;
}

// Bilinear grey at a point of the image.
inline double GreyAt(const Bitmap &image, double x, double y) {
    const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    const double fx = x - i, fy = y - j;
    return (1 - fx) * (1 - fy) * Grey(image, i, j) + fx * (1 - fy) * Grey(image, i + 1, j) +
           (1 - fx) * fy * Grey(image, i, j + 1) + fx * fy * Grey(image, i + 1, j + 1);
}

// Distance from (cx, cy) along direction `degrees` (image angle, y down) at which the grey
// crosses `threshold` for the n-th time (n = 0 the first); -1 when it does not.
inline double NthCrossing(const Bitmap &image, double cx, double cy, double degrees, double threshold, int n) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double step = 0.05;
    double previous = GreyAt(image, cx, cy) - threshold;
    for (double r = step; r < 235.0; r += step) {
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (x < 0 || y < 0 || x >= image.width - 1 || y >= image.height - 1) break;
        const double current = GreyAt(image, x, y) - threshold;
        if ((previous < 0) != (current < 0) && n-- == 0) return r - step * current / (current - previous);
        previous = current;
    }
    return -1.0;
}

}  // namespace orvia::instrument::testing

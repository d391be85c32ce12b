#include "SurfaceGrid.h"

#include "Geometry.h"
#include "Rounding.h"
#include "VectorState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvia::maps {

namespace {

constexpr double kLargestSurfaceRadius = 4096.0;

// A ring radius as a whole number of pixels towards zero, clamped before the conversion to
// the range that can matter (beyond the polar grid every radius limits alike).
long TruncatedRadius(double radius) {
    if (!(radius > 0)) return 0;  // NaN too
    return static_cast<long>(std::trunc(std::min(radius, kLargestSurfaceRadius)));
}

}  // namespace

void BuildSurfaceGrid(const MapExam &exam, const PolarPowerGrid &grid, int columns, int rows, SurfaceGrid &surface) {
    ClearUpperVectorState();
    double largest = 0.0;
    double floor = 1000.0;
    std::array<long, kMeridians + 1> limit{};
    for (int k = 1; k <= kMeridians; ++k) {
        const int count = exam.count(k);
        for (int j = 0; j <= count; ++j) {
            largest = std::max(largest, exam.radiusOf(k, j));
            floor = std::min(floor, exam.powerOf(k, j));
        }
        limit[static_cast<std::size_t>(k)] = TruncatedRadius(exam.radiusOf(k, count));
    }
    // The surface spans the largest radius, below 800 pixels in an exam that passes the exam
    // check; a larger one (only in an exam the check refuses) is clamped before it is rounded.
    const long R = RoundHalfEven(std::clamp(largest, 0.0, kLargestSurfaceRadius));
    columns = std::min(columns, kSurfaceSize);
    rows = std::min(rows, kSurfaceSize);
    for (auto &column : surface) column.fill(floor);
    if (R <= 0) return;

    const double stepX = 2.0 * R / columns;
    const double stepY = 2.0 * R / rows;
    for (int column = 0; column < columns; ++column) {
        const double x = -R + column * stepX;
        for (int row = 0; row < rows; ++row) {
            const double y = -R + row * stepY;
            const long r = RoundHalfEven(std::sqrt(x * x + y * y));
            const int a = MeridianAngle(x, y);
            double value = floor;
            if (r <= limit[static_cast<std::size_t>(a)] && r < kPolarRadii) {
                const double power = grid.power(a, static_cast<int>(r));
                if (power >= floor) value = power;
            }
            surface[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = value;
        }
    }
}

}  // namespace orvia::maps

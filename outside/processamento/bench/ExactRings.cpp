#include "ExactRings.h"

#include "CornealPower.h"
#include "RingReflection.h"

#include <cmath>
#include <numbers>

namespace orvia::processing {

namespace {

constexpr double kStepPixels = 0.25;   // march along a meridian before bisecting an edge
constexpr double kLastPixel = 320.0;

// Axial power (D) of the surface at image radius `rho` on the meridian with direction (c, s):
// the radial slope of the surface, then the distance along the normal to the axis.
double AxialPowerAt(const instrument::ModelCornea &cornea, double rho, double c, double s, double mmPerPixel) {
    const double r = rho * mmPerPixel;
    double nx = 0.0, ny = 0.0, nz = 0.0;
    cornea.Normal(r * c, r * s, nx, ny, nz);
    const double slope = -(nx * c + ny * s) / nz;
    if (!(slope > 0) || !(r > 0)) return 0.0;
    return kKeratometricConstant / (r * std::sqrt(1.0 + slope * slope) / slope);
}

}  // namespace

FrameResult ExactRings(const std::string &cornea, double mmPerPixel, double z0) {
    const auto surface = instrument::ParseCornea(cornea);
    instrument::CameraSettings camera;
    camera.mmPerPixel = mmPerPixel;
    camera.z0 = z0;
    const instrument::RingTracer tracer(*surface, {}, camera);
    FrameResult result;
    result.code = kUsable;
    result.centre = {static_cast<double>(instrument::kAxisColumn), static_cast<double>(instrument::kAxisRow)};
    double rimPowerSum = 0.0;
    for (int k = 0; k < kMeridians; ++k) {
        const double angle = (k + 1) * std::numbers::pi / 180.0;
        const double c = std::cos(angle), s = std::sin(angle);
        const auto band = [&](double rho) { return tracer.At(instrument::kAxisColumn + rho * c, instrument::kAxisRow + rho * s).band; };
        // Edge e lies where the band seen changes from e - 1 to e (the aperture counting as -1).
        double edges[kRings] = {};
        int found = 0;
        int previous = band(kStepPixels);
        for (double rho = 2 * kStepPixels; rho < kLastPixel && found < kRings; rho += kStepPixels) {
            const int now = band(rho);
            if (now == instrument::kOffCornea) break;
            if (now == previous) continue;
            if (now != previous + 1 || now != found) break;  // not the next edge: the meridian ends
            double inside = rho - kStepPixels, outside = rho;
            for (int i = 0; i < 40; ++i) {
                const double middle = 0.5 * (inside + outside);
                (band(middle) == previous ? inside : outside) = middle;
            }
            edges[found++] = 0.5 * (inside + outside);
            previous = now;
        }
        const std::size_t row = static_cast<std::size_t>(k);
        // Edge 0 is the rim's reflection; image ring j (1..16) is edge j.
        result.counts[row] = std::max(0, found - 1);
        for (int j = 1; j < found; ++j) {
            result.m[row][j] = edges[j];
            result.d[row][j] = AxialPowerAt(*surface, edges[j], c, s, mmPerPixel);
        }
        if (found > 0) rimPowerSum += AxialPowerAt(*surface, edges[0], c, s, mmPerPixel);
    }
    for (int k = 0; k < kMeridians; ++k) result.d[static_cast<std::size_t>(k)][0] = rimPowerSum / kMeridians;
    return result;
}

}  // namespace orvia::processing

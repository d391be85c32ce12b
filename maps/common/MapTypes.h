// The quantities every map module derives from one exam.
#pragma once

#include "ExamTypes.h"

#include <array>
#include <vector>

namespace orvia::maps {

inline constexpr double kKeratometricConstant = 337.5;  // radius (mm) = 337.5 / power (D)
inline constexpr double kKeratometricIndex = 1.3375;
inline constexpr int kPolarRadii = 301;                 // radii 0..300 camera pixels
inline constexpr int kClearedRadii = 201;               // radii 0..200 are cleared at every call

// One interpolated sample: Power in dioptres (0 = no value) and its radius of curvature (mm).
struct PolarSample {
    double power = 0.0;
    double radius = 0.0;
};

// 360 meridians (1..360) x 301 radii (0..300 pixels from the exam centre) of samples. Only
// the powers are stored: a sample's radius of curvature is always the grid's radius constant
// (337.5 for curvature maps) over its power, so it is worked out when asked for.
class PolarPowerGrid {
public:
    explicit PolarPowerGrid(double radiusConstant = kKeratometricConstant)
        : radiusConstant_(radiusConstant), power_(static_cast<std::size_t>(kMeridians) * kPolarRadii, 0.0) {}

    // `meridian` is 1..360, `radius` 0..300.
    double power(int meridian, int radius) const { return power_[Index(meridian, radius)]; }
    // radius constant / power; 0 where the sample has no value.
    double radius(int meridian, int radius) const {
        const double p = power(meridian, radius);
        return p != 0 ? radiusConstant_ / p : 0.0;
    }
    PolarSample at(int meridian, int radius) const { return {power(meridian, radius), this->radius(meridian, radius)}; }
    // The powers of radii 0..300 of one meridian.
    const double *powers(int meridian) const { return &power_[Index(meridian, 0)]; }
    void SetPower(int meridian, int radius, double power) { power_[Index(meridian, radius)] = power; }
    double radiusConstant() const { return radiusConstant_; }

    // Sets the samples of radii 0..200 of every meridian to no value.
    void Clear();

private:
    static std::size_t Index(int meridian, int radius) {
        return static_cast<std::size_t>(meridian - 1) * kPolarRadii + static_cast<std::size_t>(radius);
    }
    double radiusConstant_;
    std::vector<double> power_;
};

// Simulated keratometry of one central zone. Axes are integer degrees, 0..180.
struct KeratometryReading {
    double steepPower = 0.0;
    double flatPower = 0.0;
    double steepRadius = 0.0;
    double flatRadius = 0.0;
    double powerDifference = 0.0;
    double radiusDifference = 0.0;
    int steepAxis = 0;
    int flatAxis = 0;
};

// 50 x 50 powers for the 3D view, indexed [column][row] (x, then y), both 0-based here.
inline constexpr int kSurfaceSize = 50;
using SurfaceGrid = std::array<std::array<double, kSurfaceSize>, kSurfaceSize>;

// The exam as a map module keeps it: copies of the arrays, never the caller's.
struct MapExam {
    MeridianGrid m;           // ring radius, camera pixels
    MeridianGrid d;           // ring power, dioptres
    MeridianCounts counts;    // outermost valid ring per meridian
    PupilBox pupil;           // all zero when no pupil was found
    int centreX = 320;        // exam centre rounded to camera pixels (halves to even)
    int centreY = 240;
    double mmPerPixel = 0.0;  // f
    // A power's radius in mm: 337.5 / P for curvature maps, 1000 / P (the focal distance)
    // for the refractive map.
    double radiusConstant = kKeratometricConstant;

    // The valid-ring count of meridian 1..360, clamped to 0..16.
    int count(int meridian) const;
    double radiusOf(int meridian, int ring) const { return m[static_cast<std::size_t>(meridian - 1)][ring]; }
    double powerOf(int meridian, int ring) const { return d[static_cast<std::size_t>(meridian - 1)][ring]; }
};

}  // namespace orvia::maps

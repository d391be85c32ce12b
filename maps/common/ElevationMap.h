// The elevation map of an exam: the ring elevations over the reference sphere interpolated
// along every meridian to whole camera pixels (with the sphere's and the cornea's sag for the
// profile view), the 15-level elevation scale, the 50 x 50 surface, and the axial powers for
// the keratometry and the power readouts.
#pragma once

#include "ColourScales.h"
#include "ElevationRings.h"
#include "MapComputation.h"

#include <optional>
#include <vector>

namespace orvia::maps {

inline constexpr int kElevationRadii = 251;  // radii 0..250 camera pixels

// 360 meridians x 251 radii of elevation, sphere sag and corneal sag (µm, four decimals).
// A sample has a value where its meridian's spline reaches it.
class ElevationPolarGrid {
public:
    enum Quantity { Elevation = 0, Sphere = 1, Cornea = 2 };
    ElevationPolarGrid() : values_(static_cast<std::size_t>(kMeridians) * kElevationRadii * 3, 0.0),
                           valid_(static_cast<std::size_t>(kMeridians) * kElevationRadii, 0) {}
    // `meridian` 1..360, `radius` 0..250.
    double at(int meridian, int radius, Quantity q = Elevation) const { return values_[Index(meridian, radius) * 3 + q]; }
    bool valid(int meridian, int radius) const { return valid_[Index(meridian, radius)] != 0; }
    void Set(int meridian, int radius, double elevation, double sphere, double cornea);

private:
    static std::size_t Index(int meridian, int radius) {
        return static_cast<std::size_t>(meridian - 1) * kElevationRadii + static_cast<std::size_t>(radius);
    }
    std::vector<double> values_;
    std::vector<char> valid_;
};

struct ElevationResults {
    ElevationRingData rings;
    ElevationPolarGrid polar;
    // The elevations as a map pipeline takes them: the exam with d = the ring elevations (µm)
    // and the kept counts, and a grid of the interpolated elevations (radii 0..250).
    MapExam elevationExam;
    PolarPowerGrid elevationGrid;
    ColourScale scale;
    SurfaceGrid surface{};
    // The axial map of the exam for the keratometry, the central readings and the readouts,
    // and the exam it was computed from (the tabular view's radii).
    MapResults axial;
    MapExam axialExam;
};

// The four values of the elevation scale: Max = the largest ring elevation + 0.1, Min = the
// lowest negative one (0 when none is negative), Centre between them, Step = (Max - Min) / 15,
// each rounded to two decimals; `personal` replaces them. Levels: Centre +- |Step| steps.
ColourScale ComputeElevationScale(const ElevationRingData &rings, const PersonalisedValues *personal = nullptr);

// Everything the elevation module shows for the exam with the target at `z0`; the
// reference radius personalised when given. Writes the level file "niveis.nvl" into
// `levelFileDirectory` (none when empty).
void ComputeElevation(const MapExam &exam, double z0, std::optional<double> personalRadius,
                      const PersonalisedValues *personalScale, const std::string &levelFileDirectory,
                      ElevationResults &results);

}  // namespace orvia::maps

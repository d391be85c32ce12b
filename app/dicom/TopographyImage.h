// A corneal map as a DICOM palette colour image: every pixel a stored value that maps
// linearly to the map's value (dioptres), and a palette that colours each stored value as the
// map's colour scale colours that value. Plain computation, no DICOM library.
#pragma once

#include "ColourScales.h"
#include "MapTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace orvia::dicom {

// One view pixel per camera pixel: the map spans radii 0..300 around the exam centre.
inline constexpr int kMapImageSize = 2 * maps::kPolarRadii - 1;  // 601
inline constexpr int kMapImageCentre = maps::kPolarRadii - 1;     // pixel 300
// Stored values step by a hundredth (of a dioptre, of a micrometre), as the map's readouts show
// its values.
inline constexpr double kPowerStep = 0.01;

struct TopographyImage {
    int rows = 0;
    int columns = 0;
    std::vector<uint16_t> pixels;  // row after row; 0 where the map has no value
    // Stored value s >= 1 stands for intercept + slope x s.
    double slope = kPowerStep;
    double intercept = 0.0;
    uint16_t firstMapped = 1;      // the smallest stored value of a map value
    uint16_t lastMapped = 1;       // the largest
    // Palette entries 0..lastMapped, 16 bits a channel; entry 0 (no value) is black.
    std::vector<uint16_t> red, green, blue;

    double ValueOf(uint16_t stored) const { return intercept + slope * stored; }
};

// Whether the polar sample of meridian 1..360 at a radius holds a value; none: a value above 0.
using SampleFilter = std::function<bool(int meridian, int radius)>;

// The map of `exam`'s polar values `grid` (a pixel has a value where its sample lies inside
// its meridian's outer ring and holds a value, as the map window draws it), coloured by
// `scale` (the map's normalised, personalised or elevation scale). Throws std::runtime_error
// when the map has no value at all.
TopographyImage BuildTopographyImage(const maps::MapExam &exam, const maps::PolarPowerGrid &grid,
                                     const maps::ColourScale &scale, const SampleFilter &hasValue = nullptr);

}  // namespace orvia::dicom

// The colour rasters of a map: every view pixel coloured by the power of the polar sample
// under it, in one of the three colourings.
#pragma once

#include "ColourScales.h"
#include "Geometry.h"
#include "MapTypes.h"

#include <QImage>

#include <functional>

namespace orvia::maps {

enum class Colouring { Normalised, Absolute, Threshold };

// Whether the polar sample of meridian 1..360 at a radius holds a value. Without one, a
// sample holds a value when its power is above 0; maps of signed values (elevations) say
// where they have values themselves.
using SampleFilter = std::function<bool(int meridian, int radius)>;

struct RasterColouring {
    Colouring kind = Colouring::Normalised;
    const ColourScale *scale = nullptr;  // Normalised
    double threshold = 0.0;              // Threshold, dioptres
    SampleFilter hasValue = nullptr;     // none: a power above 0
};

// The pixel-to-polar mapping of a geometry, kept for reuse: asking again for the same
// geometry returns the same map without recomputing it.
const PixelPolarMap &PolarMapFor(int width, int height, double scale, int cx, int cy);

// Fills `target` (Format_RGB32, the map's size) with `background`, then colours every pixel
// whose radius r is below its meridian's outer ring (exclusive) and whose sample has a
// value (a power above 0 unless the colouring says otherwise).
void DrawPowerRaster(QImage &target, const PixelPolarMap &geometry, const MapExam &exam, const PolarPowerGrid &grid,
                     const RasterColouring &colouring, QRgb background);

// The same on a new image of the given geometry; the absolute and threshold colourings
// always use a black background.
QImage PowerRaster(int width, int height, double scale, int cx, int cy, const MapExam &exam,
                   const PolarPowerGrid &grid, const RasterColouring &colouring, QRgb background = 0xFF000000u);

}  // namespace orvia::maps

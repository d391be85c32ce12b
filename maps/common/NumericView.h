// The numeric view: the map's powers written as whole dioptres in their scale colours, every
// 20 degrees and every 20 pixels along each meridian, on black.
#pragma once

#include "Rasters.h"

#include "ColourScales.h"
#include "MapTypes.h"

class QImage;
class QPainter;

namespace orvia::maps {

// Fills `bitmap` with black and writes, for meridians k = 360, 340, ..., 20 and distances
// j = 0, 40, 60, ... (the second step, 20, is left out) up to scale x the radius of the
// meridian's outermost valid ring, the Power of meridian k at polar radius j as "0" in its
// colour on `colours`, in Arial of `fontSize` points, with its top-left 4 pixels up and left
// of the point at canvas distance j along k around (cx, cy).
// Powers of 0 (no value) are left out, or the samples `hasValue` refuses when given.
void DrawNumericView(QImage &bitmap, int fontSize, int cy, int cx, double scale, const PolarPowerGrid &grid,
                     const MapExam &exam, const ColourScale &colours);
// The numbers alone, on whatever the painter holds (an enlarged painter writes them smoothed).
void DrawNumericValues(QPainter &painter, int fontSize, int cy, int cx, double scale, const PolarPowerGrid &grid,
                       const MapExam &exam, const ColourScale &colours, const SampleFilter &hasValue = {});

}  // namespace orvia::maps

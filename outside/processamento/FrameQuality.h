// Whether a frame can be measured at all: light, exposure and focus.
#pragma once

#include "GreyImage.h"
#include "ProcessingResult.h"
#include "RingEdges.h"

namespace orvia::processing {

struct Exposure {
    float dark = 0.0f;          // 5th percentile of the central disc
    float bright = 0.0f;        // 95th percentile
    double saturated = 0.0;     // share of the central disc at 250 or above
    float contrast() const { return bright - dark; }
};

// Grey levels of the disc of radius 200 pixels about the frame centre, where the rings are.
Exposure MeasureExposure(const GreyImage &image);

// kBlank without contrast, kOverexposed when most of the disc is saturated, else kUsable.
ResultCode JudgeExposure(const Exposure &exposure);

// The blur of the rings, as the standard deviation (pixels) of a Gaussian that would soften
// a sharp edge to the measured ones: each edge of rings 1 to 8 compares its slope with the
// step between the middles of the bands either side. The median over all of them; a large
// value when there are none.
double EstimateBlur(const GreyImage &image, double cx, double cy, const RingEdges &rings);

}  // namespace orvia::processing

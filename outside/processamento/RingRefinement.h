// Corrections of the traced ring radii before the powers are computed from them.
#pragma once

#include "RingEdges.h"

namespace orvia::processing {

// Blur moves the steepest point of a circular edge of radius r inwards by sigma^2 / (2 r)
// (sigma the blur of the image, pixels); this puts every ring back.
void CorrectBlurShift(RingEdges &rings, double sigma);

// Averages each ring's radius with those of the neighbouring meridians (Gaussian weights,
// sigma `degrees`), among the meridians where the ring is valid. The pixel grid and the
// sensor noise make single edges scatter by a few hundredths of a pixel, which near the
// centre is a few hundredths of a dioptre from meridian to meridian; the shape of the cornea
// changes far more slowly round the centre.
// Near the centre a degree is a small arc: a ring is averaged over at least `minimumArc` pixels
// of its circumference, and where that widens the average, the ring's mean, decentration and
// astigmatism (fitted by least squares) are kept as they were and only the rest is averaged.
void SmoothAcrossMeridians(RingEdges &rings, double degrees, double minimumArc = 0.0);

}  // namespace orvia::processing

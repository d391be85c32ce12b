// The centre of the ring pattern: the point the rings are concentric about.
#pragma once

#include "GreyImage.h"

#include <optional>

namespace orvia::processing {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// A first estimate from the whole frame: the point closest, in the least-squares sense, to
// the lines along which the intensity changes fastest (every ring edge points at the centre),
// weighted by the strength of the change and narrowed step by step to the lines passing
// near it from the inner rings.
// Nothing when the frame has no edges.
std::optional<Point> EstimateCentre(const GreyImage &image, float threshold);

// The centre of the circle fitted to ring 0 (the first edge that brightens outwards) seen
// from `guess` on every other meridian, repeated from the new centre until it settles; edge
// points far from the circle (another ring, an eyelid; a fifth of the radius, since ring 0
// of a cone is no circle) are left out of the fit. Nothing when ring 0 is not seen on enough
// meridians.
std::optional<Point> RefineCentre(const GreyImage &image, Point guess, float threshold);

}  // namespace orvia::processing

// The edges of the 17 image rings on the 360 meridians, and how far each meridian's rings
// can be trusted.
#pragma once

#include "GreyImage.h"

#include <array>
#include <vector>

namespace orvia::processing {

inline constexpr int kRingCount = 17;
inline constexpr int kMeridianCount = 360;

struct RingEdges {
    // Row k is the meridian at k + 1 degrees (x right, y down). Radii in camera pixels from
    // the centre; entries beyond a meridian's count mean nothing.
    std::array<std::array<double, kRingCount>, kMeridianCount> radius{};
    // Rate of change of intensity at each edge, grey levels per pixel (its sign alternates:
    // ring 0 brightens outwards, ring 1 darkens, ...).
    std::array<std::array<float, kRingCount>, kMeridianCount> slope{};
    // Index of the outermost valid ring; -1 when not even ring 0 was found.
    std::array<int, kMeridianCount> count{};
    // Each meridian's intensity samples (MeridianProfile::values) from (sampledX, sampledY), as
    // far as TraceRings took them: later steps from the same centre copy them instead of
    // sampling the frame again.
    std::vector<std::vector<float>> samples;
    double sampledX = 0.0, sampledY = 0.0;
};

// Direction of meridian row k in the frame.
double MeridianAngle(int row);

// Follows every meridian outwards from (cx, cy): ring 0 is the first edge that brightens
// beyond `minRadius`, then edges of alternating sign whose slope reaches `threshold`. A ring
// counts only while it stays consistent with the rings inside it and with the neighbouring
// meridians, and the outermost one only when the next edge confirms it (or it is ring 16),
// so that an eyelid's, a lash's or a shadow's edge ends the meridian instead of passing for
// a ring.
RingEdges TraceRings(const GreyImage &image, double cx, double cy, double minRadius, float threshold);

}  // namespace orvia::processing

// Intensity along one meridian of the frame and its rate of change, where the ring edges are.
#pragma once

#include "GreyImage.h"

#include <vector>

namespace orvia::processing {

inline constexpr double kProfileStep = 0.5;  // pixels between samples along the meridian

// A change of intensity along the meridian: its sub-pixel radius, and the rate of change
// there (grey levels per pixel, positive when the image brightens outwards).
struct EdgeCandidate {
    double radius = 0.0;
    float slope = 0.0f;
};

struct MeridianProfile {
    std::vector<float> values;      // intensity at radius i x kProfileStep
    std::vector<float> derivative;  // Gaussian-smoothed derivative, grey levels per pixel
    double limit = 0.0;             // last radius inside the frame
};

// Samples the frame from (cx, cy) along the direction (cos a, sin a), up to `maxRadius` or
// two pixels before the frame border, and differentiates it with a Gaussian of one pixel.
void SampleMeridian(const GreyImage &image, double cx, double cy, double cosA, double sinA, double maxRadius,
                    MeridianProfile &profile);

// The local extrema of the derivative whose size reaches `threshold`, outwards from
// `minRadius`, located to a fraction of a pixel (a Gaussian through the peak and its two
// neighbours).
void FindEdgeCandidates(const MeridianProfile &profile, double minRadius, float threshold,
                        std::vector<EdgeCandidate> &edges);

}  // namespace orvia::processing

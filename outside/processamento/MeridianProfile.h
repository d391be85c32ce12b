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

// The same samples without the derivative (for callers that read only the intensity). The
// first of them are copied from `taken` when given: samples an earlier step took along the
// same meridian from the same centre.
void SampleMeridianValues(const GreyImage &image, double cx, double cy, double cosA, double sinA, double maxRadius,
                          MeridianProfile &profile, const std::vector<float> *taken = nullptr);

// The local extrema of the derivative whose size reaches `threshold`, outwards from
// `minRadius`, located to a fraction of a pixel (a Gaussian through the peak and its two
// neighbours).
void FindEdgeCandidates(const MeridianProfile &profile, double minRadius, float threshold,
                        std::vector<EdgeCandidate> &edges);

// The profile and edge candidates of SampleMeridian and FindEdgeCandidates, found outwards
// stretch by stretch: a caller whose result is decided by the inner edges (the first ring, the
// 17 rings) stops the walk there and saves sampling the rest of the meridian. After each
// ExtendTo the candidates are exactly those of the whole meridian up to the walk's reach.
class MeridianWalk {
public:
    MeridianWalk(const GreyImage &image, double cx, double cy, double cosA, double sinA, double maxRadius,
                 double minRadius, float threshold, MeridianProfile &profile, std::vector<EdgeCandidate> &edges);

    // Samples on to at least `radius` (or to the end of the meridian) and appends the edge
    // candidates found; false once the whole meridian has been walked.
    bool ExtendTo(double radius);
    // Samples taken so far (profile.values beyond them mean nothing yet).
    int sampled() const { return sampled_; }

private:
    const GreyImage &image_;
    double cx_, cy_, cosA_, sinA_;
    float threshold_;
    MeridianProfile &profile_;
    std::vector<EdgeCandidate> &edges_;
    int size_ = 0;       // samples of the whole meridian
    int sampled_ = 0;    // samples taken so far
    int derived_ = 0;    // derivative final below this sample
    int scanned_ = 0;    // candidates searched below this sample
};

}  // namespace orvia::processing

#include "MeridianProfile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvia::processing {

namespace {

// Derivative of a Gaussian of sigma 1 pixel (2 samples), 6 samples each side, per pixel.
constexpr int kHalfWidth = 6;
const std::array<float, kHalfWidth + 1> &DerivativeKernel() {
    static const std::array<float, kHalfWidth + 1> kernel = [] {
        std::array<float, kHalfWidth + 1> k{};
        const double sigma = 1.0 / kProfileStep;
        double norm = 0.0;
        for (int i = 1; i <= kHalfWidth; ++i) {
            k[static_cast<std::size_t>(i)] = static_cast<float>(i * std::exp(-0.5 * i * i / (sigma * sigma)));
            norm += 2.0 * i * k[static_cast<std::size_t>(i)];
        }
        // A unit ramp of one grey level per pixel gives 1.
        for (float &v : k) v = static_cast<float>(v / (norm * kProfileStep));
        return k;
    }();
    return kernel;
}

// Sub-pixel position of a peak from three samples: the vertex of the parabola through
// their logarithms, exact for a Gaussian peak (a blurred step); a plain parabola when a
// neighbour has the other sign.
double PeakOffset(float before, float peak, float after) {
    double a = std::fabs(before), b = std::fabs(peak), c = std::fabs(after);
    if (a > 0 && c > 0 && (before > 0) == (peak > 0) && (after > 0) == (peak > 0)) {
        a = std::log(a);
        b = std::log(b);
        c = std::log(c);
    }
    const double denominator = a - 2 * b + c;
    if (denominator >= 0) return 0.0;
    return std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
}

}  // namespace

void SampleMeridian(const GreyImage &image, double cx, double cy, double cosA, double sinA, double maxRadius,
                    MeridianProfile &profile) {
    // Distance to the frame border along the direction, keeping two pixels clear.
    double limit = maxRadius;
    const auto clip = [&](double origin, double direction, double size) {
        if (direction > 1e-12) limit = std::min(limit, (size - 2 - origin) / direction);
        else if (direction < -1e-12) limit = std::min(limit, (origin - 1) / -direction);
    };
    clip(cx, cosA, image.width);
    clip(cy, sinA, image.height);
    profile.limit = std::max(0.0, limit);
    const int n = static_cast<int>(profile.limit / kProfileStep) + 1;
    profile.values.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double r = i * kProfileStep;
        profile.values[static_cast<std::size_t>(i)] = image.Sample(cx + r * cosA, cy + r * sinA);
    }
    const auto &kernel = DerivativeKernel();
    profile.derivative.assign(static_cast<std::size_t>(n), 0.0f);
    const float *v = profile.values.data();
    float *g = profile.derivative.data();
    // Tap by tap over the whole profile: each sample still sums its taps in order 1..6, and the
    // inner loop runs over neighbouring samples, which the compiler turns into vector code.
    for (int t = 1; t <= kHalfWidth; ++t) {
        const float weight = kernel[static_cast<std::size_t>(t)];
        for (int i = kHalfWidth; i + kHalfWidth < n; ++i) g[i] += weight * (v[i + t] - v[i - t]);
    }
}

void FindEdgeCandidates(const MeridianProfile &profile, double minRadius, float threshold,
                        std::vector<EdgeCandidate> &edges) {
    edges.clear();
    const std::vector<float> &g = profile.derivative;
    const int n = static_cast<int>(g.size());
    const int first = std::max(1, static_cast<int>(std::ceil(minRadius / kProfileStep)));
    for (int i = first; i + 1 < n; ++i) {
        const float v = g[static_cast<std::size_t>(i)];
        if (std::fabs(v) < threshold) continue;
        const float before = g[static_cast<std::size_t>(i - 1)];
        const float after = g[static_cast<std::size_t>(i + 1)];
        const bool peak = v > 0 ? (v > before && v >= after) : (v < before && v <= after);
        if (!peak) continue;
        edges.push_back({(i + PeakOffset(before, v, after)) * kProfileStep, v});
    }
}

}  // namespace orvia::processing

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

namespace {

// Number of samples from the centre to `maxRadius` or two pixels before the frame border.
int SampleCount(const GreyImage &image, double cx, double cy, double cosA, double sinA, double maxRadius,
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
    return static_cast<int>(profile.limit / kProfileStep) + 1;
}

// Samples [begin, end) of the profile: GreyImage::Sample's arithmetic, split into a pass that
// computes a block of positions (pixel offsets and fractions; plain arithmetic the compiler
// turns into vector code) and a pass that reads and interpolates the pixels there.
void SampleRange(const GreyImage &image, double cx, double cy, double cosA, double sinA, int begin, int end,
                 float *values) {
    constexpr int kBlock = 64;
    int offset[kBlock];
    float fx[kBlock], fy[kBlock];
    const int width = image.width, lastX = image.width - 2, lastY = image.height - 2;
    for (int start = begin; start < end; start += kBlock) {
        const int count = std::min(kBlock, end - start);
        for (int j = 0; j < count; ++j) {
            const double r = (start + j) * kProfileStep;
            const double x = cx + r * cosA, y = cy + r * sinA;
            const int x0 = std::min(static_cast<int>(x), lastX);
            const int y0 = std::min(static_cast<int>(y), lastY);
            fx[j] = static_cast<float>(x - x0);
            fy[j] = static_cast<float>(y - y0);
            offset[j] = y0 * width + x0;
        }
        for (int j = 0; j < count; ++j) values[start + j] = image.Interpolate(offset[j], fx[j], fy[j]);
    }
}

// Adds the derivative taps to g[begin, end) (zero before), each sample needing the values
// kHalfWidth either side. Tap by tap: each sample still sums its taps in order 1..6, and the
// inner loop runs over neighbouring samples, which the compiler turns into vector code.
void Differentiate(const float *v, float *g, int begin, int end) {
    const auto &kernel = DerivativeKernel();
    for (int t = 1; t <= kHalfWidth; ++t) {
        const float weight = kernel[static_cast<std::size_t>(t)];
        for (int i = begin; i < end; ++i) g[i] += weight * (v[i + t] - v[i - t]);
    }
}

// The candidates at samples [begin, end) (each needs the derivative of its two neighbours).
void ScanCandidates(const std::vector<float> &g, int begin, int end, float threshold,
                    std::vector<EdgeCandidate> &edges) {
    for (int i = begin; i < end; ++i) {
        const float v = g[static_cast<std::size_t>(i)];
        if (std::fabs(v) < threshold) continue;
        const float before = g[static_cast<std::size_t>(i - 1)];
        const float after = g[static_cast<std::size_t>(i + 1)];
        const bool peak = v > 0 ? (v > before && v >= after) : (v < before && v <= after);
        if (!peak) continue;
        edges.push_back({(i + PeakOffset(before, v, after)) * kProfileStep, v});
    }
}

int FirstCandidate(double minRadius) { return std::max(1, static_cast<int>(std::ceil(minRadius / kProfileStep))); }

}  // namespace

void SampleMeridianValues(const GreyImage &image, double cx, double cy, double cosA, double sinA, double maxRadius,
                          MeridianProfile &profile, const std::vector<float> *taken) {
    const int n = SampleCount(image, cx, cy, cosA, sinA, maxRadius, profile);
    profile.values.resize(static_cast<std::size_t>(n));
    const int copied = taken ? std::min(n, static_cast<int>(taken->size())) : 0;
    if (copied > 0) std::copy_n(taken->data(), copied, profile.values.data());
    SampleRange(image, cx, cy, cosA, sinA, copied, n, profile.values.data());
}

void SampleMeridian(const GreyImage &image, double cx, double cy, double cosA, double sinA, double maxRadius,
                    MeridianProfile &profile) {
    SampleMeridianValues(image, cx, cy, cosA, sinA, maxRadius, profile);
    const int n = static_cast<int>(profile.values.size());
    profile.derivative.assign(static_cast<std::size_t>(n), 0.0f);
    Differentiate(profile.values.data(), profile.derivative.data(), kHalfWidth, n - kHalfWidth);
}

MeridianWalk::MeridianWalk(const GreyImage &image, double cx, double cy, double cosA, double sinA, double maxRadius,
                           double minRadius, float threshold, MeridianProfile &profile,
                           std::vector<EdgeCandidate> &edges)
    : image_(image), cx_(cx), cy_(cy), cosA_(cosA), sinA_(sinA), threshold_(threshold), profile_(profile),
      edges_(edges) {
    size_ = SampleCount(image, cx, cy, cosA, sinA, maxRadius, profile);
    profile.values.resize(static_cast<std::size_t>(size_));
    profile.derivative.assign(static_cast<std::size_t>(size_), 0.0f);
    edges.clear();
    derived_ = kHalfWidth;
    scanned_ = FirstCandidate(minRadius);
}

bool MeridianWalk::ExtendTo(double radius) {
    if (sampled_ == size_) return false;
    // A few samples beyond the radius, so that the derivative and the candidates reach it.
    const double wanted = radius / kProfileStep + 2 * kHalfWidth + 2;
    const int end = wanted >= size_ ? size_ : std::max(sampled_, static_cast<int>(wanted));
    SampleRange(image_, cx_, cy_, cosA_, sinA_, sampled_, end, profile_.values.data());
    sampled_ = end;
    // The derivative of sample i is final once sample i + kHalfWidth is taken (at the end of the
    // meridian the last kHalfWidth stay 0), and a candidate once its outer neighbour's is.
    const bool whole = sampled_ == size_;
    const int derivedEnd = sampled_ - kHalfWidth;
    if (derivedEnd > derived_) {
        Differentiate(profile_.values.data(), profile_.derivative.data(), derived_, derivedEnd);
        derived_ = derivedEnd;
    }
    const int scanEnd = whole ? size_ - 1 : derived_ - 1;
    if (scanEnd > scanned_) {
        ScanCandidates(profile_.derivative, scanned_, scanEnd, threshold_, edges_);
        scanned_ = scanEnd;
    }
    return !whole;
}

void FindEdgeCandidates(const MeridianProfile &profile, double minRadius, float threshold,
                        std::vector<EdgeCandidate> &edges) {
    edges.clear();
    ScanCandidates(profile.derivative, FirstCandidate(minRadius), static_cast<int>(profile.derivative.size()) - 1,
                   threshold, edges);
}

}  // namespace orvia::processing

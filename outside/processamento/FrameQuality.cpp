/*
 * Judges whether a frame can be measured. A grey-level histogram of the central disc gives the
 * dark and bright percentiles and the saturated share, which JudgeExposure turns into a result
 * code. EstimateBlur uses ring edges located beforehand to estimate focus. The exposure check
 * needs only the image.
 */
#include "FrameQuality.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace orvia::processing {

namespace {
constexpr double kDiscRadius = 200.0;
constexpr float kSaturation = 250.0f;
constexpr float kMinContrast = 25.0f;       // grey levels between dark and bright bands
constexpr double kMaxSaturatedShare = 0.45;
}  // namespace

Exposure MeasureExposure(const GreyImage &image) {
    std::array<int, 256> histogram{};
    int total = 0;
    const double cx = image.width / 2.0, cy = image.height / 2.0;
    // Every second pixel of every second row is plenty for percentiles.
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) {
            // Only pixels within 200 pixels of the frame centre count, so the corners do not sway
            // the percentiles.
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > kDiscRadius * kDiscRadius) continue;
            ++histogram[static_cast<std::size_t>(std::clamp(static_cast<int>(image.at(x, y)), 0, 255))];
            ++total;
        }
    Exposure exposure;
    // An empty disc returns all zeros, which JudgeExposure reports as kBlank.
    if (total == 0) return exposure;
    const auto percentile = [&](double share) {
        int seen = 0;
        for (int level = 0; level < 256; ++level) {
            seen += histogram[static_cast<std::size_t>(level)];
            // Returns the first level whose running count reaches the share: with 1000 samples,
            // the 5th percentile is the first level whose count reaches 50.
            if (seen >= share * total) return static_cast<float>(level);
        }
        return 255.0f;
    };
    exposure.dark = percentile(0.05);
    exposure.bright = percentile(0.95);
    int saturated = 0;
    for (int level = static_cast<int>(kSaturation); level < 256; ++level) saturated += histogram[static_cast<std::size_t>(level)];
    exposure.saturated = static_cast<double>(saturated) / total;
    return exposure;
}

ResultCode JudgeExposure(const Exposure &exposure) {
    // Saturation is tested first, so a saturated frame with low contrast is reported as
    // overexposed rather than blank.
    if (exposure.saturated > kMaxSaturatedShare) return kOverexposed;
    if (exposure.contrast() < kMinContrast) return kBlank;
    return kUsable;
}

double EstimateBlur(const GreyImage &image, double cx, double cy, const RingEdges &rings) {
    std::vector<double> sigmas;
    const auto level = [&](double c, double s, double r) { return image.Sample(cx + r * c, cy + r * s); };
    // Only every third meridian and rings 1..8 are used. Ring j needs ring j + 1 for the midpoint
    // of its outer band.
    for (int k = 0; k < kMeridianCount; k += 3) {
        const auto &r = rings.radius[static_cast<std::size_t>(k)];
        const int count = rings.count[static_cast<std::size_t>(k)];
        const double a = MeridianAngle(k), c = std::cos(a), s = std::sin(a);
        for (int j = 1; j + 1 <= count && j <= 8; ++j) {
            const double inner = level(c, s, 0.5 * (r[static_cast<std::size_t>(j - 1)] + r[static_cast<std::size_t>(j)]));
            const double outer = level(c, s, 0.5 * (r[static_cast<std::size_t>(j)] + r[static_cast<std::size_t>(j + 1)]));
            const double step = std::fabs(outer - inner);
            const double slope = std::fabs(rings.slope[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)]);
            if (step <= 0 || slope <= 0) continue;
            // A step H blurred by a Gaussian of sigma has a largest slope H / (sigma sqrt(2 pi));
            // the one-pixel Gaussian of the edge search adds in quadrature.
            const double sigma = step / (slope * std::sqrt(2 * std::numbers::pi));
            // For example, a step of 100 with a slope of 20 gives sigma 1.995. Removing the
            // one-pixel kernel leaves sqrt(3.98 - 1) = 1.73.
            sigmas.push_back(std::sqrt(std::max(0.0, sigma * sigma - 1.0)));
        }
    }
    if (sigmas.empty()) return 1e9;
    const auto middle = sigmas.begin() + static_cast<std::ptrdiff_t>(sigmas.size() / 2);
    // A partial sort finds the median; with an even count it takes the upper of the two middle
    // values.
    std::nth_element(sigmas.begin(), middle, sigmas.end());
    return *middle;
}

}  // namespace orvia::processing

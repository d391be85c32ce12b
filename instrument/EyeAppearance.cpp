#include "EyeAppearance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace orvia::instrument {

namespace {

double SmoothStep(double from, double to, double t) {
    const double s = std::clamp((t - from) / (to - from), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

// Upper lid: its edge at `upper` mm above the apex, rising 0.045 mm per mm^2 sideways; lower
// lid likewise, flatter.
constexpr double kUpperCurve = 0.045;
constexpr double kLowerCurve = 0.03;
constexpr double kMarginMm = 0.15;     // the dark lid margin along the edge
constexpr double kShadowMm = 0.15;     // how far the lid's shadow reaches onto the eye
constexpr double kLashWidthMm = 0.022;

double Skin(double x, double y) { return 150.0 + 6.0 * std::sin(3.1 * x + 1.7 * y) * std::sin(2.3 * y - 0.9 * x); }

// The skin for live frames: sampled every 0.05 mm (its waves are over 1.5 mm long) out to 20 mm
// each way, read back by bilinear interpolation.
double QuickSkin(double x, double y) {
    constexpr double kPitch = 0.05, kHalf = 20.0;
    constexpr int kSide = 801;
    static const std::vector<float> table = [] {
        std::vector<float> levels(static_cast<std::size_t>(kSide) * kSide);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) levels[static_cast<std::size_t>(r) * kSide + c] = static_cast<float>(Skin(c * kPitch - kHalf, r * kPitch - kHalf));
        return levels;
    }();
    const double u = (x + kHalf) / kPitch, v = (y + kHalf) / kPitch;
    if (!(u >= 0.0 && v >= 0.0 && u < kSide - 1 && v < kSide - 1)) return Skin(x, y);
    const int c = static_cast<int>(u), r = static_cast<int>(v);
    const double s = u - c, t = v - r;
    const float *p = &table[static_cast<std::size_t>(r) * kSide + c];
    return (1.0 - t) * ((1.0 - s) * p[0] + s * p[1]) + t * ((1.0 - s) * p[kSide] + s * p[kSide + 1]);
}

}  // namespace

double IrisLevel(double x, double y, bool pupil) {
    if (!pupil) return kPlainEyeLevel;
    const double r = std::hypot(x, y);
    const double theta = std::atan2(y, x);
    const double pupilLevel = 12.0;
    // Radial fibres, a brighter collarette a third of the way out, a darker limbal ring.
    const double t = std::clamp((r - kPupilRadiusMm) / (kLimbusRadiusMm - kPupilRadiusMm), 0.0, 1.0);
    const double fibres = 0.5 + 0.5 * std::cos(41.0 * theta + 2.5 * std::sin(7.0 * theta + 4.0 * t) + 9.0 * t);
    const double crypts = 0.5 + 0.5 * std::sin(13.0 * theta - 3.0 * std::cos(3.0 * theta) + 14.0 * t);
    double iris = 48.0 + 12.0 * fibres + 6.0 * crypts + 14.0 * std::exp(-std::pow((t - 0.3) / 0.08, 2.0));
    iris -= 22.0 * SmoothStep(0.8, 1.0, t);
    // A dark pupillary ruff, then the pupil, over about two pixels.
    iris -= 14.0 * std::exp(-std::pow((r - kPupilRadiusMm - 0.06) / 0.05, 2.0));
    return pupilLevel + (iris - pupilLevel) * SmoothStep(kPupilRadiusMm - 0.03, kPupilRadiusMm + 0.03, r);
}

double ScleraLevel(double x, double y) { return ScleraLevelAt(std::hypot(x, y)); }

double ScleraLevelAt(double r) {
    // Greyer at the limbus, whiter outwards, falling off at the edge of the lit field.
    return 120.0 + 30.0 * SmoothStep(kLimbusRadiusMm, kLimbusRadiusMm + 0.8, r) - 25.0 * SmoothStep(7.5, 10.0, r);
}

Eyelids::Eyelids(const CameraSettings &camera) : upper_(camera.upperLid), lower_(camera.lowerLid) {
    if (upper_ <= 0.0) return;
    // A fixed row of lashes hanging from the upper lid, curving outwards.
    std::mt19937 random(7);
    const auto uniform = [&random] { return random() / 4294967296.0; };
    for (int k = 0; k < 60; ++k) {
        const double x0 = -8.0 + 16.0 * (k + uniform()) / 60.0;
        const double angle = std::numbers::pi / 2.0 + (x0 / 8.0) * 0.6 + 0.3 * (uniform() - 0.5);
        Lash lash{x0, 0.0, std::cos(angle), std::sin(angle), 0.3 + 0.5 * uniform(), 0.0, 0.0, 0.0, 0.0};
        const double rootY = UpperEdge(x0) + lash.y0, tipX = x0 + lash.length * lash.dx, tipY = rootY + lash.length * lash.dy;
        lash.left = std::min(x0, tipX);
        lash.right = std::max(x0, tipX);
        lash.top = std::min(rootY, tipY);
        lash.bottom = std::max(rootY, tipY);
        lashes_.push_back(lash);
    }
    // A lash farther than its width and a pixel from a point leaves it alone (its factor is
    // exactly 1), so each column only needs the lashes within that reach of it.
    bucketPixelMm_ = camera.mmPerPixel;
    const double reach = kLashWidthMm + bucketPixelMm_;
    buckets_.resize(kBuckets);
    for (int b = 0; b < kBuckets; ++b) {
        const double left = kBucketLeft + b * kBucketWidth, right = left + kBucketWidth;
        Bucket &bucket = buckets_[static_cast<std::size_t>(b)];
        for (std::size_t k = 0; k < lashes_.size(); ++k)
            if (lashes_[k].left - reach <= right && lashes_[k].right + reach >= left) {
                bucket.top = bucket.lashes.empty() ? lashes_[k].top - reach : std::min(bucket.top, lashes_[k].top - reach);
                bucket.bottom = bucket.lashes.empty() ? lashes_[k].bottom + reach : std::max(bucket.bottom, lashes_[k].bottom + reach);
                bucket.lashes.push_back(static_cast<unsigned char>(k));
            }
        if (!bucket.lashes.empty()) {
            const bool first = lashBottom_ < lashTop_;
            lashTop_ = first ? bucket.top : std::min(lashTop_, bucket.top);
            lashBottom_ = first ? bucket.bottom : std::max(lashBottom_, bucket.bottom);
        }
    }
}

void Eyelids::DimByLashes(double x, double y, double pixelMm, double &dimming) const {
    const auto dim = [&](const Lash &lash) {
        // Distance from the lash, a segment from the lid edge.
        const double ox = x - lash.x0, oy = y - (UpperEdge(lash.x0) + lash.y0);
        const double along = std::clamp(ox * lash.dx + oy * lash.dy, 0.0, lash.length);
        const double distance = std::hypot(ox - along * lash.dx, oy - along * lash.dy);
        dimming *= 1.0 - 0.7 * std::clamp((kLashWidthMm - distance) / pixelMm + 0.5, 0.0, 1.0);
    };
    if (pixelMm != bucketPixelMm_) {
        for (const Lash &lash : lashes_) dim(lash);
        return;
    }
    if (y < lashTop_ || y > lashBottom_) return;
    const double column = std::floor((x - kBucketLeft) / kBucketWidth);
    if (column < 0.0 || column >= kBuckets) return;
    const Bucket &bucket = buckets_[static_cast<std::size_t>(column)];
    if (y < bucket.top || y > bucket.bottom) return;
    const double reach = kLashWidthMm + pixelMm;
    for (const unsigned char k : bucket.lashes) {
        const Lash &lash = lashes_[k];
        if (y >= lash.top - reach && y <= lash.bottom + reach && x >= lash.left - reach && x <= lash.right + reach) dim(lash);
    }
}

double Eyelids::UpperEdge(double x) const { return -upper_ - kUpperCurve * x * x; }
double Eyelids::LowerEdge(double x) const { return lower_ + kLowerCurve * x * x; }

Eyelids::Cover Eyelids::At(double x, double y, double pixelMm, bool fast) const {
    Cover cover;
    const auto skin = [x, y, fast] { return fast ? QuickSkin(x, y) : Skin(x, y); };
    // exp(-12) is below 1e-5: the shadow has gone, for a live frame.
    constexpr double kShadowReach = 12.0;
    if (upper_ > 0.0) {
        const double edge = UpperEdge(x);
        const double covered = std::clamp((edge - y) / pixelMm + 0.5, 0.0, 1.0);
        if (covered > 0.0) {
            cover.lid = covered;
            cover.level = 45.0 + (skin() - 45.0) * SmoothStep(kMarginMm - pixelMm, kMarginMm + pixelMm, edge - y);
        }
        const double below = y - edge;
        if (below > 0.0) {
            if (!fast || below < kShadowReach * kShadowMm) cover.dimming *= 1.0 - 0.55 * std::exp(-below / kShadowMm);
            DimByLashes(x, y, pixelMm, cover.dimming);
        }
    }
    if (lower_ > 0.0) {
        const double edge = LowerEdge(x);
        const double covered = std::clamp((y - edge) / pixelMm + 0.5, 0.0, 1.0);
        if (covered > cover.lid) {
            cover.lid = covered;
            cover.level = 50.0 + (skin() - 50.0) * SmoothStep(kMarginMm - pixelMm, kMarginMm + pixelMm, y - edge);
        }
        const double above = edge - y;
        if (above > 0.0 && (!fast || above < kShadowReach * 0.6 * kShadowMm))
            cover.dimming *= 1.0 - 0.35 * std::exp(-above / (0.6 * kShadowMm));
    }
    return cover;
}

}  // namespace orvia::instrument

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

double ScleraLevel(double x, double y) {
    const double r = std::hypot(x, y);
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
        lashes_.push_back({x0, 0.0, std::cos(angle), std::sin(angle), 0.3 + 0.5 * uniform()});
    }
}

double Eyelids::UpperEdge(double x) const { return -upper_ - kUpperCurve * x * x; }
double Eyelids::LowerEdge(double x) const { return lower_ + kLowerCurve * x * x; }

Eyelids::Cover Eyelids::At(double x, double y, double pixelMm) const {
    Cover cover;
    const double skin = 150.0 + 6.0 * std::sin(3.1 * x + 1.7 * y) * std::sin(2.3 * y - 0.9 * x);
    if (upper_ > 0.0) {
        const double edge = UpperEdge(x);
        const double covered = std::clamp((edge - y) / pixelMm + 0.5, 0.0, 1.0);
        if (covered > 0.0) {
            cover.lid = covered;
            cover.level = 45.0 + (skin - 45.0) * SmoothStep(kMarginMm - pixelMm, kMarginMm + pixelMm, edge - y);
        }
        const double below = y - edge;
        if (below > 0.0) {
            cover.dimming *= 1.0 - 0.55 * std::exp(-below / kShadowMm);
            for (const Lash &lash : lashes_) {
                // Distance from the lash, a segment from the lid edge.
                const double ox = x - lash.x0, oy = y - (UpperEdge(lash.x0) + lash.y0);
                const double along = std::clamp(ox * lash.dx + oy * lash.dy, 0.0, lash.length);
                const double distance = std::hypot(ox - along * lash.dx, oy - along * lash.dy);
                cover.dimming *= 1.0 - 0.7 * std::clamp((kLashWidthMm - distance) / pixelMm + 0.5, 0.0, 1.0);
            }
        }
    }
    if (lower_ > 0.0) {
        const double edge = LowerEdge(x);
        const double covered = std::clamp((y - edge) / pixelMm + 0.5, 0.0, 1.0);
        if (covered > cover.lid) {
            cover.lid = covered;
            cover.level = 50.0 + (skin - 50.0) * SmoothStep(kMarginMm - pixelMm, kMarginMm + pixelMm, y - edge);
        }
        const double above = edge - y;
        if (above > 0.0) cover.dimming *= 1.0 - 0.35 * std::exp(-above / (0.6 * kShadowMm));
    }
    return cover;
}

}  // namespace orvia::instrument

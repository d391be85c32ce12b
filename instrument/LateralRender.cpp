// RenderLateral: the lateral camera's side view of the eye, a dark silhouette on a lit grey
// background, instrument side to the left.
#include "ImageFilters.h"
#include "VirtualInstrument.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvia::instrument {

namespace {

constexpr double kBackgroundLevel = 170.0;
constexpr double kEyeLevel = 55.0;
constexpr double kScleraRadiusMm = 12.0;
constexpr double kProfileStepMm = 0.05;

// The sag nearest the instrument among the points of the cornea at height y: the outline the
// side view sees. Beyond the limbus the globe continues as a sphere of radius 12 mm.
double Outline(const ModelCornea &cornea, double y) {
    const double limbusY = std::clamp(y, -kLimbusRadiusMm, kLimbusRadiusMm);
    const double reach = std::sqrt(std::max(0.0, kLimbusRadiusMm * kLimbusRadiusMm - limbusY * limbusY));
    double nearest = std::numeric_limits<double>::infinity();
    const int steps = static_cast<int>(reach / kProfileStepMm);
    for (int k = -steps - 1; k <= steps + 1; ++k) {
        const double sag = cornea.Sag(std::clamp(k * kProfileStepMm, -reach, reach), limbusY);
        if (std::isfinite(sag)) nearest = std::min(nearest, sag);
    }
    if (std::abs(y) <= kLimbusRadiusMm) return nearest;
    const double sclera = [](double h) { return std::sqrt(kScleraRadiusMm * kScleraRadiusMm - std::min(h * h, kScleraRadiusMm * kScleraRadiusMm)); }(y);
    return nearest + std::sqrt(kScleraRadiusMm * kScleraRadiusMm - kLimbusRadiusMm * kLimbusRadiusMm) - sclera;
}

}  // namespace

Bitmap RenderLateral(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, bool live) {
    GreyImage image{kImageWidth, kImageHeight, std::vector<double>(static_cast<std::size_t>(kImageWidth) * kImageHeight)};
    for (int j = 0; j < kImageHeight; ++j) {
        const double y = (j - kAxisRow) / kLateralPixelsPerMm - offset.y;
        // Column coordinate of the outline, pixel i spanning i .. i + 1.
        const double edge = kLateralApexColumn + (offset.focus + Outline(cornea, y)) * kLateralPixelsPerMm;
        const double background = kBackgroundLevel - 15.0 * std::abs(j - kAxisRow) / kAxisRow;
        for (int i = 0; i < kImageWidth; ++i) {
            const double eye = std::clamp(i + 1.0 - edge, 0.0, 1.0);
            // The eye darkens a little inwards from its outline.
            const double inside = kEyeLevel - 15.0 * std::clamp((i - edge) / 150.0, 0.0, 1.0);
            image.at(i, j) = (1.0 - eye) * background + eye * inside;
        }
    }
    GaussianBlur(image, 0.4);
    if (live)
        AddQuickNoise(image, 2.0, camera.noiseSeed);
    else
        AddNoise(image, 2.0, camera.noiseSeed);
    return ToBitmap(image);
}

}  // namespace orvia::instrument

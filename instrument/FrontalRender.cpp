// RenderFrontal: the frontal camera's image of the ring reflection over the eye.
#include "EyeAppearance.h"
#include "ImageFilters.h"
#include "RingReflection.h"
#include "VectorState.h"

#include <cmath>

namespace orvia::instrument {

namespace {

// Optical blur: a little in focus, growing with the focus error (pixels per mm of error).
constexpr double kFocusedBlurPixels = 0.5;
constexpr double kBlurPixelsPerMm = 2.5;
constexpr double kNoiseLevels = 2.0;

// Sub-pixel samples where the target seen changes within a pixel: a Fibonacci lattice of 55
// points, whose 55 distinct columns and rows place an edge of any direction to 1/55 pixel.
constexpr int kSamples = 55;
constexpr int kLatticeStep = 34;

struct Coverage {
    double bright = 0.0;  // mean target brightness seen over the pixel
    double cornea = 0.0;  // fraction of the pixel on the cornea
};

Coverage PixelCoverage(const RingTracer &tracer, int i, int j, const Sight *const corners[4]) {
    const int band = corners[0]->band;
    if (band == corners[1]->band && band == corners[2]->band && band == corners[3]->band) {
        double bright = 0.0;
        for (int k = 0; k < 4; ++k) bright += 0.25 * tracer.Brightness(*corners[k]);
        return {bright, band != kOffCornea ? 1.0 : 0.0};
    }
    double bright = 0.0;
    int cornea = 0;
    for (int k = 0; k < kSamples; ++k) {
        const double du = (k + 0.5) / kSamples - 0.5;
        const double dv = ((k * kLatticeStep) % kSamples + 0.5) / kSamples - 0.5;
        const Sight sight = tracer.At(i + du, j + dv);
        bright += tracer.Brightness(sight);
        cornea += sight.band != kOffCornea;
    }
    return {bright / kSamples, static_cast<double>(cornea) / kSamples};
}

}  // namespace

Bitmap RenderFrontal(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera) {
    maps::ClearUpperVectorState();  // a Qt host may have left it slowing every step
    const RingTracer tracer(cornea, offset, camera);
    // The band seen at every pixel corner; a pixel whose four corners agree sees one band.
    const int cornersAcross = kImageWidth + 1;
    std::vector<Sight> corners(static_cast<std::size_t>(cornersAcross) * (kImageHeight + 1));
    for (int j = 0; j <= kImageHeight; ++j)
        for (int i = 0; i <= kImageWidth; ++i)
            corners[static_cast<std::size_t>(j) * cornersAcross + i] = tracer.At(i - 0.5, j - 0.5);

    const Eyelids lids(camera);
    const double f = camera.mmPerPixel;
    GreyImage image{kImageWidth, kImageHeight, std::vector<double>(static_cast<std::size_t>(kImageWidth) * kImageHeight)};
    for (int j = 0; j < kImageHeight; ++j) {
        for (int i = 0; i < kImageWidth; ++i) {
            const std::size_t top = static_cast<std::size_t>(j) * cornersAcross + i;
            const Sight *const around[4] = {&corners[top], &corners[top + 1], &corners[top + cornersAcross], &corners[top + cornersAcross + 1]};
            const Coverage coverage = PixelCoverage(tracer, i, j, around);
            const double x = (i - kAxisColumn) * f - offset.x, y = (j - kAxisRow) * f - offset.y;
            // The iris and pupil show through the cornea, the sclera around it; the rings add on top.
            double level = coverage.cornea * IrisLevel(x, y, camera.pupil) + (1.0 - coverage.cornea) * ScleraLevel(x, y) +
                           kReflectionLevel * coverage.bright;
            if (lids.Any()) {
                const Eyelids::Cover cover = lids.At(x, y, f);
                level = (1.0 - cover.lid) * level * cover.dimming + cover.lid * cover.level;
            }
            image.at(i, j) = level;
        }
    }
    GaussianBlur(image, std::hypot(kFocusedBlurPixels, kBlurPixelsPerMm * offset.focus));
    AddNoise(image, kNoiseLevels, camera.noiseSeed);
    return ToBitmap(image);
}

}  // namespace orvia::instrument

#include "RingProcessing.h"

#include "CornealPower.h"
#include "FrameQuality.h"
#include "PlacidoTarget.h"
#include "Pupil.h"
#include "RingCentre.h"
#include "RingEdges.h"
#include "RingRefinement.h"
#include "VectorState.h"

#include <cmath>
#include <numbers>

namespace orvia::processing {

namespace {

// The smallest slope (grey levels per pixel) a ring edge must reach, from the frame's
// contrast between dark and bright bands.
float EdgeThreshold(const Exposure &exposure) { return std::max(3.0f, 0.06f * exposure.contrast()); }

// Width (sigma, degrees) of the averaging of ring radii over neighbouring meridians.
constexpr double kSmoothingDegrees = 4.0;

// Meridians where a few rings are valid: fewer than half of them means no usable pattern.
bool EnoughRings(const RingEdges &rings) {
    int good = 0;
    for (int count : rings.count) good += count >= 4;
    return good * 2 >= kMeridianCount;
}

}  // namespace

FrameResult ProcessFrame(const GreyImage &image, double mmPerPixel, const InstallationSettings &settings) {
    maps::ClearUpperVectorState();  // the host's libraries may have left it slowing every step
    FrameResult result;
    if (image.width != kFrameWidth || image.height != kFrameHeight || !(mmPerPixel > 0)) {
        result.code = kBadImage;
        return result;
    }
    const Exposure exposure = MeasureExposure(image);
    if (const ResultCode code = JudgeExposure(exposure); code != kUsable) {
        result.code = code;
        return result;
    }
    const float threshold = EdgeThreshold(exposure);

    const std::optional<Point> guess = EstimateCentre(image, threshold);
    if (!guess) {
        result.code = kNoRings;
        return result;
    }
    // Without a clear ring 0 the first estimate stands; the checks below judge the rings.
    const Point centre = RefineCentre(image, *guess, threshold).value_or(*guess);
    if (std::hypot(centre.x - kFrameWidth / 2.0, centre.y - kFrameHeight / 2.0) > kMaxCentreOffset) {
        result.code = kOffCentre;
        return result;
    }

    RingEdges rings = TraceRings(image, centre.x, centre.y, 3.0, threshold);
    const double blur = EstimateBlur(image, centre.x, centre.y, rings);
    if (blur > kMaxBlur) {
        result.code = kUnfocused;
        return result;
    }
    if (!EnoughRings(rings)) {
        result.code = kNoRings;
        return result;
    }

    const PupilBox pupil = FindPupil(image, centre.x, centre.y, rings, blur);
    CorrectBlurShift(rings, blur);
    SmoothAcrossMeridians(rings, kSmoothingDegrees);

    result.centre = {centre.x, centre.y};
    const maps::PlacidoTarget target = maps::BuildPlacidoTarget(settings.z0);
    for (int k = 0; k < kMeridianCount; ++k) {
        const std::size_t row = static_cast<std::size_t>(k);
        // A meridian without ring 0 keeps the ring 0 of its neighbours, so that every row
        // starts at the rim's reflection; it has no further valid ring.
        int count = rings.count[row];
        double *m = result.m[row];
        if (count < 0) {
            double sum = 0.0;
            int n = 0;
            for (int step = 1; step < kMeridianCount / 2 && n == 0; ++step)
                for (int other : {(k + step) % kMeridianCount, (k - step + kMeridianCount) % kMeridianCount})
                    if (rings.count[static_cast<std::size_t>(other)] >= 0) {
                        sum += rings.radius[static_cast<std::size_t>(other)][0];
                        ++n;
                    }
            m[0] = n > 0 ? sum / n : 0.0;
            count = 0;
        } else {
            for (int j = 0; j <= count; ++j) m[j] = rings.radius[row][static_cast<std::size_t>(j)];
        }
        result.counts[row] = count;
        MeridianAxialPower(m, count, mmPerPixel, target, result.d[row]);
    }
    if (settings.calibration) ApplyCalibration(*settings.calibration, result.counts, result.d);
    result.pupil = pupil;
    result.code = kUsable;
    return result;
}

}  // namespace orvia::processing

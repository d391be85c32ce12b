#include "RingProcessing.h"

#include "CornealPower.h"
#include "ExamCheck.h"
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
// ... and over at least this arc (pixels): near the apex a few degrees hold a pixel or two of
// the ring, and its edges scatter by ±0.05 pixel, ±0.15 D on ring 1 of a 6.5 mm sphere.
constexpr double kSmoothingArc = 4.0;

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
    SmoothAcrossMeridians(rings, kSmoothingDegrees, kSmoothingArc);

    result.centre = {centre.x, centre.y};
    const maps::PlacidoTarget target = maps::BuildPlacidoTarget(settings.z0);
    // Each meridian's powers are reconstructed from the apex through the rim's reflection (edge
    // 0 of the trace) and the ring edges. The rim's power is the one closest to the apex: its
    // mean over the meridians that see the rim is the central power.
    for (int k = 0; k < kMeridianCount; ++k) {
        const std::size_t row = static_cast<std::size_t>(k);
        // A meridian without the rim has no valid ring.
        const int count = std::max(rings.count[row], 0);
        double *m = result.m[row];
        if (rings.count[row] >= 0)
            for (int j = 0; j <= count; ++j) m[j] = rings.radius[row][static_cast<std::size_t>(j)];
        result.counts[row] = count;
    }
    AxialPowers(result.m, result.counts, mmPerPixel, target, result.d);
    double centralSum = 0.0;
    int centralMeridians = 0;
    for (int k = 0; k < kMeridianCount; ++k) {
        const std::size_t row = static_cast<std::size_t>(k);
        if (rings.count[row] >= 0 && result.d[row][0] > 0) {
            centralSum += result.d[row][0];
            ++centralMeridians;
        }
    }
    // Column 0 is the apex of every meridian: radius 0 and the central power.
    const double central = centralMeridians > 0 ? centralSum / centralMeridians : 0.0;
    for (int k = 0; k < kMeridianCount; ++k) {
        result.m[static_cast<std::size_t>(k)][0] = 0.0;
        result.d[static_cast<std::size_t>(k)][0] = central;
    }
    if (settings.calibration) ApplyCalibration(*settings.calibration, result.counts, result.d);
    // Every exam the library gives passes the exam check that its readers apply: a meridian's
    // rings end before the first ring that fails it (a power no cornea has, as the flank of a
    // narrow cone can give, or an edge that leaves the image). The apex is the same on every
    // meridian: a central power out of range leaves no exam.
    for (int k = 0; k < kMeridianCount; ++k) {
        const std::size_t row = static_cast<std::size_t>(k);
        int passing = 0;
        while (passing <= result.counts[row] &&
               !FindRingFault(result.centre.x, result.centre.y, k, passing, result.m[row], result.d[row]))
            ++passing;
        if (passing == 0) {
            result = FrameResult{};
            result.code = kNoRings;
            return result;
        }
        result.counts[row] = passing - 1;
    }
    result.pupil = pupil;
    result.code = kUsable;
    return result;
}

}  // namespace orvia::processing

/*
 * Renders reference spheres and torics with the virtual instrument, measures each frame through
 * ProcessFrame, and scores the result against the same keratometry of exact ring data.
 * AccuracyCases lists the corneas. MeasureAccuracyCase renders one case at the given scale and z0,
 * reads both ring sets through AxialKeratometry and applies the sphere or toric targets.
 * SummariseAccuracy pairs readings with cases by index into worst and RMS errors and a count of
 * misses. MeasureAccuracy measures every case in table order so that this pairing holds.
 */
#include "AccuracyCases.h"

#include "Calibration.h"
#include "ExactRings.h"
#include "KeratometryOfFrame.h"
#include "VirtualInstrument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace orvia::processing {

namespace {

// The pair means the rendered frames' noise leaves undecided, D: near the steep pair they
// change with cos 2 theta, so for a small cylinder several whole-degree pairs lie within it.
constexpr double kPairMeanNoise = 0.003;

// The steep axes the pair rule may report for a zone cylinder `cylinder`: those whose pair
// means lie within the noise of the steepest, at least 1 degree.
int AxisTolerance(double cylinder) {
    // The negated test also sends a NaN or a cylinder of at most 0.006 D to 90, which accepts any
    // axis, since AxisError never exceeds 90.
    if (!(cylinder > 2 * kPairMeanNoise)) return 90;
    // An axis θ away from the steep one lowers the pair mean by cylinder (1 − cos 2θ) / 2, and
    // this is the θ where that drop equals the noise. For 1 D, half of acos(0.994) is about 3.1
    // degrees, truncated to 3.
    const double degrees = 0.5 * std::acos(1.0 - 2.0 * kPairMeanNoise / cylinder) * 180.0 / std::numbers::pi;
    return std::max(1, static_cast<int>(degrees));
}

// Angular distance between two axes, 0..90 degrees.
int AxisError(int a, int b) {
    // For 170 and 5: 165, then min(165, 15) = 15, since axes repeat every 180 degrees.
    const int difference = std::abs(a - b) % 180;
    return std::min(difference, 180 - difference);
}

}  // namespace

std::vector<AccuracyCase> AccuracyCases() {
    std::vector<AccuracyCase> cases;
    for (double r : {6.5, 7.0, 7.5, 7.8, 8.0, 8.5, 9.0, 9.5}) {
        char text[32];
        std::snprintf(text, sizeof text, "sphere:%.2f", r);
        cases.push_back({text, 337.5 / r, 0.0, -1});
    }
    for (double cylinder : {1.0, 3.0, 6.0})
        for (int axis : {0, 45, 90, 135}) {
            // This is the steep radius whose power exceeds the flat's by exactly the cylinder:
            // 43.269 D for 7.8 mm plus 3 D gives 337.5 / 46.269, about 7.294 mm.
            const double flat = 7.8, steep = 337.5 / (337.5 / flat + cylinder);
            char text[64];
            std::snprintf(text, sizeof text, "toric:%.6f,%.6f,%d", steep, flat, axis);
            cases.push_back({text, 337.5 / steep, cylinder, axis});
        }
    return cases;
}

AccuracyReading MeasureAccuracyCase(const AccuracyCase &c, const InstallationSettings &settings, double z0) {
    instrument::CameraSettings camera;
    camera.mmPerPixel = kAccuracyMmPerPixel;
    camera.z0 = z0;
    const Bitmap frame = instrument::RenderFrontal(*instrument::ParseCornea(c.cornea), {}, camera);
    const FrameResult result = ProcessFrame(ToGrey(frame), kAccuracyMmPerPixel, settings);
    AccuracyReading reading;
    reading.code = result.code;
    if (result.code != kUsable) return reading;
    reading.usable = true;
    const std::string scratch = std::filesystem::temp_directory_path().string();
    reading.k = AxialKeratometry(result, kAccuracyMmPerPixel, scratch);
    // The exact ring data goes through the same keratometry, so the difference between the two
    // readings is the processing's error alone.
    reading.exact = AxialKeratometry(ExactRings(c.cornea, kAccuracyMmPerPixel, z0), kAccuracyMmPerPixel, scratch);
    const maps::KeratometryReading &k = reading.k, &exact = reading.exact;
    reading.cylinderError = k.powerDifference - exact.powerDifference;
    if (c.trueAxis < 0) {
        reading.powerError = 0.5 * (k.steepPower + k.flatPower) - 0.5 * (exact.steepPower + exact.flatPower);
        reading.withinTarget = std::fabs(k.steepPower - exact.steepPower) <= 0.05 &&
                               std::fabs(k.flatPower - exact.flatPower) <= 0.05 && k.powerDifference < 0.05;
    } else {
        reading.powerError = k.steepPower - exact.steepPower;
        reading.axisError = AxisError(k.steepAxis, c.trueAxis);
        reading.withinTarget = std::fabs(reading.cylinderError) <= 0.1 && reading.axisError <= AxisTolerance(exact.powerDifference);
    }
    return reading;
}

AccuracySummary SummariseAccuracy(const std::vector<AccuracyCase> &cases, const std::vector<AccuracyReading> &readings) {
    AccuracySummary summary;
    double squares = 0.0;
    int measured = 0;
    for (std::size_t i = 0; i < cases.size() && i < readings.size(); ++i) {
        const AccuracyReading &reading = readings[i];
        // An unmeasured frame counts as a miss and is then skipped, so its zero errors enter
        // neither the worst values nor the RMS.
        if (!reading.usable || !reading.withinTarget) ++summary.outsideTargets;
        if (!reading.usable) continue;
        summary.worstPowerError = std::max(summary.worstPowerError, std::fabs(reading.powerError));
        summary.worstCylinderError = std::max(summary.worstCylinderError, std::fabs(reading.cylinderError));
        summary.worstAxisError = std::max(summary.worstAxisError, reading.axisError);
        if (cases[i].trueAxis < 0) summary.worstSpherePowerError = std::max(summary.worstSpherePowerError, std::fabs(reading.powerError));
        squares += reading.powerError * reading.powerError;
        ++measured;
    }
    if (measured > 0) summary.rmsPowerError = std::sqrt(squares / measured);
    return summary;
}

AccuracySummary MeasureAccuracy(const InstallationSettings &settings, double z0) {
    const std::vector<AccuracyCase> cases = AccuracyCases();
    std::vector<AccuracyReading> readings;
    for (const AccuracyCase &c : cases) readings.push_back(MeasureAccuracyCase(c, settings, z0));
    return SummariseAccuracy(cases, readings);
}

}  // namespace orvia::processing

// The accuracy table of the ring processing (AccuracyCases.h) measured without and with a
// calibration: the four reference spheres rendered by the virtual instrument centred and in
// focus and measured as ProcessaEsfera measures them, then fitted - or "Coef.txt" taken from
// the path given as the first argument. Prints each case's power error before and after, and
// the summary of each run; fails when the calibration worsens what it calibrates
// (CalibrationKeepsAccuracy).
#include "AccuracyCases.h"
#include "Calibration.h"
#include "CalibrationFit.h"
#include "VirtualInstrument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace orvia;

constexpr const char *kReferences[4] = {"7.73", "8.05", "8.34", "8.91"};

// The fitted table of the spheres rendered by the virtual instrument; nullopt when one is refused.
std::optional<processing::CalibrationTable> FitRenderedSpheres(const processing::InstallationSettings &plain) {
    instrument::CameraSettings camera;
    camera.mmPerPixel = processing::kAccuracyMmPerPixel;
    std::array<calibration::SphereFile, calibration::kSphereCount> spheres;
    for (int k = 0; k < calibration::kSphereCount; ++k) {
        const Bitmap image = instrument::RenderFrontal(*instrument::ParseCornea(std::string("sphere:") + kReferences[k]), {}, camera);
        const processing::FrameResult frame = processing::ProcessFrame(processing::ToGrey(image), camera.mmPerPixel, plain);
        if (frame.code != processing::kUsable) {
            std::fprintf(stderr, "sphere %s refused with code %d\n", kReferences[k], frame.code);
            return std::nullopt;
        }
        spheres[k].path = kReferences[k];
        spheres[k].lines.push_back(kReferences[k]);
        for (double value : processing::SphereMeasurements(frame.counts, frame.d)) spheres[k].lines.push_back(std::to_string(value));
    }
    calibration::CoefficientTable fitted;
    std::printf("fitted %d rings\n", calibration::FitCoefficients(spheres, '.', fitted));
    processing::CalibrationTable table;
    for (int i = 0; i < calibration::kCoefficientPairs; ++i) {
        table.intercept[i] = fitted.intercept[i];
        table.slope[i] = fitted.slope[i];
    }
    return table;
}

}  // namespace

int main(int argc, char **argv) {
    processing::InstallationSettings plain;
    const double z0 = instrument::CameraSettings{}.z0;
    plain.z0 = z0;
    const std::optional<processing::CalibrationTable> table =
        argc > 1 ? processing::ReadCalibrationTable(argv[1]) : FitRenderedSpheres(plain);
    if (!table) {
        if (argc > 1) std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    processing::InstallationSettings calibrated = plain;
    calibrated.calibration = *table;

    std::printf("%-34s %9s %12s %12s\n", "cornea", "K true", "error before", "error after");
    for (const processing::AccuracyCase &c : processing::AccuracyCases()) {
        const processing::AccuracyReading before = processing::MeasureAccuracyCase(c, plain, z0);
        const processing::AccuracyReading after = processing::MeasureAccuracyCase(c, calibrated, z0);
        std::printf("%-34s %9.3f %+12.4f %+12.4f\n", c.cornea.c_str(), c.truePower, before.powerError, after.powerError);
    }
    const processing::AccuracySummary before = processing::MeasureAccuracy(plain, z0);
    const processing::AccuracySummary after = processing::MeasureAccuracy(calibrated, z0);
    std::printf("largest power error: %.4f D before, %.4f D after the calibration\n", before.worstPowerError, after.worstPowerError);
    std::printf("largest sphere power error: %.4f D before, %.4f D after\n", before.worstSpherePowerError, after.worstSpherePowerError);
    std::printf("root mean square power error: %.4f D before, %.4f D after\n", before.rmsPowerError, after.rmsPowerError);
    std::printf("largest cylinder error: %.4f D before, %.4f D after\n", before.worstCylinderError, after.worstCylinderError);
    std::printf("largest axis error: %d degrees before, %d after\n", before.worstAxisError, after.worstAxisError);
    std::printf("outside the targets: %d before, %d after\n", before.outsideTargets, after.outsideTargets);
    return processing::CalibrationKeepsAccuracy(before, after) ? 0 : 1;
}

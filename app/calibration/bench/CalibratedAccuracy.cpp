// The accuracy table of the ring processing (AccuracyCases.h) measured without and with a
// calibration: the four reference spheres as the virtual instrument shows them, measured as
// ProcessaEsfera measures them and fitted into "Coef.txt" as the calibration window does - or
// "Coef.txt" taken from the path given as the first argument. Prints each case's power error
// before and after, and the summary of each run; fails when the calibration worsens what it
// calibrates (CalibrationKeepsAccuracy).
#include "AccuracyCases.h"
#include "Calibration.h"
#include "RenderedSpheres.h"
#include "VirtualInstrument.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace orvia;

// The coefficients of a calibration with the rendered spheres, fitted in a scratch directory
// and read back as the processing reads "Coef.txt"; none when a sphere is refused.
std::optional<processing::CalibrationTable> RenderedSphereCoefficients(const processing::InstallationSettings &plain) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orvia-calibrated-accuracy-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    instrument::CameraSettings camera;
    camera.mmPerPixel = processing::kAccuracyMmPerPixel;
    camera.z0 = plain.z0;
    std::optional<processing::CalibrationTable> table;
    try {
        calibration::CoefficientTable fitted;
        std::printf("fitted %d rings\n", calibration::CalibrateWithRenderedSpheres(dir.string(), camera, plain, fitted));
        table = processing::ReadCalibrationTable((dir / "Coef.txt").string());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    std::filesystem::remove_all(dir);
    return table;
}

}  // namespace

int main(int argc, char **argv) {
    processing::InstallationSettings plain;
    const double z0 = instrument::CameraSettings{}.z0;
    plain.z0 = z0;
    const std::optional<processing::CalibrationTable> table =
        argc > 1 ? processing::ReadCalibrationTable(argv[1]) : RenderedSphereCoefficients(plain);
    if (!table) {
        if (argc > 1) std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    processing::InstallationSettings calibrated = plain;
    calibrated.calibration = *table;

    const std::vector<processing::AccuracyCase> cases = processing::AccuracyCases();
    std::vector<processing::AccuracyReading> before, after;
    std::printf("%-34s %9s %12s %12s\n", "cornea", "K true", "error before", "error after");
    for (const processing::AccuracyCase &c : cases) {
        before.push_back(processing::MeasureAccuracyCase(c, plain, z0));
        after.push_back(processing::MeasureAccuracyCase(c, calibrated, z0));
        std::printf("%-34s %9.3f %+12.4f %+12.4f\n", c.cornea.c_str(), c.truePower, before.back().powerError, after.back().powerError);
    }
    const processing::AccuracySummary b = processing::SummariseAccuracy(cases, before);
    const processing::AccuracySummary a = processing::SummariseAccuracy(cases, after);
    std::printf("largest power error: %.4f D before, %.4f D after the calibration\n", b.worstPowerError, a.worstPowerError);
    std::printf("largest sphere power error: %.4f D before, %.4f D after\n", b.worstSpherePowerError, a.worstSpherePowerError);
    std::printf("root mean square power error: %.4f D before, %.4f D after\n", b.rmsPowerError, a.rmsPowerError);
    std::printf("largest cylinder error: %.4f D before, %.4f D after\n", b.worstCylinderError, a.worstCylinderError);
    std::printf("largest axis error: %d degrees before, %d after\n", b.worstAxisError, a.worstAxisError);
    std::printf("outside the targets: %d before, %d after\n", b.outsideTargets, a.outsideTargets);
    return processing::CalibrationKeepsAccuracy(b, a) ? 0 : 1;
}

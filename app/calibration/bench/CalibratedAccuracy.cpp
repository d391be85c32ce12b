// Accuracy of the ring processing before and after a calibration with the four reference
// spheres: the spheres are rendered by the virtual instrument and measured as ProcessaEsfera
// measures them (or "Coef.txt" is taken from the path given as the first argument), the
// coefficients fitted, and the spheres of the accuracy table measured without and with them.
// Prints the 3 mm simulated keratometry error of each and the largest error of each run.
#include "Calibration.h"
#include "CalibrationFit.h"
#include "KeratometryOfFrame.h"
#include "RingProcessing.h"
#include "VirtualInstrument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace orvia;

constexpr double kF = 0.024;
constexpr const char *kReferences[4] = {"7.73", "8.05", "8.34", "8.91"};

Bitmap Render(double radius, const instrument::CameraSettings &camera) {
    char text[32];
    std::snprintf(text, sizeof text, "sphere:%.2f", radius);
    return instrument::RenderFrontal(*instrument::ParseCornea(text), {}, camera);
}

}  // namespace

int main(int argc, char **argv) {
    instrument::CameraSettings camera;
    camera.mmPerPixel = kF;
    processing::InstallationSettings plain;
    plain.z0 = camera.z0;
    const std::string scratch = std::filesystem::temp_directory_path().string();

    processing::CalibrationTable table;
    if (argc > 1) {
        const auto read = processing::ReadCalibrationTable(argv[1]);
        if (!read) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 2;
        }
        table = *read;
    } else {
        std::array<calibration::SphereFile, calibration::kSphereCount> spheres;
        for (int k = 0; k < calibration::kSphereCount; ++k) {
            const processing::FrameResult frame =
                processing::ProcessFrame(processing::ToGrey(Render(std::stod(kReferences[k]), camera)), kF, plain);
            if (frame.code != processing::kUsable) {
                std::fprintf(stderr, "sphere %s refused with code %d\n", kReferences[k], frame.code);
                return 1;
            }
            const std::vector<double> measured = processing::SphereMeasurements(frame.counts, frame.d);
            spheres[k].path = kReferences[k];
            spheres[k].lines.push_back(kReferences[k]);
            for (double value : measured) spheres[k].lines.push_back(std::to_string(value));
        }
        calibration::CoefficientTable fitted;
        const int lines = calibration::FitCoefficients(spheres, '.', fitted);
        std::printf("fitted %d rings\n", lines);
        for (int i = 0; i < calibration::kCoefficientPairs; ++i) {
            table.intercept[i] = fitted.intercept[i];
            table.slope[i] = fitted.slope[i];
        }
    }
    processing::InstallationSettings calibrated = plain;
    calibrated.calibration = table;

    std::printf("%-8s %9s %12s %12s\n", "radius", "K true", "error before", "error after");
    double worstBefore = 0, worstAfter = 0;
    for (double r : {6.5, 7.0, 7.5, 7.73, 7.8, 8.0, 8.05, 8.34, 8.5, 8.91, 9.0, 9.5}) {
        const processing::GreyImage image = processing::ToGrey(Render(r, camera));
        double error[2] = {0, 0};
        for (int run = 0; run < 2; ++run) {
            const processing::FrameResult frame = processing::ProcessFrame(image, kF, run == 0 ? plain : calibrated);
            const maps::KeratometryReading k = processing::AxialKeratometry(frame, kF, scratch);
            error[run] = 0.5 * (k.steepPower + k.flatPower) - 337.5 / r;
        }
        worstBefore = std::max(worstBefore, std::fabs(error[0]));
        worstAfter = std::max(worstAfter, std::fabs(error[1]));
        std::printf("%-8.2f %9.3f %+12.4f %+12.4f\n", r, 337.5 / r, error[0], error[1]);
    }
    std::printf("largest error: %.4f D before, %.4f D after the calibration\n", worstBefore, worstAfter);
    return worstAfter <= worstBefore + 1e-9 ? 0 : 1;
}

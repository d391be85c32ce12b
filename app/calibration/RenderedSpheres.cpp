/*
 * Calibrates the virtual instrument: each reference sphere is rendered, measured uncorrected and
 * turned into sphere-file text. Files are written only after all four succeed, and the fit is then
 * left to CalibrateFromDirectory.
 */
#include "RenderedSpheres.h"

#include "Calibration.h"
#include "CalibrationSpheres.h"
#include "FileText.h"
#include "RingProcessing.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace orvia::calibration {

std::string RenderedSphereFileText(double radiusMm, const instrument::CameraSettings &camera,
                                   const processing::InstallationSettings &settings) {
    char radius[16];
    std::snprintf(radius, sizeof radius, "%.2f", radiusMm);
    instrument::CameraSettings ball = camera;
    // No pupil and no lids, so only the ball's rings reach the processing.
    ball.pupil = false;
    ball.upperLid = ball.lowerLid = 0.0;
    processing::InstallationSettings uncorrected = settings;
    // The calibration is dropped so the measurements are raw, as the fit needs them.
    uncorrected.calibration.reset();
    const Bitmap image = instrument::RenderFrontal(*instrument::ParseCornea(std::string("sphere:") + radius), {}, ball);
    const processing::FrameResult frame =
        processing::ProcessFrame(processing::ToGrey(image), camera.mmPerPixel, uncorrected);
    // An unusable frame or an empty measurement yields empty text, which the caller treats as
    // refusal.
    if (frame.code != processing::kUsable) return {};
    const std::vector<double> measured = processing::SphereMeasurements(frame.counts, frame.d);
    if (measured.empty()) return {};
    return processing::SphereFileText(radius, measured);
}

int CalibrateWithRenderedSpheres(const std::string &directory, const instrument::CameraSettings &camera,
                                 const processing::InstallationSettings &settings, CoefficientTable &table) {
    std::array<std::string, kCalibrationSphereCount> files;
    for (int k = 0; k < kCalibrationSphereCount; ++k) {
        files[k] = RenderedSphereFileText(kCalibrationSphereRadiiMm[k], camera, settings);
        if (files[k].empty()) {
            char radius[16];
            std::snprintf(radius, sizeof radius, "%.2f", kCalibrationSphereRadiiMm[k]);
            throw std::runtime_error(std::string("O processamento recusou a imagem da esfera de ") + radius + " mm");
        }
    }
    // Writing starts only after all four spheres have rendered, so a refusal leaves existing files
    // untouched.
    const std::filesystem::path dir(directory);
    for (int k = 0; k < kCalibrationSphereCount; ++k)
        WriteFileAtomically((dir / (std::to_string(k + 1) + ".txt")).string(), files[k]);
    return CalibrateFromDirectory(directory, '.', table);
}

}  // namespace orvia::calibration

// Accuracy of the contact-lens fit on the virtual instrument: spheres rendered centred and in
// focus, measured by the ring-processing library as the installation measures them (its z0 and,
// when it has one, its calibration), their rings cleaned and rebuilt into heights. Per sphere:
// the largest height error against R - sqrt(R^2 - x^2) over the measured rings of every
// meridian (also on the exact ring data, the profile's own error apart from the processing's),
// and the largest tear thickness under a lens of the sphere's own radius with no clearance,
// at the rings and over the fluorescein grid within the measured zone (ideally 0 everywhere).
// Argument: the program directory of an installation (default: none, z0 = -120, no calibration).
#include "ExactRings.h"
#include "HeightReconstruction.h"
#include "Installation.h"
#include "RingProcessing.h"
#include "TearLayer.h"
#include "VirtualInstrument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace orvia;

constexpr double kF = 0.024;
constexpr double kTargetUm = 3.0;

struct Reading {
    double heightErrorUm = 0.0;  // largest |z - sphere| over the measured rings
    int worstRing = 0;
    double ringTearUm = 0.0;     // largest tear at the measured rings
    double gridTearUm = 0.0;     // largest fluorescein sample within the measured zone
    int fewestRings = 16;
};

Reading Read(double R, const processing::FrameResult &frame, double z0) {
    Reading reading;
    const auto heights = std::make_unique<lentara::CornealHeights>(lentara::ReconstructHeights(frame.m, frame.counts, kF, z0));
    const auto fit = std::make_unique<lentara::LensFit>(lentara::FitLens(*heights, R, 0.0));
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const int count = std::clamp<int>(frame.counts[k], 0, lentara::kLastRing);
        reading.fewestRings = std::min(reading.fewestRings, count);
        for (int j = 1; j <= count; ++j) {
            const double x = heights->xMm[k][static_cast<std::size_t>(j)];
            const double error = std::fabs(heights->zMm[k][static_cast<std::size_t>(j)] - (R - std::sqrt(R * R - x * x))) * 1000.0;
            if (error > reading.heightErrorUm) {
                reading.heightErrorUm = error;
                reading.worstRing = j;
            }
            reading.ringTearUm = std::max(reading.ringTearUm, fit->tear.tearMm[k][static_cast<std::size_t>(j)] * 1000.0);
        }
        // The grid from the apex to the outermost measured ring of the meridian.
        const double edge = heights->ringPx[k][static_cast<std::size_t>(count)];
        for (int r = 0; r < edge && r < lentara::kFluoresceinRadii; ++r)
            reading.gridTearUm = std::max(reading.gridTearUm, fit->fluorescein.at(static_cast<int>(k) + 1, r) * 1000.0);
    }
    return reading;
}

}  // namespace

int main(int argc, char **argv) {
    processing::InstallationSettings settings;
    if (argc > 1) settings = processing::ReadInstallationSettings(argv[1]);
    const double z0 = settings.z0;
    std::printf("z0 %.1f mm, f %.3f mm/pixel, calibration %s\n", z0, kF, settings.calibration ? "yes" : "no");
    std::printf("%-13s | %9s %4s %9s | %9s %9s | %5s  %s\n", "cornea", "height", "ring", "(exact)", "tear ring", "tear grid",
                "rings", "within target");
    std::printf("%-13s | %9s %4s %9s | %9s %9s |\n", "", "µm", "", "µm", "µm", "µm");
    int outside = 0, cases = 0;
    for (double R = 6.5; R <= 9.5 + 1e-9; R += 0.5) {
        char cornea[32];
        std::snprintf(cornea, sizeof cornea, "sphere:%.2f", R);
        ++cases;
        instrument::CameraSettings camera;
        camera.mmPerPixel = kF;
        camera.z0 = z0;
        const processing::FrameResult frame = processing::ProcessFrame(
            processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, camera)), kF, settings);
        if (frame.code != processing::kUsable) {
            std::printf("%-13s refused with code %d\n", cornea, frame.code);
            ++outside;
            continue;
        }
        const Reading measured = Read(R, frame, z0);
        const Reading exact = Read(R, processing::ExactRings(cornea, kF, z0), z0);
        const bool within =
            measured.heightErrorUm <= kTargetUm && measured.ringTearUm <= kTargetUm && measured.gridTearUm <= kTargetUm;
        outside += !within;
        std::printf("%-13s | %9.2f %4d %9.2f | %9.2f %9.2f | %5d  %s\n", cornea, measured.heightErrorUm, measured.worstRing,
                    exact.heightErrorUm, measured.ringTearUm, measured.gridTearUm, measured.fewestRings, within ? "yes" : "NO");
    }
    std::printf("%d of %d outside the target (heights and tear within %.0f µm)\n", outside, cases, kTargetUm);
    return outside == 0 ? 0 : 1;
}

// Accuracy of the contact-lens fit on the virtual instrument: spheres rendered centred and in
// focus, measured by the ring-processing library as the installation measures them (its z0 and,
// when it has one, its calibration), their rings cleaned and rebuilt into heights. Per sphere:
// the largest height error against R - sqrt(R^2 - x^2) over the measured rings of every
// meridian (also on the exact ring data, the profile's own error apart from the processing's),
// and the largest tear thickness under a lens of the sphere's own radius with no clearance,
// at the rings and over the fluorescein grid within the measured zone (ideally 0 everywhere).
// Then the median times of the height reconstruction and of one lens's tear layer and fluorescein
// grid on a measured exam.
// Argument: the program directory of an installation (default: none, z0 = -120, no calibration).
#include "ExactRings.h"
#include "HeightReconstruction.h"
#include "Installation.h"
#include "RingProcessing.h"
#include "TearLayer.h"
#include "VirtualInstrument.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvia;

constexpr double kF = 0.024;
constexpr double kTargetUm = 3.0;

struct Reading {
    double heightErrorUm = 0.0;  // largest |z - sphere| over the measured rings
    double signedErrorUm = 0.0;  // that error with its sign (z - sphere)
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
            const double signedError = (heights->zMm[k][static_cast<std::size_t>(j)] - (R - std::sqrt(R * R - x * x))) * 1000.0;
            const double error = std::fabs(signedError);
            if (error > reading.heightErrorUm) {
                reading.heightErrorUm = error;
                reading.signedErrorUm = signedError;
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

template <typename F>
double MedianMs(F &&f, int runs = 15) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    processing::InstallationSettings settings;
    if (argc > 1) settings = processing::ReadInstallationSettings(argv[1]);
    const double z0 = settings.z0;
    std::printf("z0 %.1f mm, f %.3f mm/pixel, calibration %s\n", z0, kF, settings.calibration ? "yes" : "no");
    std::printf("%-13s | %9s %4s %9s | %9s %9s | %5s  %s\n", "cornea", "height", "ring", "(exact)", "tear ring", "tear grid",
                "rings", "within target");
    std::printf("%-13s | %9s %4s %9s | %9s %9s |\n", "", "µm z-sph", "", "µm", "µm", "µm");
    int outside = 0, cases = 0;
    processing::FrameResult sample;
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
        if (R == 8.0) sample = frame;
        const Reading measured = Read(R, frame, z0);
        const Reading exact = Read(R, processing::ExactRings(cornea, kF, z0), z0);
        const bool within =
            measured.heightErrorUm <= kTargetUm && measured.ringTearUm <= kTargetUm && measured.gridTearUm <= kTargetUm;
        outside += !within;
        std::printf("%-13s | %+9.2f %4d %+9.2f | %9.2f %9.2f | %5d  %s\n", cornea, measured.signedErrorUm, measured.worstRing,
                    exact.signedErrorUm, measured.ringTearUm, measured.gridTearUm, measured.fewestRings, within ? "yes" : "NO");
    }
    std::printf("%d of %d outside the target (heights and tear within %.0f µm)\n", outside, cases, kTargetUm);
    auto heights = std::make_unique<lentara::CornealHeights>();
    const double heightsMs =
        MedianMs([&] { *heights = lentara::ReconstructHeights(sample.m, sample.counts, kF, z0); });
    auto fit = std::make_unique<lentara::LensFit>();
    const double fitMs = MedianMs([&] { *fit = lentara::FitLens(*heights, 8.0, 0.05); });
    std::printf("median time on a full exam: ReconstructHeights %.2f ms, FitLens %.2f ms\n", heightsMs, fitMs);
    return outside == 0 ? 0 : 1;
}

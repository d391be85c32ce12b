// Accuracy of the ring processing: renders reference spheres and torics with the virtual
// instrument, measures them, and prints the Axial module's 3 mm simulated keratometry next
// to the true values. Spheres should read within 0.05 D of 337.5 / R with less than 0.05 D of
// astigmatism; torics within 0.1 D of their cylinder and 1 degree of their steep axis.
#include "KeratometryOfFrame.h"
#include "RingProcessing.h"
#include "VirtualInstrument.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace orvia;

constexpr double kF = 0.024;

struct Case {
    std::string cornea;  // the virtual instrument's cornea text
    double truePower;     // steep power, D
    double trueCylinder;  // D
    int trueAxis;         // steep axis, degrees (-1: none)
};

// Angular distance between two axes, 0..90 degrees.
int AxisError(int a, int b) {
    const int difference = std::abs(a - b) % 180;
    return std::min(difference, 180 - difference);
}

}  // namespace

int main(int argc, char **argv) {
    const double z0 = argc > 1 ? std::atof(argv[1]) : instrument::CameraSettings{}.z0;
    std::vector<Case> cases;
    for (double r : {6.5, 7.0, 7.5, 7.8, 8.0, 8.5, 9.0, 9.5}) {
        char text[32];
        std::snprintf(text, sizeof text, "sphere:%.2f", r);
        cases.push_back({text, 337.5 / r, 0.0, -1});
    }
    // Torics about a 7.8 mm flat meridian, steeper by 1, 3 and 6 D.
    for (double cylinder : {1.0, 3.0, 6.0})
        for (int axis : {0, 45, 90, 135}) {
            const double flat = 7.8, steep = 337.5 / (337.5 / flat + cylinder);
            char text[64];
            std::snprintf(text, sizeof text, "toric:%.6f,%.6f,%d", steep, flat, axis);
            cases.push_back({text, 337.5 / steep, cylinder, axis});
        }

    instrument::CameraSettings camera;
    camera.mmPerPixel = kF;
    camera.z0 = z0;
    processing::InstallationSettings settings;
    settings.z0 = z0;
    const std::string scratch = std::filesystem::temp_directory_path().string();

    std::printf("%-34s %8s %8s %8s %8s %6s %6s  %s\n", "cornea", "K true", "K meas", "cyl true", "cyl meas", "axis", "meas",
                "within target");
    int failures = 0;
    for (const Case &c : cases) {
        const auto cornea = instrument::ParseCornea(c.cornea);
        const Bitmap frame = instrument::RenderFrontal(*cornea, {}, camera);
        const processing::FrameResult result = processing::ProcessFrame(processing::ToGrey(frame), kF, settings);
        if (result.code != processing::kUsable) {
            std::printf("%-34s refused with code %d\n", c.cornea.c_str(), result.code);
            ++failures;
            continue;
        }
        const maps::KeratometryReading k = processing::AxialKeratometry(result, kF, scratch);
        bool ok = false;
        if (c.trueAxis < 0) {
            ok = std::fabs(k.steepPower - c.truePower) <= 0.05 && std::fabs(k.flatPower - c.truePower) <= 0.05 &&
                 k.powerDifference < 0.05;
            std::printf("%-34s %8.3f %8.3f %8.3f %8.3f %6s %6d  %s\n", c.cornea.c_str(), c.truePower,
                        0.5 * (k.steepPower + k.flatPower), 0.0, k.powerDifference, "-", k.steepAxis, ok ? "yes" : "NO");
        } else {
            ok = std::fabs(k.powerDifference - c.trueCylinder) <= 0.1 && AxisError(k.steepAxis, c.trueAxis) <= 1;
            std::printf("%-34s %8.3f %8.3f %8.3f %8.3f %6d %6d  %s\n", c.cornea.c_str(), c.truePower, k.steepPower,
                        c.trueCylinder, k.powerDifference, c.trueAxis, k.steepAxis, ok ? "yes" : "NO");
        }
        failures += !ok;
    }
    std::printf("%d of %zu outside the targets (z0 %.1f mm, f %.3f mm/pixel)\n", failures, cases.size(), z0, kF);
    return failures == 0 ? 0 : 1;
}

// Accuracy of the ring processing: the accuracy table (AccuracyCases.h) measured and printed
// next to the true values. The first argument, if any, is the cone apex z0 in mm.
#include "AccuracyCases.h"
#include "VirtualInstrument.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    using namespace orvia;
    // std::atof reads unparseable text as 0. Without an argument the camera's default z0 is used,
    // and the same value goes to the settings so that the processing's target matches the rendered
    // one.
    const double z0 = argc > 1 ? std::atof(argv[1]) : instrument::CameraSettings{}.z0;
    processing::InstallationSettings settings;
    settings.z0 = z0;

    std::printf("%-34s %8s %8s %8s %8s %8s %8s %6s %6s %6s  %s\n", "cornea", "K true", "K exact", "K meas", "cyl true",
                "cyl exact", "cyl meas", "axis", "exact", "meas", "within target");
    const std::vector<processing::AccuracyCase> cases = processing::AccuracyCases();
    int failures = 0;
    for (const processing::AccuracyCase &c : cases) {
        const processing::AccuracyReading r = processing::MeasureAccuracyCase(c, settings, z0);
        if (!r.usable) {
            std::printf("%-34s refused with code %d\n", c.cornea.c_str(), r.code);
            ++failures;
            continue;
        }
        // A negative true axis marks a sphere, which has no axis to print, so its axis column
        // shows a dash.
        const bool sphere = c.trueAxis < 0;
        char axis[12] = "-";  // any int fits
        if (!sphere) std::snprintf(axis, sizeof axis, "%d", c.trueAxis);
        // A sphere is read as the mean of its steep and flat powers, a toric as its steep power,
        // matching how powerError is taken for each.
        const auto power = [sphere](const maps::KeratometryReading &k) {
            return sphere ? 0.5 * (k.steepPower + k.flatPower) : k.steepPower;
        };
        std::printf("%-34s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %6s %6d %6d  %s\n", c.cornea.c_str(), c.truePower,
                    power(r.exact), power(r.k), c.trueCylinder, r.exact.powerDifference, r.k.powerDifference, axis,
                    r.exact.steepAxis, r.k.steepAxis, r.withinTarget ? "yes" : "NO");
        // A measured frame that misses its targets counts once, as a refused frame did above.
        failures += !r.withinTarget;
    }
    std::printf("%d of %zu outside the targets (z0 %.1f mm, f %.3f mm/pixel)\n", failures, cases.size(), z0,
                processing::kAccuracyMmPerPixel);
    return failures == 0 ? 0 : 1;
}

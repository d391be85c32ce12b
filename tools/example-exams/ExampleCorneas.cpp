#include "ExampleCorneas.h"

#include <cstdio>

namespace orvia::examples {

namespace {

std::string Format(const char *pattern, double a, double b, double c, double d = 0, double e = 0, double f = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c, d, e, f);
    return text;
}

// A local steepening of height h mm and width w mm at (x, y) mm (y down: inferior) on a
// prolate base; a left eye passes -x.
std::string Cone(double radius, double x, double y, double h, double w) {
    return Format("keratoconus:%.2f,-0.25,%.2f,%.2f,%.3f,%.2f", radius, x, y, h, w);
}

std::string Toric(double steep, double flat, double axis) { return Format("toric:%.3f,%.3f,%.0f", steep, flat, axis); }

}  // namespace

std::vector<ExampleEye> ExampleEyes() {
    // Lids as in an ordinary capture: the upper one a little lower than the lower one is high.
    constexpr double kUpper = 3.8, kLower = 4.3;
    std::vector<ExampleEye> eyes;
    const auto add = [&](const char *name, std::string cornea) { eyes.push_back({name, std::move(cornea), kUpper, kLower}); };

    // Central cones: near the apex, slightly inferior; 05 and 06 mirror 01 and 02.
    add("Central01", Cone(7.60, 0.25, 0.35, 0.040, 2.2));
    add("Central02", Cone(7.50, -0.20, 0.50, 0.055, 2.0));
    add("Central03", Cone(7.70, 0.10, 0.20, 0.030, 2.4));
    add("Central04", Cone(7.40, -0.35, 0.60, 0.070, 2.0));
    add("Central05", Cone(7.60, -0.25, 0.35, 0.040, 2.2));
    add("Central06", Cone(7.50, 0.20, 0.50, 0.055, 2.0));
    // Peripheral cones: inferior-temporal (image left for a right eye), 1.5 to 2.2 mm from
    // the apex; 05 and 06 mirror 01 and 02.
    add("Periférico01", Cone(7.75, -1.00, 1.40, 0.040, 2.6));
    add("Periférico02", Cone(7.70, -0.60, 1.80, 0.050, 2.4));
    add("Periférico03", Cone(7.80, -1.30, 1.20, 0.035, 2.8));
    add("Periférico04", Cone(7.65, -0.20, 2.00, 0.045, 2.6));
    add("Periférico05", Cone(7.75, 1.00, 1.40, 0.040, 2.6));
    add("Periférico06", Cone(7.70, 0.60, 1.80, 0.050, 2.4));
    // Regular astigmatism: with the rule (steep near 90), against the rule (near 0), oblique.
    add("Regular01", Toric(7.45, 7.90, 90));
    add("Regular02", Toric(7.55, 7.85, 100));
    add("Regular03", Toric(7.60, 7.95, 0));
    add("Regular04", Toric(7.50, 7.85, 45));
    add("Regular05", Toric(7.45, 7.90, 90));   // Regular01 mirrored
    add("Regular06", Toric(7.50, 7.85, 135));  // Regular04 mirrored
    // Irregular astigmatism: a ripple of a few micrometres on the sphere.
    add("Irregular01", Format("irregular:%.2f,%.4f,%.0f", 7.80, 0.004, 3));
    add("Irregular02", Format("irregular:%.2f,%.4f,%.0f", 7.70, 0.006, 5));
    add("Irregular03", Format("irregular:%.2f,%.4f,%.0f", 7.90, 0.005, 8));
    add("Irregular04", Format("irregular:%.2f,%.4f,%.0f", 7.60, 0.007, 11));
    add("Irregular05", Format("irregular:%.2f,%.4f,%.0f", 7.80, 0.004, 13));
    add("Irregular06", Format("irregular:%.2f,%.4f,%.0f", 7.70, 0.006, 17));
    // Normal corneas: prolate, at most a little with-the-rule astigmatism.
    add("Normal01", "conic:7.80,-0.25");
    add("Normal02", "conic:7.65,-0.20");
    add("Normal03", Toric(7.72, 7.82, 92));
    add("Normal04", "conic:7.95,-0.30");
    add("Normal05", "conic:7.80,-0.25");        // Normal01's fellow eye
    add("Normal06", Toric(7.72, 7.82, 180 - 92));
    return eyes;
}

}  // namespace orvia::examples

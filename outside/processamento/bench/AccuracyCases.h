// The accuracy table of the ring processing: reference spheres and torics rendered by the
// virtual instrument (centred, in focus, 0.024 mm per pixel), measured, and read as the Axial
// module's 3 mm simulated keratometry. Each reading is held against the same keratometry of
// the exact ring data (ExactRings.h), what a flawless processing gives: spheres should read
// within 0.05 D of it (which is 337.5 / R) with less than 0.05 D of astigmatism; torics within
// 0.1 D of its cylinder and of their steep axis by 1 degree, or for small cylinders by as many
// whole degrees as pairs whose means differ from the steepest's by less than 0.003 D (the
// pair rule cannot tell them apart: 3 degrees for the 1 D torics). The exact keratometry of a toric
// reads its cylinder lower than the surface's: the map rules average the 3 mm zone from the
// apex, whose one central power is shared by every meridian.
#pragma once

#include "MapTypes.h"
#include "RingProcessing.h"

#include <string>
#include <vector>

namespace orvia::processing {

inline constexpr double kAccuracyMmPerPixel = 0.024;

struct AccuracyCase {
    std::string cornea;  // the virtual instrument's cornea text
    double truePower;    // steep power, D
    double trueCylinder; // D
    int trueAxis;        // steep axis, degrees (-1: a sphere)
};

// Spheres of 6.5 to 9.5 mm; torics about a 7.8 mm flat meridian, steeper by 1, 3 and 6 D, at
// four axes.
std::vector<AccuracyCase> AccuracyCases();

struct AccuracyReading {
    bool usable = false;  // the frame was measured
    int code = 0;         // the processing's code otherwise
    maps::KeratometryReading k;
    maps::KeratometryReading exact;  // the same keratometry of the exact ring data
    double powerError = 0.0;     // sphere: mean K - exact mean K; toric: steep K - exact steep K (D)
    double cylinderError = 0.0;  // measured - exact cylinder (D)
    int axisError = 0;           // degrees, 0..90 (torics)
    bool withinTarget = false;
};

// One case rendered at `z0` and measured with `settings` (whose z0 should match).
AccuracyReading MeasureAccuracyCase(const AccuracyCase &c, const InstallationSettings &settings, double z0);

// The largest |powerError| and |cylinderError| over the table, the root mean square of the power
// errors, and how many cases missed their targets (a frame that could not be measured counts as
// missed).
struct AccuracySummary {
    double worstPowerError = 0.0;
    double worstSpherePowerError = 0.0;  // over the spheres alone, whose power is a target
    double rmsPowerError = 0.0;
    double worstCylinderError = 0.0;
    int worstAxisError = 0;
    int outsideTargets = 0;
};
AccuracySummary SummariseAccuracy(const std::vector<AccuracyCase> &cases, const std::vector<AccuracyReading> &readings);
// Every case of AccuracyCases() measured and summarised.
AccuracySummary MeasureAccuracy(const InstallationSettings &settings, double z0);

// Whether a calibration keeps or improves the table: what the reference spheres calibrate, the
// power of a sphere, reads no worse at its worst, no steep axis moves further, and no case
// leaves its target. (Toric powers and cylinders are not held to this: a sphere calibration
// moves every ring's mean radius, and the processing reads torics with a bias of its own, of
// the other sign, which such a shift cannot remove.)
inline bool CalibrationKeepsAccuracy(const AccuracySummary &uncalibrated, const AccuracySummary &calibrated) {
    return calibrated.worstSpherePowerError <= uncalibrated.worstSpherePowerError &&
           calibrated.worstAxisError <= uncalibrated.worstAxisError && calibrated.outsideTargets <= uncalibrated.outsideTargets;
}

}  // namespace orvia::processing

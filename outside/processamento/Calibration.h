// The reference-sphere calibration: what ProcessaEsfera measures on a sphere, and how the
// coefficient file "Coef.txt" fitted from those measurements corrects an exam.
//
// The measured quantity of ring k (1..16) is the mean axial radius of curvature (mm) that
// the ring processing finds at that ring over the meridians where it is valid, before any
// correction. The calibration fits reference radius = a_k + b_k x measured radius. An exam's
// ring k is corrected as a whole: its mean radius r goes to a_k + b_k x r, and every meridian
// of the ring moves by that same amount (the apex's central power, column 0, takes the pair
// of ring 1); powers are 337.5
// over the radii. The spheres show how a ring's mean reading relates to the true radius but
// carry nothing on how differences between meridians should scale, and a slope fitted over
// the 1.2 mm the spheres span is uncertain by about a percent, which would otherwise scale
// every astigmatism by as much.
#pragma once

#include "ExamTypes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace orvia::processing {

inline constexpr int kCalibratedRings = 16;

struct CalibrationTable {
    std::array<double, kCalibratedRings> intercept{};  // a_1..a_16
    std::array<double, kCalibratedRings> slope{};      // b_1..b_16
};

// Reads the 32 lines of "Coef.txt" (a_1, b_1, a_2, b_2, ...; "." or "," as decimal
// separator). Nothing when the file is missing or a line does not convert; lines the file
// lacks leave their pair at 0.
std::optional<CalibrationTable> ReadCalibrationTable(const std::string &path);

// Corrects the powers of rings 0..count of every meridian. A pair whose slope is not above
// 0 (a slot no calibration reached) leaves its ring as measured, as does a correction that
// would give a meridian a radius that is not above 0.
void ApplyCalibration(const CalibrationTable &table, const MeridianCounts &counts, MeridianGrid &d);

// The measured values of ProcessaEsfera: for rings 1, 2, ... the mean axial radius over the
// meridians where the ring is valid, up to the first ring valid on fewer than a quarter of
// the meridians.
std::vector<double> SphereMeasurements(const MeridianCounts &counts, const MeridianGrid &d);

// The sphere file's text: the reference value as given, then one value per line, CR LF.
std::string SphereFileText(const std::string &referenceText, const std::vector<double> &measured);

}  // namespace orvia::processing

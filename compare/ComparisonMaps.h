// The computed maps of a comparison: each exam's polar power map and 3 mm keratometry, and
// the difference of two exams with its levels and polar map.
#pragma once

#include "Difference.h"
#include "MapTypes.h"

namespace orvia::compare {

inline constexpr double kComparisonZoneMm = 1.5;  // keratometry zone radius of the exam maps

struct ExamMap {
    ExamGrids grids;  // tangential powers when the comparison is tangential
    maps::PolarPowerGrid polar;
    maps::KeratometryReading k;
};

// Converts the powers when `tangential`, interpolates every meridian at 1 camera pixel and
// reads the keratometry of the zone of radius `zoneMm`.
ExamMap ComputeExamMap(const ExamGrids &exam, bool tangential, double mmPerPixel, double zoneMm = kComparisonZoneMm);

struct DifferenceMap {
    ExamGrids grids;
    maps::PolarPowerGrid polar;
    DifferenceLevels levels;
};

// `later` minus `earlier` (their powers as the maps show them), converted again when tangential.
DifferenceMap ComputeDifferenceMap(const ExamMap &earlier, const ExamMap &later, bool tangential, double mmPerPixel);

}  // namespace orvia::compare

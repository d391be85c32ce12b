/*
 * Turns exam grids into the maps a comparison draws. An exam's counts are clamped, its powers are
 * converted when tangential, and it is interpolated to a polar grid and read for keratometry. A
 * difference subtracts two exams' map grids and then scales and interpolates the result.
 */
#include "ComparisonMaps.h"

#include "Interpolation.h"
#include "Keratometry.h"
#include "Tangential.h"

#include <algorithm>

namespace orvia::compare {

ExamMap ComputeExamMap(const ExamGrids &exam, bool tangential, double mmPerPixel, double zoneMm) {
    ExamMap map;
    map.grids = exam;
    // Counts index the ring arrays, so they are clamped to 0..kRings-1 before conversion and
    // interpolation read them.
    for (int i = 0; i < kMeridians; ++i) map.grids.counts[static_cast<std::size_t>(i)] =
        std::clamp<int32_t>(map.grids.counts[static_cast<std::size_t>(i)], 0, kRings - 1);
    if (tangential) maps::ConvertToTangential(map.grids.d, map.grids.m, map.grids.counts, mmPerPixel);
    maps::InterpolateMeridians(map.grids.d, map.grids.m, map.grids.counts, 1.0, map.polar);
    map.k = maps::SimulatedKeratometry(map.polar, zoneMm, mmPerPixel);
    return map;
}

DifferenceMap ComputeDifferenceMap(const ExamMap &earlier, const ExamMap &later, bool tangential, double mmPerPixel) {
    DifferenceMap map;
    // The maps' grids already hold clamped counts and, when tangential, converted powers.
    map.grids = ExamDifference(earlier.grids, later.grids, tangential, mmPerPixel);
    map.levels = ComputeDifferenceLevels(map.grids);
    maps::InterpolateMeridians(map.grids.d, map.grids.m, map.grids.counts, 1.0, map.polar);
    return map;
}

}  // namespace orvia::compare

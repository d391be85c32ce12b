/*
 * Subtracts two exams meridian by meridian and derives the difference's 15-level scale and the
 * class of any value against it. ExamDifference's result feeds ComputeDifferenceLevels, whose
 * levels DifferenceClass then reads.
 */
#include "Difference.h"

#include "Tangential.h"

#include <algorithm>

namespace orvia::compare {

namespace {

int ClampedCount(const MeridianCounts &counts, std::size_t meridian) {
    // The clamp keeps ring indexing inside 0..kRings-1 whatever the raw counts hold.
    return std::clamp<int>(counts[meridian], 0, kRings - 1);
}

}  // namespace

ExamGrids ExamDifference(const ExamGrids &earlier, const ExamGrids &later, bool tangential, double mmPerPixel) {
    ExamGrids difference{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMeridians); ++i) {
        const int before = ClampedCount(earlier.counts, i);
        const int after = ClampedCount(later.counts, i);
        const int count = std::min(before, after);
        // On a tie (before == after) the later exam's radii are used.
        const MeridianGrid &radii = before < after ? earlier.m : later.m;
        difference.counts[i] = count;
        // The bound is inclusive: count 3 fills rings 0..3. Later rings keep the zeros of the
        // value-initialised result.
        for (int j = 0; j <= count; ++j) {
            difference.m[i][j] = radii[i][j];
            difference.d[i][j] = later.d[i][j] - earlier.d[i][j];
        }
    }
    if (tangential) maps::ConvertToTangential(difference.d, difference.m, difference.counts, mmPerPixel);
    return difference;
}

DifferenceLevels ComputeDifferenceLevels(const ExamGrids &difference) {
    DifferenceLevels levels;
    // When every meridian's count is 0, the levels come back all zero and valid() is false.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMeridians); ++i) levels.samples += ClampedCount(difference.counts, i);
    if (levels.samples == 0) return levels;
    // Every level field is then copied from the normalised scale computed over the difference
    // powers.
    maps::ComputeNormalisedScale(difference.d, difference.counts, levels.scale);
    levels.mean = levels.scale.centre;
    levels.high = levels.scale.max;
    levels.low = levels.scale.min;
    levels.step = levels.scale.step;
    levels.level = levels.scale.level;
    return levels;
}

int DifferenceClass(const DifferenceLevels &levels, double value) {
    const auto &l = levels.level;
    // With levels -7..7 in steps of 1, the value 0.5 falls between l[7] = 0 and l[8] = 1 and takes
    // class 8. The value -8 matches no range and takes class 1.
    if (value >= l[14]) return 15;
    for (int k = 14; k >= 2; --k)
        if (l[static_cast<std::size_t>(k - 1)] <= value && value < l[static_cast<std::size_t>(k)]) return k;
    return 1;
}

}  // namespace orvia::compare

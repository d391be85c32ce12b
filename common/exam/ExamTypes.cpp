/*
 * Element-wise equality for the exam arrays; doubles compare with ==, so a NaN never equals
 * itself.
 */
#include "ExamTypes.h"

#include <algorithm>

namespace orvia {

bool MeridianGrid::operator==(const MeridianGrid &other) const {
    // rows is contiguous, so all 360 × 17 values are walked as one run.
    return std::equal(&rows[0][0], &rows[0][0] + kMeridians * kRings, &other.rows[0][0]);
}

bool MeridianCounts::operator==(const MeridianCounts &other) const {
    return std::equal(std::begin(values), std::end(values), std::begin(other.values));
}

bool PupilBox::operator==(const PupilBox &other) const {
    return std::equal(std::begin(values), std::end(values), std::begin(other.values));
}

}  // namespace orvia

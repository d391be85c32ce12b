/*
 * Clearing touches only radii 0..200 of each meridian and leaves 201..300 as they were; count
 * clamps a stored ring count to 0..kRings - 1 so it can index rings.
 */
#include "MapTypes.h"

#include <algorithm>

namespace orvia::maps {

void PolarPowerGrid::Clear() {
    for (int meridian = 1; meridian <= kMeridians; ++meridian)
        std::fill_n(&power_[Index(meridian, 0)], kClearedRadii, 0.0);
}

int MapExam::count(int meridian) const {
    return std::clamp<int>(counts[static_cast<std::size_t>(meridian - 1)], 0, kRings - 1);
}

}  // namespace orvia::maps

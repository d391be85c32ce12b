// Corneas of the virtual instrument measured by the ring processing, as exams are made.
#pragma once

#include "ExamTypes.h"

#include <string>

namespace orvia::lentara::testing {

inline constexpr double kMmPerPixel = 0.024;

struct RenderedExam {
    MeridianGrid m;
    MeridianGrid d;
    MeridianCounts counts;
};

// `cornea` as orvia-cli simulate takes it ("sphere:7.8"), the target at z0; lids in mm above
// and below the centre (0: none).
RenderedExam Rendered(const std::string &cornea, double z0, double upperLid = 0.0, double lowerLid = 0.0);

}  // namespace orvia::lentara::testing

// The averaging of ring radii across meridians near the apex.
#include "RingRefinement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvia::processing {
namespace {

// Ring 1 at 16 pixels with 0.5 pixel of astigmatism at 30 degrees, 0.3 of decentration, and a
// scatter of ±0.05 pixel from meridian to meridian (a fixed sequence, no randomness).
RingEdges NoisyRing(int lidFrom = -1, int lidTo = -1) {
    RingEdges rings;
    for (int k = 0; k < kMeridianCount; ++k) {
        const double a = k * std::numbers::pi / 180.0;
        const bool covered = k >= lidFrom && k <= lidTo;
        rings.count[static_cast<std::size_t>(k)] = covered ? 0 : 1;
        rings.radius[static_cast<std::size_t>(k)][0] = 8.0;
        rings.radius[static_cast<std::size_t>(k)][1] =
            16.0 + 0.5 * std::cos(2 * (a - std::numbers::pi / 6)) + 0.3 * std::cos(a) + 0.05 * std::sin(k * 2.399);
    }
    return rings;
}

double Clean(int k) {
    const double a = k * std::numbers::pi / 180.0;
    return 16.0 + 0.5 * std::cos(2 * (a - std::numbers::pi / 6)) + 0.3 * std::cos(a);
}

TEST(SmoothAcrossMeridians, NearTheApexTheScatterGoesAndTheShapeStays) {
    const struct {
        int lidFrom, lidTo;
    } cases[] = {{-1, -1}, {60, 120}};  // whole ring; an upper lid over 61 meridians
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lidFrom);
        RingEdges narrow = NoisyRing(c.lidFrom, c.lidTo);
        RingEdges wide = narrow;
        SmoothAcrossMeridians(narrow, 4.0);       // 4 degrees: about 1.1 pixels of this ring
        SmoothAcrossMeridians(wide, 4.0, 4.0);    // at least 4 pixels of arc
        double narrowWorst = 0.0, wideWorst = 0.0;
        for (int k = 0; k < kMeridianCount; ++k) {
            if (narrow.count[static_cast<std::size_t>(k)] < 1) continue;
            narrowWorst = std::max(narrowWorst, std::fabs(narrow.radius[static_cast<std::size_t>(k)][1] - Clean(k)));
            wideWorst = std::max(wideWorst, std::fabs(wide.radius[static_cast<std::size_t>(k)][1] - Clean(k)));
        }
        // The astigmatism and the decentration are kept (a plain 14-degree average would take
        // 6 % of the astigmatism, 0.03 pixel at its extremes); the scatter is cut down.
        EXPECT_LT(wideWorst, 0.02);
        EXPECT_LT(wideWorst, narrowWorst / 2);
        // Ring 0 is averaged as well, its radius the same everywhere.
        EXPECT_NEAR(wide.radius[0][0], 8.0, 1e-12);
    }
}

}  // namespace
}  // namespace orvia::processing

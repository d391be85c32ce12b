/*
 * Tests each ring-cleaning step on hand-built grids, then checks ReconstructHeights end to end on
 * exams rendered from known shapes. GridOf and At take meridian numbers 1..360 and ring columns,
 * so cases read in the header's numbering. Each grid is allocated through make_unique.
 */
#include "HeightReconstruction.h"
#include "RenderedCornea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace orvia::lentara {
namespace {

// A grid with f(meridian, ring) at every meridian 1..360 and ring 1..16 (column 0: 0).
std::unique_ptr<RingGrid> GridOf(const std::function<double(int, int)> &f) {
    auto g = std::make_unique<RingGrid>();
    for (int k = 1; k <= kMeridians; ++k)
        for (int j = 1; j <= kLastRing; ++j) (*g)[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j)] = f(k, j);
    return g;
}

double &At(RingGrid &g, int meridian, int ring) { return g[static_cast<std::size_t>(meridian - 1)][static_cast<std::size_t>(ring)]; }

// Meridian 10 keeps rings 1..12 up to 132, then climbs in four steps of (200 - 132) / 4 = 17 to
// 200. Meridian 20, with no rings, rises from 0 in sixteen steps of 12.5. Meridian 30's count of
// 40 is clamped to 16, so its own 176 stays. The 500 beyond meridian 10's count and the 99 in
// column 0 are never copied, so 200 stays the largest radius.
TEST(CopyAndExtend, ShortMeridiansReachTheExamsLargestRadiusInEqualSteps) {
    auto m = std::make_unique<MeridianGrid>();
    auto counts = std::make_unique<MeridianCounts>();
    for (std::size_t k = 0; k < kMeridians; ++k) {
        (*m)[k][0] = 99.0;  // column 0 of the exam is not a ring
        for (std::size_t j = 1; j < kRings; ++j) (*m)[k][j] = 11.0 * static_cast<double>(j);
        (*counts)[k] = 16;
    }
    (*m)[4][16] = 200.0;  // the exam's largest radius, on meridian 5
    (*counts)[9] = 12;    // meridian 10: rings 1..12
    (*m)[9][13] = 500.0;  // beyond its count: not copied
    (*counts)[19] = 0;    // meridian 20: nothing
    (*counts)[29] = 40;   // a count beyond the grid is taken as 16
    RingGrid ring{};
    MeridianRingCounts counts16{};
    CopyAndExtend(*m, *counts, ring, counts16);

    for (int k = 0; k < kMeridians; ++k) {
        EXPECT_EQ(counts16[static_cast<std::size_t>(k)], 16);
        EXPECT_EQ(ring[static_cast<std::size_t>(k)][0], 0.0);
    }
    const double step12 = (200.0 - 132.0) / 4.0;
    for (int j = 1; j <= 12; ++j) EXPECT_DOUBLE_EQ(At(ring, 10, j), 11.0 * j);
    for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(At(ring, 10, 12 + i), 132.0 + i * step12) << "ring " << 12 + i;
    EXPECT_DOUBLE_EQ(At(ring, 10, 16), 200.0);
    for (int j = 1; j <= 16; ++j) EXPECT_DOUBLE_EQ(At(ring, 20, j), 200.0 * j / 16.0) << "ring " << j;
    EXPECT_DOUBLE_EQ(At(ring, 30, 16), 176.0);
    EXPECT_DOUBLE_EQ(At(ring, 5, 16), 200.0);
}

TEST(SmoothRingBlock, TenPassesPullAnInnerValueTowardsItsNeighboursMean) {
    // Three meridians: only the middle one moves, v <- v / 2 + (l + r) / 4, ten times.
    auto g = GridOf([](int k, int) { return k == 51 ? 130.0 : k == 52 ? 110.0 : 100.0; });
    SmoothRingBlock(*g, 4, 50, 3);
    // Neighbours 100 and 110 give a fixed point of 105, and each pass halves the distance to it:
    // 130 ends at 105 + 25 / 1024. Meridians 50 and 52 are the block's ends and do not move.
    EXPECT_DOUBLE_EQ(At(*g, 51, 4), 105.0 + (130.0 - 105.0) / 1024.0);
    EXPECT_EQ(At(*g, 50, 4), 100.0);
    EXPECT_EQ(At(*g, 52, 4), 110.0);
    EXPECT_EQ(At(*g, 51, 3), 130.0);  // other rings untouched
}

TEST(SmoothRingBlock, OnlyABlockReachingTheEndSmoothsAroundTheCircle) {
    const auto spikeAtOne = [](int k, int) { return k == 1 ? 110.0 : 100.0; };
    auto first = GridOf(spikeAtOne);
    // Block 1..21 smooths only meridians 2..20. Meridian 2 rises because its left neighbour,
    // meridian 1, holds 110.
    SmoothRingBlock(*first, 2, 1, 21);  // meridian 1 is this block's end: it stays
    EXPECT_EQ(At(*first, 1, 2), 110.0);
    EXPECT_GT(At(*first, 2, 2), 100.0);
    auto last = GridOf(spikeAtOne);
    // Block 350..360 reaches meridian 360, so meridian 1 is smoothed too. Its neighbours 360 and 2
    // pull it from 110 towards 100.
    SmoothRingBlock(*last, 2, 350, 11);  // 350..360 reaches round to meridians 360 and 1
    EXPECT_LT(At(*last, 1, 2), 104.0);
    EXPECT_GT(At(*last, 1, 2), 100.0);
    EXPECT_GT(At(*last, 360, 2), 100.0);
    EXPECT_EQ(At(*last, 2, 2), 100.0);  // outside the block
}

TEST(SmoothRingBlock, ValuesBesideAGapStay) {
    auto g = GridOf([](int k, int) { return k == 60 ? 0.0 : k == 61 ? 120.0 : 100.0; });
    // Block 50..70. Meridians 59 and 61 each have meridian 60 (0) beside them, so both are
    // skipped. Meridian 62 is still pulled towards 61's 120.
    SmoothRingBlock(*g, 7, 50, 21);
    EXPECT_EQ(At(*g, 59, 7), 100.0);
    EXPECT_EQ(At(*g, 60, 7), 0.0);
    EXPECT_EQ(At(*g, 61, 7), 120.0);  // its neighbour below is missing
    EXPECT_LT(At(*g, 62, 7), 120.0);  // pulled up by 61
    EXPECT_GT(At(*g, 62, 7), 100.0);
}

struct BlockCase {
    const char *name;
    std::function<double(int)> ring5;  // values of meridians 1..21
    bool smoothed;
};

// blockSize 20 gives block 1..21, a frequency threshold of round(20 / 4) = 5 and a span limit of
// 10. In the third case (k - 1) % 9 over 21 meridians gives each value at most three times. The
// values outside ring 5's first block are 100 + j.
TEST(SmoothBlocks, ABlockIsSmoothedOnlyWhenNarrowAndSharingAFrequentValue) {
    const BlockCase cases[] = {
        {"within 9 pixels, mostly 100", [](int k) { return k == 11 ? 109.0 : 100.0; }, true},
        {"spanning 10 pixels", [](int k) { return k == 11 ? 110.0 : 100.0; }, false},
        {"no value 5 times", [](int k) { return 100.0 + (k - 1) % 9; }, false},
        {"a gap in it", [](int k) { return k == 11 ? 0.0 : k == 12 ? 105.0 : 100.0; }, false},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = GridOf([&](int k, int j) { return j == 5 && k <= 21 ? c.ring5(k) : 100.0 + j; });
        const auto before = std::make_unique<RingGrid>(*g);
        SmoothBlocks(*g, 20, 10);
        int changed = 0;
        // Only meridians 2..20 are compared, because the block's ends are never smoothed.
        for (int k = 2; k <= 20; ++k) changed += At(*g, k, 5) != At(*before, k, 5);
        EXPECT_EQ(changed > 0, c.smoothed);
        if (c.smoothed) {
            EXPECT_LT(At(*g, 11, 5), 104.5);  // the bump more than halved
        }
    }
}

TEST(SmoothBlocks, ValuesBelowOnePixelBecomeZero) {
    // 0.4 rounds below 1 and -2 is below it, so both become 0; the neighbouring 100 stays.
    auto g = GridOf([](int k, int j) { return j == 3 && k == 40 ? 0.4 : j == 3 && k == 41 ? -2.0 : 100.0; });
    SmoothBlocks(*g, 10, 10);
    EXPECT_EQ(At(*g, 40, 3), 0.0);
    EXPECT_EQ(At(*g, 41, 3), 0.0);
    EXPECT_EQ(At(*g, 42, 3), 100.0);
}

TEST(RemoveGaps, ABlockMostlyMissingIsRemovedWhole) {
    for (int missing : {5, 6}) {
        SCOPED_TRACE(missing);
        // Block 1..11 of ring 3 with `missing` values below 1 among meridians 2..
        auto g = GridOf([&](int k, int j) { return j == 3 && k >= 2 && k < 2 + missing ? 0.5 : 100.0; });
        RemoveGaps(*g, 10);
        const bool removed = missing > 5;
        for (int k = 1; k <= 11; ++k) {
            const bool wasMissing = k >= 2 && k < 2 + missing;
            EXPECT_EQ(At(*g, k, 3), removed ? 0.0 : wasMissing ? 0.5 : 100.0) << "meridian " << k;
        }
        EXPECT_EQ(At(*g, 12, 3), 100.0);
        EXPECT_EQ(At(*g, 5, 4), 100.0);
    }
}

// The spacings are 60 - 50 = 10 and 63 - 51 = 12, so 54 + 11 = 65.
TEST(FillRingGaps, ASingleGapTakesTheRingInsidePlusTheNeighboursMeanSpacing) {
    // Ring 8 of meridian 100 is missing; its neighbours 99 and 101 differ by 3 pixels.
    auto g = GridOf([](int k, int j) {
        if (j == 7) return k == 100 ? 54.0 : k == 101 ? 51.0 : 50.0;
        if (j == 8) return k == 100 ? 0.0 : k == 101 ? 63.0 : 60.0;
        return 10.0 * j;
    });
    FillRingGaps(*g, 8);
    // 54 + ((60 - 50) + (63 - 51)) / 2
    EXPECT_EQ(At(*g, 100, 8), 65.0);
    EXPECT_EQ(At(*g, 99, 8), 60.0);
    EXPECT_EQ(At(*g, 101, 8), 63.0);
}

// 54.3 + (10 + 10) / 2 = 64.3, rounded to 64.
TEST(FillRingGaps, FilledValuesAreWholePixels) {
    auto g = GridOf([](int k, int j) {
        if (j == 7) return k == 100 ? 54.3 : 50.0;
        if (j == 8) return k == 100 ? 0.0 : 60.0;
        return 10.0 * j;
    });
    FillRingGaps(*g, 8);
    EXPECT_EQ(At(*g, 100, 8), 64.0);
}

// Ring 4 is 50 everywhere. Meridians 199 (60) and 201 (90) are 30 apart, at least 25, so both are
// set to 0. Meridians 198 and 202 then fill 200 with 50 + 10.
TEST(FillRingGaps, NeighboursTooDifferentAreDroppedAndTheNextOnesBridgeTheGap) {
    // Meridian 201 jumps 30 pixels: 199 and 201 are both dropped, 198 and 202 fill 200, then
    // 200 and 202 fill 201; 199, passed already, stays out.
    auto g = GridOf([](int k, int j) {
        if (j == 5) return k == 200 ? 0.0 : k == 201 ? 90.0 : 60.0;
        return j == 4 ? 50.0 : 10.0 * j;
    });
    FillRingGaps(*g, 5);
    EXPECT_EQ(At(*g, 198, 5), 60.0);
    EXPECT_EQ(At(*g, 199, 5), 0.0);
    EXPECT_EQ(At(*g, 200, 5), 60.0);
    EXPECT_EQ(At(*g, 201, 5), 60.0);
    EXPECT_EQ(At(*g, 202, 5), 60.0);
}

TEST(FillRingGaps, AGapWithoutANeighbourOnOneSideStays) {
    // No wrap around the circle: meridian 1 has nothing below it.
    auto g = GridOf([](int k, int j) { return j == 6 && k == 1 ? 0.0 : 10.0 * j; });
    FillRingGaps(*g, 6);
    EXPECT_EQ(At(*g, 1, 6), 0.0);
    EXPECT_EQ(At(*g, 2, 6), 60.0);
}

// The pairs dropped run 99/129, 98/130, and so on down to 1/227: ninety-nine drops on each side.
// Below meridian 1 there is nothing, so the gap stays and 228 keeps its 90. In the second grid, 99
// and 128 are 29 apart and fill every gap with 80 + 10.
TEST(FillRingGaps, NeighboursThirtyMeridiansApartDoNotBridge) {
    // Meridians 100..128 missing: 99 and 129 are 30 apart. The drops spread until the search
    // runs out below meridian 1, leaving the gap open.
    auto g = GridOf([](int k, int j) { return j == 9 && k >= 100 && k <= 128 ? 0.0 : 10.0 * j; });
    FillRingGaps(*g, 9);
    for (int k = 1; k <= 227; ++k) EXPECT_EQ(At(*g, k, 9), 0.0) << "meridian " << k;
    EXPECT_EQ(At(*g, 228, 9), 90.0);
    // 28 missing (99 and 128 are 29 apart): filled.
    auto h = GridOf([](int k, int j) { return j == 9 && k >= 100 && k <= 127 ? 0.0 : 10.0 * j; });
    FillRingGaps(*h, 9);
    for (int k = 100; k <= 127; ++k) EXPECT_EQ(At(*h, k, 9), 90.0) << "meridian " << k;
}

// The ring spacing varies by 11 ± 0.3 pixels with twice the meridian angle. The refilled rings of
// meridian 150 must land within one pixel of the true ones.
TEST(FillGaps, FillsEveryRingOfAShortGapOnASmoothCornea) {
    // Rings 1..16 at 11 pixels a ring with a slight astigmatism; meridian 150 lost rings 4..16.
    const auto ring = [](int k, int j) { return j * (11.0 + 0.3 * std::cos(2.0 * k * M_PI / 180.0)); };
    auto g = GridOf([&](int k, int j) { return k == 150 && j >= 4 ? 0.0 : ring(k, j); });
    FillGaps(*g);
    for (int j = 4; j <= 16; ++j) EXPECT_NEAR(At(*g, 150, j), ring(150, j), 1.0) << "ring " << j;
}

// Meridian 30's first 0 is at ring 5, so rings 5..16 go. Meridian 31 has no gap and keeps 160.
TEST(TruncateAfterGaps, RingsPastTheFirstGapAreDropped) {
    auto g = GridOf([](int k, int j) { return k == 30 && j == 5 ? 0.0 : 10.0 * j; });
    TruncateAfterGaps(*g);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(At(*g, 30, j), 10.0 * j);
    for (int j = 5; j <= 16; ++j) EXPECT_EQ(At(*g, 30, j), 0.0);
    EXPECT_EQ(At(*g, 31, 16), 160.0);
}

struct SpacingCase {
    double ring6;
    double expected6;
};

// Example cases: 53 is 3 pixels beyond 50 and moves to 55. 54 is exactly 4 beyond and stays. 48
// becomes 50, equal to ring 5, and is then extrapolated to 50 + (50 - 40). Ring 7 at 70 stays in
// every case.
TEST(FixRingSpacing, RingsCloserThanFourPixelsAreMovedApart) {
    // Rings every 10 pixels; ring 5 at 50.
    const SpacingCase cases[] = {
        {53.0, 55.0},  // 3 pixels: 2 pixels outwards
        {54.0, 54.0},  // 4 pixels: kept
        {48.0, 60.0},  // inside ring 5: moved onto it, then extrapolated from rings 4 and 5
    };
    for (const SpacingCase &c : cases) {
        SCOPED_TRACE(c.ring6);
        auto g = GridOf([&](int, int j) { return j == 6 ? c.ring6 : 10.0 * j; });
        FixRingSpacing(*g);
        EXPECT_EQ(At(*g, 77, 6), c.expected6);
        EXPECT_EQ(At(*g, 77, 5), 50.0);
        EXPECT_EQ(At(*g, 77, 7), 70.0);
    }
}

// The input's apex value of 5 is dropped. x[9][3] is meridian 10 ring 3: 10 + 30 = 40 pixels.
// x[359][16] is 360 + 160 = 520 pixels.
TEST(ToMillimetres, RingRadiiTimesTheFactorAndTheApexAtZero) {
    auto g = GridOf([](int k, int j) { return k + 10.0 * j; });
    (*g)[0][0] = 5.0;
    const RingGrid x = ToMillimetres(*g, 0.025);
    EXPECT_EQ(x[0][0], 0.0);
    EXPECT_DOUBLE_EQ(x[9][3], 40.0 * 0.025);
    EXPECT_DOUBLE_EQ(x[359][16], 520.0 * 0.025);
}

struct SphereCase {
    double radiusMm;
    double z0;
};

// Each exam is rebuilt with the same z0 it was rendered with. Every ring height must lie within 3
// µm of the sphere's sagitta at that ring's x.
TEST(ReconstructHeights, ASphereOfTheVirtualInstrumentGivesItsSagittaAtEveryRing) {
    for (const SphereCase c : {SphereCase{7.8, -120.0}, SphereCase{7.8, -105.0}, SphereCase{6.8, -120.0}}) {
        SCOPED_TRACE(::testing::Message() << "R " << c.radiusMm << " z0 " << c.z0);
        const auto exam = std::make_unique<testing::RenderedExam>(
            testing::Rendered("sphere:" + std::to_string(c.radiusMm), c.z0));
        const auto h = std::make_unique<CornealHeights>(ReconstructHeights(exam->m, exam->counts, testing::kMmPerPixel, c.z0));
        double worst = 0.0;
        for (std::size_t k = 0; k < kMeridians; ++k) {
            ASSERT_EQ(exam->counts[k], 16);
            EXPECT_EQ(h->zMm[k][0], 0.0);
            for (std::size_t j = 1; j <= kLastRing; ++j) {
                const double x = h->xMm[k][j];
                EXPECT_DOUBLE_EQ(x, h->ringPx[k][j] * testing::kMmPerPixel);
                const double sphere = c.radiusMm - std::sqrt(c.radiusMm * c.radiusMm - x * x);
                worst = std::max(worst, std::fabs(h->zMm[k][j] - sphere));
            }
        }
        EXPECT_LT(worst, 0.003);
        EXPECT_GT(h->xMm[0][16], 3.5);  // the rings reach well out
    }
}

// The last two arguments to Rendered make more than 20 meridians short. After extension every
// count is 16, and both ring radii and heights must rise strictly from the apex outwards.
TEST(ReconstructHeights, AnExamCutByTheLidsGivesFiniteRisingHeights) {
    const auto exam = std::make_unique<testing::RenderedExam>(testing::Rendered("toric:7.6,7.9,90", -120.0, 3.0, 3.4));
    int shortMeridians = 0;
    for (std::size_t k = 0; k < kMeridians; ++k) shortMeridians += exam->counts[k] < 16;
    ASSERT_GT(shortMeridians, 20);
    const auto h = std::make_unique<CornealHeights>(ReconstructHeights(exam->m, exam->counts, testing::kMmPerPixel, -120.0));
    for (std::size_t k = 0; k < kMeridians; ++k) {
        EXPECT_EQ(h->counts16[k], 16);
        for (std::size_t j = 1; j <= kLastRing; ++j) {
            ASSERT_TRUE(std::isfinite(h->zMm[k][j])) << k << " " << j;
            EXPECT_GT(h->ringPx[k][j], h->ringPx[k][j - 1]) << "meridian " << k + 1 << " ring " << j;
            EXPECT_GT(h->zMm[k][j], h->zMm[k][j - 1]) << "meridian " << k + 1 << " ring " << j;
        }
    }
}

// Only 40 meridians carry rings, and those are below a pixel. With every ring removed, the
// reconstruction must still leave finite values in every column.
TEST(ReconstructHeights, AnExamWithoutRingsCompletesWithoutInvalidNumbers) {
    auto m = std::make_unique<MeridianGrid>();
    auto counts = std::make_unique<MeridianCounts>();
    for (std::size_t k = 0; k < 40; ++k) {
        (*counts)[k] = 3;
        for (std::size_t j = 1; j <= 3; ++j) (*m)[k][j] = 0.3;  // below a pixel: dropped by the cleaning
    }
    const auto h = std::make_unique<CornealHeights>(ReconstructHeights(*m, *counts, 0.024, -120.0));
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (std::size_t j = 0; j < kRings; ++j) {
            ASSERT_TRUE(std::isfinite(h->ringPx[k][j]));
            ASSERT_TRUE(std::isfinite(h->zMm[k][j]));
        }
}

}  // namespace
}  // namespace orvia::lentara

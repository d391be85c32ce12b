/*
 * Turns the ring radii found on each meridian, in camera pixels, into cleaned radii and corneal
 * heights. ReconstructHeights works on one RingGrid in place in a fixed order: extend every
 * meridian to the last ring, clean it over three rounds, widen close rings, scale to millimetres,
 * then reconstruct the profile. A value that is not positive marks a missing radius throughout.
 */
#include "HeightReconstruction.h"

#include "PlacidoTarget.h"
#include "Rounding.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace orvia::lentara {

namespace {

constexpr int kSmoothingPasses = 10;
constexpr int kCleaningRounds = 3;
constexpr int kFillMaxApart = 30;      // meridians
constexpr double kFillMaxStep = 25.0;  // pixels between the neighbours' values
constexpr double kMinSpacing = 4.0;    // pixels
constexpr double kSpacingPush = 2.0;

// Meridians are 1-based, so meridian m is row m - 1; rings index the row directly, and ring 0 is
// never written here.
double &At(RingGrid &g, int meridian, int ring) { return g[static_cast<std::size_t>(meridian - 1)][static_cast<std::size_t>(ring)]; }

// v = v / 2 + (left + right) / 4 when all three hold a value.
void SmoothPoint(RingGrid &g, int ring, int meridian, int left, int right) {
    double &v = At(g, meridian, ring);
    const double l = At(g, left, ring);
    const double r = At(g, right, ring);
    // For example v = 10 between 8 and 12 stays 10, and a missing neighbour leaves v as it is, so
    // smoothing never spreads a gap.
    if (v > 0 && l > 0 && r > 0) v = 0.5 * v + 0.25 * (l + r);
}

// Calls f(first, size) for the blocks of blockSize + 1 meridians starting at 1, 1 + blockSize,
// ..., the last one cut at 360.
template <typename F>
void ForEachBlock(int blockSize, F &&f) {
    // For blockSize 20 the blocks start at 1, 21, ..., 341 and hold 21 meridians, each sharing its
    // last with the next block's first; the one at 341 holds 20.
    for (int first = 1; first <= kMeridians; first += blockSize) f(first, std::min(blockSize + 1, kMeridians - first + 1));
}

}  // namespace

void CopyAndExtend(const MeridianGrid &m, const MeridianCounts &counts, RingGrid &ringPx, MeridianRingCounts &counts16) {
    ringPx = RingGrid{};
    double largest = 0.0;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const int c = std::clamp<int>(counts[k], 0, kLastRing);
        for (int j = 1; j <= c; ++j) {
            ringPx[k][static_cast<std::size_t>(j)] = m[k][j];
            largest = std::max(largest, m[k][j]);
        }
    }
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const int c = std::clamp<int>(counts[k], 0, kLastRing);
        if (c < kLastRing) {
            const double from = ringPx[k][static_cast<std::size_t>(c)];
            // For example radius 180 at ring c, largest radius 200 and two rings missing give 190
            // and 200; with no rings found, from is ring 0, which the reset leaves 0.
            const double step = (largest - from) / (kLastRing - c);
            for (int i = 1; i <= kLastRing - c; ++i) ringPx[k][static_cast<std::size_t>(c + i)] = from + i * step;
        }
        counts16[k] = kLastRing;
    }
}

void SmoothRingBlock(RingGrid &ringPx, int ring, int firstMeridian, int size) {
    const int last = firstMeridian + size - 1;
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        for (int i = firstMeridian + 1; i <= last - 1; ++i) SmoothPoint(ringPx, ring, i, i - 1, i + 1);
        // Block ends stay fixed except in a block ending at meridian 359 or later, where 360 and 1
        // are smoothed across the wrap; updates are in place, so each point sees its left
        // neighbour already smoothed.
        if (firstMeridian + size > kMeridians - 1) {
            SmoothPoint(ringPx, ring, kMeridians, kMeridians - 1, 1);
            SmoothPoint(ringPx, ring, 1, kMeridians, 2);
        }
    }
}

void SmoothBlocks(RingGrid &ringPx, int blockSize, int tolerance) {
    const long modeNeeded = maps::RoundHalfEven(blockSize / 4.0);
    for (int ring = 1; ring <= kLastRing; ++ring) {
        ForEachBlock(blockSize, [&](int first, int size) {
            std::map<long, int> histogram;
            long largest = 0, smallest = 0;
            for (int i = first; i < first + size; ++i) {
                double &v = At(ringPx, i, ring);
                long rounded = maps::RoundHalfEven(v);
                if (rounded < 1) {
                    v = 0.0;
                    rounded = 0;
                }
                if (i == first) largest = smallest = rounded;
                largest = std::max(largest, rounded);
                smallest = std::min(smallest, rounded);
                ++histogram[rounded];
            }
            int modeCount = 0;
            for (const auto &[value, count] : histogram) modeCount = std::max(modeCount, count);
            // A missing value counts as 0 in the range, so with tolerance 10 a block holding one
            // beside radii of 10 pixels or more is not smoothed.
            if (modeCount >= modeNeeded && largest - smallest < tolerance) SmoothRingBlock(ringPx, ring, first, size);
        });
    }
}

void RemoveGaps(RingGrid &ringPx, int blockSize) {
    for (int ring = 1; ring <= kLastRing; ++ring) {
        ForEachBlock(blockSize, [&](int first, int size) {
            int missing = 0;
            for (int i = first; i < first + size; ++i) missing += At(ringPx, i, ring) < 1.0;
            // The threshold uses blockSize, not the block's size: for 10, six or more missing
            // meridians clear the whole block on that ring.
            if (missing > blockSize / 2.0)
                for (int i = first; i < first + size; ++i) At(ringPx, i, ring) = 0.0;
        });
    }
}

void FillRingGaps(RingGrid &ringPx, int ring) {
    for (int i = 1; i <= kMeridians; ++i) {
        while (!(At(ringPx, i, ring) > 0)) {
            int below = i - 1;
            while (below >= 1 && !(At(ringPx, below, ring) > 0)) --below;
            int above = i + 1;
            while (above <= kMeridians && !(At(ringPx, above, ring) > 0)) ++above;
            if (below < 1 || above > kMeridians) break;
            const double lowValue = At(ringPx, below, ring);
            const double highValue = At(ringPx, above, ring);
            const double lowInner = At(ringPx, below, ring - 1);
            const double highInner = At(ringPx, above, ring - 1);
            // The gap takes the inner ring at i plus the neighbours' mean spacing: inner 100,
            // neighbours 120 over 98 and 124 over 100 give 100 + 23 = 123.
            if (above - below < kFillMaxApart && std::fabs(highValue - lowValue) < kFillMaxStep && lowInner > 0 &&
                highInner > 0) {
                const double spacing = 0.5 * ((lowValue - lowInner) + (highValue - highInner));
                At(ringPx, i, ring) = static_cast<double>(maps::RoundHalfEven(At(ringPx, i, ring - 1) + spacing));
                break;
            }
            // Neighbours too far apart or too different to bridge: neither counts, look further.
            At(ringPx, below, ring) = 0.0;
            // Zeroing removes them from the ring, so the loop widens the search until a fill
            // succeeds or a side runs past meridian 1 or 360.
            At(ringPx, above, ring) = 0.0;
        }
    }
}

void FillGaps(RingGrid &ringPx) {
    for (int ring = 2; ring <= kLastRing; ++ring) {
        // Ring 1 is never filled; each inner ring is smoothed round the whole circle before the
        // next ring is filled from it.
        SmoothRingBlock(ringPx, ring - 1, 1, kMeridians);
        FillRingGaps(ringPx, ring);
    }
    SmoothRingBlock(ringPx, kLastRing, 1, kMeridians);
}

void TruncateAfterGaps(RingGrid &ringPx) {
    for (auto &row : ringPx) {
        int ring = 1;
        while (ring <= kLastRing && row[static_cast<std::size_t>(ring)] > 0) ++ring;
        for (int j = ring + 1; j <= kLastRing; ++j) row[static_cast<std::size_t>(j)] = 0.0;
    }
}

void CleanRings(RingGrid &ringPx) {
    for (int round = 0; round < kCleaningRounds; ++round) {
        SmoothBlocks(ringPx, 20, 10);
        SmoothBlocks(ringPx, 10, 10);
        RemoveGaps(ringPx, 10);
        FillGaps(ringPx);
        TruncateAfterGaps(ringPx);
    }
}

void FixRingSpacing(RingGrid &ringPx) {
    for (auto &row : ringPx) {
        for (std::size_t j = 1; j < kLastRing; ++j)
            if (row[j + 1] - row[j] < kMinSpacing) row[j + 1] += kSpacingPush;
        for (std::size_t j = 2; j <= kLastRing; ++j)
            if (row[j] == row[j - 1]) row[j] = 2.0 * row[j - 1] - row[j - 2];
    }
}

RingGrid ToMillimetres(const RingGrid &ringPx, double mmPerPixel) {
    RingGrid x{};
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (std::size_t j = 1; j <= kLastRing; ++j) x[k][j] = ringPx[k][j] * mmPerPixel;
    return x;
}

void ArcStepHeights(CornealHeights &heights, double mmPerPixel, double z0) {
    // The cleaned radii as ring data with every meridian's 16 rings in use.
    const auto rings = std::make_unique<MeridianGrid>();
    const auto counts = std::make_unique<MeridianCounts>();
    for (std::size_t k = 0; k < kMeridians; ++k) {
        for (std::size_t j = 0; j < kRings; ++j) (*rings)[k][j] = heights.ringPx[k][j];
        (*counts)[k] = std::clamp(heights.counts16[k], 0, kLastRing);
    }
    const auto profile = std::make_unique<maps::CornealProfile>(
        maps::ReconstructProfile(maps::BuildPlacidoTarget(z0), *rings, *counts, mmPerPixel));
    heights.zMm = profile->z;
    heights.slope = profile->slope;
    heights.curvature = profile->curv;
    heights.curvatureRate = profile->dcurv;
}

CornealHeights ReconstructHeights(const MeridianGrid &m, const MeridianCounts &counts, double mmPerPixel, double z0) {
    CornealHeights heights;
    CopyAndExtend(m, counts, heights.ringPx, heights.counts16);
    CleanRings(heights.ringPx);
    FixRingSpacing(heights.ringPx);
    heights.xMm = ToMillimetres(heights.ringPx, mmPerPixel);
    ArcStepHeights(heights, mmPerPixel, z0);
    return heights;
}

}  // namespace orvia::lentara

// The corneal heights a contact lens is laid against: the exam's ring radii cleaned (short
// meridians extended, rings smoothed along the meridians, isolated samples removed, small gaps
// filled, a minimum ring spacing kept), then rebuilt meridian by meridian into heights with
// the arc-step of ReconstructProfile and the installation's ring target.
//
// Grids are 360 rows x 17 columns: row k is meridian k + 1 (as in the exam grids), column 0
// the apex, column j ring j. Functions that take meridian numbers take them 1..360.
#pragma once

#include "ExamTypes.h"
#include "ProfileReconstruction.h"

#include <array>

namespace orvia::lentara {

using RingGrid = maps::RingTable;  // [meridian - 1][column]
using MeridianRingCounts = std::array<int, kMeridians>;

inline constexpr int kLastRing = 16;

struct CornealHeights {
    RingGrid ringPx{};           // cleaned ring radii, camera pixels (column 0: 0)
    MeridianRingCounts counts16{};  // ring columns in use per meridian (16)
    RingGrid xMm{};              // ringPx x mm per pixel
    RingGrid zMm{};              // height behind the apex, mm (column 0: 0)
    RingGrid slope{};            // dz/dx
    RingGrid curvature{};        // d2z/dx2
    RingGrid curvatureRate{};    // d3z/dx3
};

// Copies rings 1..count of every meridian (column 0 stays 0) and extends every meridian with
// fewer than 16 rings in equal steps so that its ring 16 reaches the largest copied radius of
// the exam. Counts are clamped to 0..16; every count becomes 16.
void CopyAndExtend(const MeridianGrid &m, const MeridianCounts &counts, RingGrid &ringPx, MeridianRingCounts &counts16);

// Ten passes of v = v / 2 + (left + right) / 4 over meridians first + 1 .. first + size - 2 of
// `ring` (upwards, in place), where the value and both neighbours are above 0; a block that
// reaches meridian 359 or 360 also smooths meridian 360 and then meridian 1 around the circle.
void SmoothRingBlock(RingGrid &ringPx, int ring, int firstMeridian, int size);

// For every ring 1..16 and block of blockSize + 1 meridians (starting at 1, 1 + blockSize, ...,
// cut at 360): values that round below 1 become 0; the block is smoothed when its most frequent rounded
// value occurs at least round(blockSize / 4) times and its rounded values span less than
// `tolerance` pixels.
void SmoothBlocks(RingGrid &ringPx, int blockSize, int tolerance);

// For every ring and block as above: when more than blockSize / 2 of the block's values are
// below 1, the whole block of that ring becomes 0.
void RemoveGaps(RingGrid &ringPx, int blockSize);

// Every 0 of `ring` (2..16) is filled from its ring - 1 plus the mean ring spacing of its
// nearest valid neighbours below and above (no wrap around 360; fewer than 30 meridians apart,
// ring values less than 25 pixels apart, both with a ring - 1), rounded to a whole pixel;
// neighbours that fail those conditions are set to 0 and the search goes on. A gap without a
// neighbour on one side stays.
void FillRingGaps(RingGrid &ringPx, int ring);

// Rings 2..16 in turn: ring r - 1 smoothed around the circle, then FillRingGaps(r); ring 16
// smoothed around the circle at the end.
void FillGaps(RingGrid &ringPx);

// Every ring past a meridian's first 0 becomes 0.
void TruncateAfterGaps(RingGrid &ringPx);

// Three rounds of: SmoothBlocks(20, 10), SmoothBlocks(10, 10), RemoveGaps(10), FillGaps,
// TruncateAfterGaps.
void CleanRings(RingGrid &ringPx);

// Per meridian: a ring less than 4 pixels beyond the one inside it moves 2 pixels outwards;
// then a ring equal to the one inside it is extrapolated from the two inside it.
void FixRingSpacing(RingGrid &ringPx);

// ringPx x mmPerPixel, column 0 = 0.
RingGrid ToMillimetres(const RingGrid &ringPx, double mmPerPixel);

// The arc-step heights (zMm, slope, curvature, curvatureRate) from the cleaned radii, with the
// ring target at z0 (ReconstructProfile). A meridian whose rings cannot be rebuilt (ring 1 at
// 0, or values that stop being finite) keeps height 0 from there on.
void ArcStepHeights(CornealHeights &heights, double mmPerPixel, double z0);

// All of the above, in order: the heights of the exam for the lens fit.
CornealHeights ReconstructHeights(const MeridianGrid &m, const MeridianCounts &counts, double mmPerPixel, double z0);

}  // namespace orvia::lentara

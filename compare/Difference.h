// The difference of two exams of one eye, the later minus the earlier, ring by ring along
// every meridian, and its colour scale: 15 levels centred on the rounded mean change.
#pragma once

#include "ColourScales.h"
#include "ExamTypes.h"

#include <array>

namespace orvia::compare {

// The grids of one exam as a comparison keeps them.
struct ExamGrids {
    MeridianGrid m;
    MeridianGrid d;
    MeridianCounts counts;
};

// Per meridian: counts = the smaller of the two counts (clamped to 0..16); the ring radii of
// rings 0..counts from the exam with fewer valid rings (the later one on a tie); powers =
// later minus earlier. Rings beyond the count hold 0. With `tangential` the difference is
// converted to tangential powers once more (the exams' own powers are converted already).
ExamGrids ExamDifference(const ExamGrids &earlier, const ExamGrids &later, bool tangential, double mmPerPixel);

// The 15 levels of a difference: over rings 1..count of every meridian, the mean rounded
// (halves to even), High = integer part of the greatest value (from 0) + 1, Low = integer
// part of the smallest positive value (from 1000), Step = (High - Low) / 15, Level[k] =
// Mean + (k - 7) Step. Without positive values Step is negative and the levels run down.
struct DifferenceLevels {
    long samples = 0;  // N; 0: there is nothing to scale, the levels stay 0
    double mean = 0.0;
    double high = 0.0;
    double low = 0.0;
    double step = 0.0;
    std::array<double, 15> level{};
    // The levels as a normalised colour scale, for ColourOfNormalised and the legends.
    maps::ColourScale scale;

    bool valid() const { return samples > 0; }
};
DifferenceLevels ComputeDifferenceLevels(const ExamGrids &difference);

// The class 1..15 of a value: 15 at or above Level[14]; else the highest k from 14 down to 2
// with Level[k-1] <= value < Level[k]; else 1. With downward levels (a negative step) only
// the first test can hold, so every value at or above Level[14] takes the top colour.
int DifferenceClass(const DifferenceLevels &levels, double value);

}  // namespace orvia::compare

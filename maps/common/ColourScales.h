// Colour tables and scales of the maps: the 15-level normalised (or personalised) scale
// around the exam's own mean power, the 25-level absolute scale from 30 D to 54 D, and the
// two-colour threshold. Colours are 0xAARRGGBB (QRgb).
#pragma once

#include "MapTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace orvia::maps {

using Rgb = uint32_t;

// Entry 1..15 (index 0 unused) of the 15-level table; entry 1 holds the lowest powers.
Rgb NormalisedColour(int entry);
// Entry 1..25 of the absolute table.
Rgb AbsoluteColour(int entry);

struct ColourScale {
    double max = 0.0;   // shown and editable; not used for the levels
    double min = 0.0;
    double centre = 0.0;
    double step = 0.0;
    std::array<double, 15> level{};        // Level[i] = centre + (i - 7) x step
    std::array<double, 15> levelRadius{};  // 337.5 / Level[i]; unchanged where Level[i] is 0
    bool personalised = false;
};

// The four values the operator types into the scale panel.
struct PersonalisedValues {
    double max = 0.0;
    double min = 0.0;
    double centre = 0.0;
    double step = 0.0;
};

// The automatic scale from rings 1..count of the d grid; with `personal`, its four values
// replace the automatic ones. `scale` keeps level radii it does not recompute; they are
// `radiusConstant` over the level (1000 where the powers are focal powers).
void ComputeNormalisedScale(const MeridianGrid &d, const MeridianCounts &counts, ColourScale &scale,
                            const PersonalisedValues *personal = nullptr, double radiusConstant = kKeratometricConstant);

// The 25 levels 30..54 D and their radii, index 1..25 (index 0 unused).
struct AbsoluteScaleLevels {
    std::array<double, 26> level{};
    std::array<double, 26> levelRadius{};
};
const AbsoluteScaleLevels &AbsoluteScale();

// The table entry a power falls in, 1..15 / 1..25.
int NormalisedIndex(const ColourScale &scale, double power);
// The same, answered from `guess` when the power lies in that entry: along a meridian the
// entry seldom changes from one radius to the next, so the rasters pass the previous one.
inline int NormalisedIndexNear(const ColourScale &scale, double power, int guess) {
    // With rising levels entry i holds exactly the powers with Level[i - 1] <= p < Level[i]
    // (no lower bound for 1, no upper one for 15).
    if (scale.step > 0 && guess >= 1 && guess <= 15 &&
        (guess == 1 || !(power < scale.level[static_cast<std::size_t>(guess - 1)])) &&
        (guess == 15 || power < scale.level[static_cast<std::size_t>(guess)]))
        return guess;
    return NormalisedIndex(scale, power);
}
int AbsoluteIndex(double power);

struct IndexedColour {
    Rgb colour;
    int index;
};
inline IndexedColour ColourOfNormalised(const ColourScale &scale, double power) {
    const int index = NormalisedIndex(scale, power);
    return {NormalisedColour(index), index};
}
inline IndexedColour ColourOfAbsolute(double power) {
    const int index = AbsoluteIndex(power);
    return {AbsoluteColour(index), index};
}
// Dark blue (entry 1) up to and including the threshold, red (entry 15) above it.
inline int ThresholdIndex(double power, double threshold) { return power <= threshold ? 1 : 15; }
inline Rgb ColourOfThreshold(double power, double threshold) { return NormalisedColour(ThresholdIndex(power, threshold)); }

// Writes "niveis.nvl" into `directory`: Level[0..14], one per line as "00.00" with the
// system's decimal separator, CR LF after each. Throws FileError when it cannot be written.
void WriteLevelFile(const std::string &directory, const ColourScale &scale, char decimalSeparator);
inline constexpr const char *kLevelFileName = "niveis.nvl";

}  // namespace orvia::maps

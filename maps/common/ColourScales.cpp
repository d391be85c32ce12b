/*
 * Builds the colour scales of the maps and looks up a power's colour in them.
 * ComputeNormalisedScale sets centre, step and 15 levels, either from the ring powers or from the
 * operator's four values. NormalisedIndex and AbsoluteIndex turn a power into a table entry, and
 * NormalisedColour and AbsoluteColour read that entry from the two tables, clamped into range.
 * WriteLevelFile saves the levels as text and skips the write when the file already holds them.
 */
#include "ColourScales.h"

#include "Errors.h"
#include "FileText.h"
#include "NumberFormat.h"
#include "Rounding.h"
#include "TextList.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace orvia::maps {

namespace {

// Packs the channels as 0xAARRGGBB with alpha always 0xFF, so every colour built here is opaque.
constexpr Rgb Colour(int r, int g, int b) {
    return 0xFF000000u | (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) | static_cast<Rgb>(b);
}

// Entry 0 is never returned, since NormalisedColour clamps the entry to 1..15.
constexpr Rgb kNormalisedTable[16] = {
    0,
    Colour(0, 21, 162),   Colour(0, 60, 185),    Colour(0, 75, 201),    Colour(1, 119, 217),  Colour(5, 165, 232),
    Colour(12, 185, 228), Colour(19, 182, 155),  Colour(25, 163, 28),   Colour(116, 203, 12), Colour(207, 233, 13),
    Colour(244, 242, 11), Colour(248, 218, 3),   Colour(237, 170, 12),  Colour(229, 116, 9),  Colour(255, 0, 0),
};

constexpr Rgb kAbsoluteTable[26] = {
    0,
    Colour(64, 15, 137),  Colour(55, 31, 176),   Colour(6, 56, 183),    Colour(0, 67, 192),   Colour(0, 75, 201),
    Colour(0, 99, 211),   Colour(2, 129, 220),   Colour(4, 159, 230),   Colour(9, 184, 243),  Colour(15, 199, 243),
    Colour(17, 192, 201), Colour(19, 179, 138),  Colour(19, 163, 51),   Colour(54, 175, 13),  Colour(116, 203, 12),
    Colour(173, 222, 12), Colour(218, 237, 13),  Colour(241, 241, 12),  Colour(248, 235, 7),  Colour(248, 220, 3),
    Colour(243, 193, 8),  Colour(235, 162, 12),  Colour(229, 131, 10),  Colour(238, 68, 5),   Colour(255, 0, 0),
};

}  // namespace

// An out-of-range entry takes the nearest end: 0 gives entry 1 and 20 gives entry 15.
Rgb NormalisedColour(int entry) { return kNormalisedTable[std::clamp(entry, 1, 15)]; }

Rgb AbsoluteColour(int entry) { return kAbsoluteTable[std::clamp(entry, 1, 25)]; }

void ComputeNormalisedScale(const MeridianGrid &d, const MeridianCounts &counts, ColourScale &scale,
                            const PersonalisedValues *personal, double radiusConstant) {
    double maxP = 0.0;
    // Only positive powers can lower minP, but zero and negative ones still count in the mean;
    // with no positive power, min stays at 1000.
    double minP = 1000.0;
    double sum = 0.0;
    long n = 0;
    for (int k = 0; k < kMeridians; ++k) {
        // The clamp keeps j inside the ring row, and a negative count reads no ring.
        const int count = std::clamp<int>(counts[static_cast<std::size_t>(k)], 0, kRings - 1);
        for (int j = 1; j <= count; ++j) {
            const double p = d[static_cast<std::size_t>(k)][j];
            maxP = std::max(maxP, p);
            if (p > 0 && p < minP) minP = p;
            sum += p;
            ++n;
        }
    }
    if (personal) {
        scale.max = personal->max;
        scale.min = personal->min;
        scale.centre = personal->centre;
        scale.step = personal->step;
    } else {
        // An exam without any valid ring has no mean: the scale is centred on 0.
        scale.centre = n > 0 ? static_cast<double>(RoundHalfEven(sum / static_cast<double>(n))) : 0.0;
        // For example, powers from 40.2 to 47.8 give max 48, min 40 and step 8 / 15 ≈ 0.533; a
        // mean of 43.5 rounds half-even to centre 44.
        scale.max = std::trunc(maxP) + 1;
        scale.min = std::trunc(minP);
        scale.step = (scale.max - scale.min) / 15.0;
    }
    scale.personalised = personal != nullptr;
    // Level 7 is the centre. With centre 44 and step 0.5 the levels run from 40.5 (i = 0) to 47.5
    // (i = 14).
    for (int i = 0; i < 15; ++i) {
        scale.level[static_cast<std::size_t>(i)] =
            i < 7 ? scale.centre - (7 - i) * scale.step : scale.centre + (i - 7) * scale.step;
        // A zero level would divide by zero, so its radius keeps whatever the caller's scale held
        // before.
        if (scale.level[static_cast<std::size_t>(i)] != 0)
            scale.levelRadius[static_cast<std::size_t>(i)] = radiusConstant / scale.level[static_cast<std::size_t>(i)];
    }
}

const AbsoluteScaleLevels &AbsoluteScale() {
    // Built once, on the first call; level i is 29 + i, so entry 1 is 30 D and entry 25 is 54 D,
    // and index 0 stays 0.
    static const AbsoluteScaleLevels levels = [] {
        AbsoluteScaleLevels l;
        for (int i = 1; i <= 25; ++i) {
            l.level[static_cast<std::size_t>(i)] = 29.0 + i;
            l.levelRadius[static_cast<std::size_t>(i)] = kKeratometricConstant / l.level[static_cast<std::size_t>(i)];
        }
        return l;
    }();
    return levels;
}

int NormalisedIndex(const ColourScale &scale, double power) {
    if (scale.step > 0) {
        // Rising levels: the index is one more than the number of Level[1..14] at or below p.
        const auto first = scale.level.begin() + 1;
        // With centre 44 and step 0.5, Level[1] is 41 and Level[2] is 41.5, so a power of 41.2
        // passes one level and gives entry 2.
        return 1 + static_cast<int>(std::upper_bound(first, scale.level.end(), power) - first);
    }
    // With a step of 0 all levels are equal, so a power below them gives 1 and any other gives 15.
    if (power < scale.level[1]) return 1;
    for (int k = 2; k <= 14; ++k)
        if (scale.level[static_cast<std::size_t>(k - 1)] <= power && power < scale.level[static_cast<std::size_t>(k)]) return k;
    // Past Level[14], or in a gap that a negative step leaves: the top colour.
    return 15;
}

int AbsoluteIndex(double power) {
    // Entry k holds powers in [29 + k, 30 + k); for example, 43.7 falls in entry 14 and anything
    // from 54 up falls in 25.
    if (power < 31) return 1;
    for (int k = 2; k <= 24; ++k)
        if (29 + k <= power && power < 30 + k) return k;
    return 25;
}

void WriteLevelFile(const std::string &directory, const ColourScale &scale, char decimalSeparator) {
    std::vector<std::string> lines;
    for (double level : scale.level) {
        std::string text = FormatFloat("00.00", level);
        // For example, 41.5 formats as "41.50" and becomes "41,50" with a comma separator.
        std::replace(text.begin(), text.end(), '.', decimalSeparator);
        lines.push_back(text);
    }
    const std::string path = (std::filesystem::path(directory) / kLevelFileName).string();
    const std::string text = JoinLines(lines);
    // Every thumbnail and map writes the file; reading it back spares the synced rewrite
    // (the costliest step of a thumbnail) when it already holds these levels.
    std::string current;
    // When the read fails or the text differs, the file is written.
    if (ReadWholeFile(path, current) && current == text) return;
    WriteFileAtomically(path, text);
}

}  // namespace orvia::maps

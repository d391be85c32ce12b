// The two roundings of the map computations.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace orvia::maps {

// Nearest integer, halves to the even one (319.5 -> 320, 320.5 -> 320). Adding and taking
// away 1.5 x 2^52 leaves the value rounded to an integer by the floating-point unit itself
// (round to nearest, ties to even), without a library call in the pixel loops.
inline long RoundHalfEven(double value) {
    constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52
    if (!(std::fabs(value) < 2251799813685248.0)) return std::lrint(value);  // beyond 2^51, or NaN
    return static_cast<long>((value + kShift) - kShift);
}

// The same as an int, for pixel coordinates.
inline int RoundToInt(double value) { return static_cast<int>(RoundHalfEven(value)); }

// n / 100 for n = 0..16383 (powers up to 163.83 D), divided by the compiler: a load in place of
// a division for every sample of a map.
inline constexpr std::array<double, 16384> kHundredths = [] {
    std::array<double, 16384> table{};
    for (std::size_t n = 0; n < table.size(); ++n) table[n] = static_cast<double>(n) / 100.0;
    return table;
}();

// n / 100 for a whole n.
inline double Hundredths(double n) {
    if (n >= 0 && n < static_cast<double>(kHundredths.size())) return kHundredths[static_cast<std::size_t>(n)];
    return n / 100.0;
}

// Two decimals, halves away from zero (43.125 -> 43.13). A value within a hair of a half
// (the binary form of 1.005 is 1.00499999...) counts as the half it stands for. Worked on the
// magnitude: its whole hundredths go up by one from a fraction just short of a half onwards
// (a fraction away from a half rounds to the nearest one, a fraction at a half away from
// zero), without a second rounding step or a branch on the fraction.
inline double RoundTwoDecimals(double value) {
    const double scaled = value * 100.0;
    const double magnitude = std::fabs(scaled);
    if (!(magnitude < 2251799813685248.0)) return value;  // NaN, infinite or beyond 2^51
    const long long whole = static_cast<long long>(magnitude);  // towards zero
    const double fraction = magnitude - static_cast<double>(whole);  // exact
    const long long rounded = whole + (fraction - 0.5 > -1e-9 * std::max(1.0, magnitude) ? 1 : 0);
    if (static_cast<unsigned long long>(rounded) < kHundredths.size())
        return scaled < 0 ? 0.0 - kHundredths[static_cast<std::size_t>(rounded)] : kHundredths[static_cast<std::size_t>(rounded)];  // 0 - 0 is +0
    return static_cast<double>(scaled < 0 ? -rounded : rounded) / 100.0;
}

}  // namespace orvia::maps

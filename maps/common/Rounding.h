// The two roundings of the map computations.
#pragma once

#include <cmath>

namespace orvia::maps {

// Nearest integer, halves to the even one (319.5 -> 320, 320.5 -> 320).
inline long RoundHalfEven(double value) { return std::lrint(value); }

// Two decimals, halves away from zero (43.125 -> 43.13). A value within a hair of a half
// (the binary form of 1.005 is 1.00499999...) counts as the half it stands for.
inline double RoundTwoDecimals(double value) {
    const double scaled = value * 100.0;
    const double whole = std::trunc(scaled);
    const double fraction = std::fabs(scaled - whole);
    double rounded = std::round(scaled);
    if (std::fabs(fraction - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled))) rounded = whole + (scaled < 0 ? -1.0 : 1.0);
    return rounded / 100.0;
}

}  // namespace orvia::maps

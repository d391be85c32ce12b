// The reference-sphere calibration without its window: the sphere files that the
// ring-processing library writes (line 1 the sphere's reference value, then one measured
// value per line), the least-squares line from each measured quantity to the reference
// value, and the coefficient file "Coef.txt" (a_1, b_1, a_2, b_2, ... a_16, b_16).
#pragma once

#include "CalibrationSpheres.h"

#include <array>
#include <string>
#include <vector>

namespace orvia::calibration {

inline constexpr int kSphereCount = kCalibrationSphereCount;
inline constexpr int kCoefficientPairs = 16;

struct CoefficientTable {
    std::array<double, kCoefficientPairs> intercept{};  // a_1..a_16
    std::array<double, kCoefficientPairs> slope{};      // b_1..b_16

    bool operator==(const CoefficientTable &) const = default;
};

// The table of the running program: all zero at start, kept between calibrations so that
// slots a later fit does not reach keep the values of the earlier one.
CoefficientTable &ProgramCoefficients();

// The numbers of one sphere file, in file order: line 1, then the following lines up to the
// last one that is not blank.
struct SphereFile {
    std::string path;
    std::vector<std::string> lines;
};

// Throws FileError when the file cannot be read.
SphereFile ReadSphereFile(const std::string &path);

// Fits y = a_i + b_i x for each measured line i = 1, 2, ... that sphere file 1 holds, up to
// 16, over the four spheres (y from line 1, x from line i + 1 of each file), into the
// matching slots of `table`; the other slots are left alone. Returns the number of lines
// fitted. Throws FileError when a file has fewer lines than file 1, ConversionError when a
// line is not a number, std::domain_error when the four x of a line are all equal; `table`
// is then unchanged.
int FitCoefficients(const std::array<SphereFile, kSphereCount> &spheres, char decimalSeparator,
                    CoefficientTable &table);

// The 32 lines of "Coef.txt", each ended by CR LF.
std::string CoefficientFileText(const CoefficientTable &table, char decimalSeparator);

// Reads the four sphere files "1.txt".."4.txt" of `directory`, fits them into a copy of
// `table`, writes "Coef.txt" there and only then stores the copy in `table`. Throws as
// FitCoefficients and, when the file cannot be written, FileError.
int CalibrateFromDirectory(const std::string &directory, char decimalSeparator, CoefficientTable &table);

}  // namespace orvia::calibration

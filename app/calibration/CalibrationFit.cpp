/*
 * Reads the four sphere files, fits one least-squares line per measured line across the spheres,
 * and writes the coefficient file. Work is done on copies of the table, committed only once
 * everything has succeeded.
 */
#include "CalibrationFit.h"

#include "Errors.h"
#include "FileText.h"
#include "NumberFormat.h"
#include "TextList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace orvia::calibration {

CoefficientTable &ProgramCoefficients() {
    // A single function-static table, zero-initialised and shared by every caller for the
    // program's lifetime.
    static CoefficientTable table;
    return table;
}

SphereFile ReadSphereFile(const std::string &path) {
    std::string text;
    if (!ReadWholeFile(path, text)) throw FileError("Não foi possível abrir o arquivo " + path);
    SphereFile file{path, SplitLines(text)};
    // Blank space after the last value is not data.
    while (!file.lines.empty() && TrimBlanks(file.lines.back()).empty()) file.lines.pop_back();
    return file;
}

namespace {

double ValueAt(const SphereFile &file, std::size_t line, char separator) {
    // A line past the end throws FileError. This is how a file shorter than file 1 is reported.
    if (line >= file.lines.size()) throw FileError("Leitura além do fim do arquivo " + file.path);
    try {
        return ToReal(separator, file.lines[line]);
    } catch (const ConversionError &error) {
        // Conversion errors are rethrown with the path and the 1-based line number appended.
        throw ConversionError(std::string(error.what()) + " (" + file.path + ", linha " + std::to_string(line + 1) + ")");
    }
}

}  // namespace

int FitCoefficients(const std::array<SphereFile, kSphereCount> &spheres, char decimalSeparator, CoefficientTable &table) {
    std::array<double, kSphereCount> y{};
    for (int k = 0; k < kSphereCount; ++k) y[k] = ValueAt(spheres[k], 0, decimalSeparator);

    CoefficientTable fitted = table;
    // The count comes from file 1 alone: 9 lines give 8 fits, and more than 17 lines are capped at
    // 16.
    const std::size_t available = spheres[0].lines.empty() ? 0 : spheres[0].lines.size() - 1;
    const int count = static_cast<int>(std::min<std::size_t>(available, kCoefficientPairs));
    for (int i = 0; i < count; ++i) {
        double sx = 0, sy = 0, sxy = 0, sxx = 0;
        for (int k = 0; k < kSphereCount; ++k) {
            const double x = ValueAt(spheres[k], static_cast<std::size_t>(i) + 1, decimalSeparator);
            sx += x;
            sy += y[k];
            sxy += x * y[k];
            sxx += x * x;
        }
        // With x = 1,2,3,4 and y = 3,5,7,9: sx=10, sy=24, sxy=70, sxx=30, d=20, so
        // a=(720−700)/20=1 and b=(280−240)/20=2.
        const double d = kSphereCount * sxx - sx * sx;
        if (d == 0) throw std::domain_error("Divisão por zero em ponto flutuante");
        fitted.intercept[i] = (sxx * sy - sx * sxy) / d;
        fitted.slope[i] = (kSphereCount * sxy - sx * sy) / d;
    }
    // Committed only after every line has fitted, so a throw midway leaves the caller's table
    // untouched.
    table = fitted;
    return count;
}

std::string CoefficientFileText(const CoefficientTable &table, char decimalSeparator) {
    std::vector<std::string> lines;
    for (int i = 0; i < kCoefficientPairs; ++i) {
        lines.push_back(FormatGeneral(table.intercept[i], decimalSeparator));
        lines.push_back(FormatGeneral(table.slope[i], decimalSeparator));
    }
    return JoinLines(lines);
}

int CalibrateFromDirectory(const std::string &directory, char decimalSeparator, CoefficientTable &table) {
    const std::filesystem::path dir(directory);
    std::array<SphereFile, kSphereCount> spheres;
    for (int k = 0; k < kSphereCount; ++k) spheres[k] = ReadSphereFile((dir / (std::to_string(k + 1) + ".txt")).string());
    CoefficientTable fitted = table;
    const int count = FitCoefficients(spheres, decimalSeparator, fitted);
    WriteFileAtomically((dir / "Coef.txt").string(), CoefficientFileText(fitted, decimalSeparator));
    table = fitted;
    return count;
}

}  // namespace orvia::calibration

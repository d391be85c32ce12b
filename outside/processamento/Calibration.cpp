#include "Calibration.h"

#include "FileText.h"
#include "NumberFormat.h"
#include "TextList.h"

#include <cstdio>

namespace orvia::processing {

namespace {
constexpr double kConstant = 337.5;
}

std::optional<CalibrationTable> ReadCalibrationTable(const std::string &path) {
    std::string text;
    if (!ReadWholeFile(path, text)) return std::nullopt;
    const std::vector<std::string> lines = SplitLines(text);
    CalibrationTable table;
    for (std::size_t i = 0; i < lines.size() && i < 2 * kCalibratedRings; ++i) {
        std::string token(TrimBlanks(lines[i]));
        if (const auto comma = token.find(','); comma != std::string::npos) token[comma] = '.';
        double value = 0.0;
        if (!TryParseReal(token, '.', value)) return std::nullopt;
        (i % 2 == 0 ? table.intercept : table.slope)[i / 2] = value;
    }
    return table;
}

void ApplyCalibration(const CalibrationTable &table, const MeridianCounts &counts, MeridianGrid &d) {
    for (int k = 0; k < kMeridians; ++k) {
        const int count = counts[static_cast<std::size_t>(k)];
        for (int j = 0; j <= count && j < kRings; ++j) {
            const std::size_t pair = static_cast<std::size_t>(j == 0 ? 0 : j - 1);
            double &power = d[static_cast<std::size_t>(k)][j];
            if (table.slope[pair] <= 0 || power <= 0) continue;
            const double radius = table.intercept[pair] + table.slope[pair] * (kConstant / power);
            if (radius > 0) power = kConstant / radius;
        }
    }
}

std::vector<double> SphereMeasurements(const MeridianCounts &counts, const MeridianGrid &d) {
    std::vector<double> measured;
    for (int j = 1; j <= kCalibratedRings; ++j) {
        double sum = 0.0;
        int n = 0;
        for (int k = 0; k < kMeridians; ++k) {
            const double power = d[static_cast<std::size_t>(k)][j];
            if (counts[static_cast<std::size_t>(k)] >= j && power > 0) {
                sum += kConstant / power;
                ++n;
            }
        }
        if (n * 4 < kMeridians) break;
        measured.push_back(sum / n);
    }
    return measured;
}

std::string SphereFileText(const std::string &referenceText, const std::vector<double> &measured) {
    std::vector<std::string> lines{std::string(TrimBlanks(referenceText))};
    char buffer[32];
    for (double value : measured) {
        std::snprintf(buffer, sizeof buffer, "%.6f", value);
        lines.emplace_back(buffer);
    }
    return JoinLines(lines);
}

}  // namespace orvia::processing

/*
 * Reads the sphere-fitted coefficient table and applies it to an exam's power grid, and produces
 * the per-ring measurements and file text used to fit it. Every step converts between power and
 * axial radius as 337.5 over the other, through RadiiOfRing's mean over the meridians where a ring
 * is valid. ApplyCalibration edits the grid in place, so measurements taken after it read
 * corrected values.
 */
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

namespace {

// The axial radii of ring j over the meridians where it is valid: their mean and how many.
struct RingRadii {
    double mean = 0.0;
    int meridians = 0;
};
RingRadii RadiiOfRing(const MeridianCounts &counts, const MeridianGrid &d, int j) {
    double sum = 0.0;
    RingRadii ring;
    for (int k = 0; k < kMeridians; ++k) {
        const double power = d[static_cast<std::size_t>(k)][j];
        // A meridian counts only when its ring count reaches j and its power is positive, so a
        // zero power is never divided by.
        if (counts[static_cast<std::size_t>(k)] >= j && power > 0) {
            sum += kConstant / power;
            ++ring.meridians;
        }
    }
    if (ring.meridians > 0) ring.mean = sum / ring.meridians;
    return ring;
}

}  // namespace

void ApplyCalibration(const CalibrationTable &table, const MeridianCounts &counts, MeridianGrid &d) {
    for (int j = 0; j < kRings; ++j) {
        // Column 0 borrows ring 1's pair: j = 0 and j = 1 both use pair 0, and j = 5 uses pair 4.
        const std::size_t pair = static_cast<std::size_t>(j == 0 ? 0 : j - 1);
        if (table.slope[pair] <= 0) continue;
        const double mean = RadiiOfRing(counts, d, j).mean;
        if (mean <= 0) continue;
        // This is the shift that takes the mean radius r to a + b r. For example, a = 0.1, b =
        // 1.02 and r = 7.8 give 0.256, so a meridian at 43.27 D (7.8 mm) moves to 8.056 mm, or
        // 41.89 D.
        const double correction = table.intercept[pair] + (table.slope[pair] - 1.0) * mean;
        for (int k = 0; k < kMeridians; ++k) {
            double &power = d[static_cast<std::size_t>(k)][j];
            if (counts[static_cast<std::size_t>(k)] < j || power <= 0) continue;
            const double radius = kConstant / power + correction;
            if (radius > 0) power = kConstant / radius;
        }
    }
}

std::vector<double> SphereMeasurements(const MeridianCounts &counts, const MeridianGrid &d) {
    std::vector<double> measured;
    for (int j = 1; j <= kCalibratedRings; ++j) {
        const RingRadii ring = RadiiOfRing(counts, d, j);
        if (ring.meridians * 4 < kMeridians) break;
        measured.push_back(ring.mean);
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

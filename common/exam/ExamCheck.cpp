/*
 * Validates an exam's values in a fixed order and reports only the first failure, as an ExamFault
 * with a Portuguese message. FindExamFault tests the centre first. Then, for each meridian row, it
 * tests the count and rings 0..count through FindRingFault, which checks a radius against the ring
 * inside it and the image before checking the power. CheckExamArrays turns a found fault into an
 * InvalidExamError.
 */
#include "ExamCheck.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace orvia {

namespace {

// A value as the messages show it: at most 7 significant digits, so never long.
std::string Shown(double value) {
    char text[32];
    // "%.7g" keeps every value well within the 32-byte buffer; 1e300, for example, prints as
    // "1e+300".
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

std::string RingName(int ring) { return "anel " + std::to_string(ring); }

ExamFault Fault(ExamValue value, int row, int ring, std::string problem) {
    return ExamFault{value, row, ring, std::move(problem)};
}

// The cosine and sine of meridian row + 1 degrees (rows 0..359 from a table that saves a sine
// and a cosine per ring checked; other rows computed).
std::pair<double, double> MeridianDirection(int row) {
    // The table is built once, on first use. Row k holds the angle k+1 degrees, so row 0 is 1° and
    // row 359 is 360°.
    static const std::array<std::pair<double, double>, kMeridians> table = [] {
        std::array<std::pair<double, double>, kMeridians> t{};
        for (int k = 0; k < kMeridians; ++k) {
            const double angle = (k + 1) * M_PI / 180.0;
            t[static_cast<std::size_t>(k)] = {std::cos(angle), std::sin(angle)};
        }
        return t;
    }();
    if (row >= 0 && row < kMeridians) return table[static_cast<std::size_t>(row)];
    // Rows outside 0..359 use the same formula, computed on each call.
    const double angle = (row + 1) * M_PI / 180.0;
    return {std::cos(angle), std::sin(angle)};
}

// "%g" drops trailing zeros, so the sizes appear as whole numbers.
const std::string kImage = "imagem da câmera (" + Shown(kCameraWidth) + " x " + Shown(kCameraHeight) + ")";

}  // namespace

bool CentreInCameraImage(double centreX, double centreY) {
    // Written so that NaN fails too.
    return centreX >= 0 && centreX <= kCameraWidth && centreY >= 0 && centreY <= kCameraHeight;
}

std::optional<ExamFault> FindRingFault(double centreX, double centreY, int row, int ring, const double *mRow,
                                       const double *dRow) {
    // Radius tests run in this order: not finite, negative, zero (rings above 0 only), then below
    // the previous ring.
    const double r = mRow[ring];
    if (!std::isfinite(r)) return Fault(ExamValue::Radius, row, ring, "o raio do " + RingName(ring) + " não é um número");
    if (r < 0)
        return Fault(ExamValue::Radius, row, ring, "o raio do " + RingName(ring) + " é negativo (" + Shown(r) + ")");
    // Only the apex (the new convention's column 0) lies at the centre; a ring never does.
    if (ring > 0 && r == 0) return Fault(ExamValue::Radius, row, ring, "o raio do " + RingName(ring) + " é zero");
    // Equal neighbouring radii pass; only a strictly smaller radius fails.
    if (ring > 0 && r < mRow[ring - 1])
        return Fault(ExamValue::Radius, row, ring,
                     "o raio do " + RingName(ring) + " (" + Shown(r) + ") é menor que o do " + RingName(ring - 1) + " (" +
                         Shown(mRow[ring - 1]) + ")");
    // The ring's point on its meridian: the angle runs clockwise on the image, y downwards.
    const auto [cosine, sine] = MeridianDirection(row);
    // Example: centre (320, 240), row 89 (90°), r = 100 gives the point (320, 340), inside the
    // image. Row 179 (180°) with r = 330 gives x = -10, which is outside the 1-pixel margin.
    const double x = centreX + r * cosine;
    const double y = centreY + r * sine;
    // The negated form makes a NaN coordinate fail as well.
    if (!(x >= -kImageMargin && x <= kCameraWidth + kImageMargin && y >= -kImageMargin &&
          y <= kCameraHeight + kImageMargin))
        return Fault(ExamValue::Radius, row, ring,
                     "o raio do " + RingName(ring) + " (" + Shown(r) + " pixels) sai da " + kImage);
    const double p = dRow[ring];
    if (!std::isfinite(p)) return Fault(ExamValue::Power, row, ring, "o poder do " + RingName(ring) + " não é um número");
    // A zero power fails here, since it lies below kMinPower.
    if (!(p >= kMinPower && p <= kMaxPower))
        return Fault(ExamValue::Power, row, ring,
                     "o poder do " + RingName(ring) + " (" + Shown(p) + " D) está fora de " + Shown(kMinPower) + " a " +
                         Shown(kMaxPower) + " D");
    return std::nullopt;
}

std::optional<ExamFault> FindExamFault(double centreX, double centreY, const OrviaMeridianGrid m,
                                       const OrviaMeridianCounts counts, const OrviaMeridianGrid d) {
    if (!CentreInCameraImage(centreX, centreY)) {
        // The x coordinate is named whenever it is outside; otherwise the y coordinate is.
        const bool xOutside = !(centreX >= 0 && centreX <= kCameraWidth);
        return Fault(xOutside ? ExamValue::CentreX : ExamValue::CentreY, -1, -1,
                     "o centro (" + Shown(centreX) + ", " + Shown(centreY) + ") está fora da " + kImage);
    }
    for (int k = 0; k < kMeridians; ++k) {
        const int32_t count = counts[k];
        // The count must index a ring of the row, 0..kRings-1, before any radius is read through
        // it.
        if (count < 0 || count >= kRings)
            return Fault(ExamValue::Count, k, -1,
                         "o número de anéis (" + std::to_string(count) + ") está fora de 0 a " +
                             std::to_string(kRings - 1));
        // The loop is inclusive, so a count of 0 still checks column 0.
        for (int j = 0; j <= count; ++j)
            if (auto fault = FindRingFault(centreX, centreY, k, j, m[k], d[k])) return fault;
    }
    return std::nullopt;
}

std::optional<ExamFault> FindExamFault(const ExamData &exam) {
    return FindExamFault(exam.centre.x, exam.centre.y, exam.m.rows, exam.counts.values, exam.d.rows);
}

void CheckExamArrays(double centreX, double centreY, const OrviaMeridianGrid m, const OrviaMeridianCounts counts,
                     const OrviaMeridianGrid d) {
    const std::optional<ExamFault> fault = FindExamFault(centreX, centreY, m, counts, d);
    if (!fault) return;
    // The problem names the ring.
    const std::string where = fault->meridianRow >= 0 ? " (meridiano " + std::to_string(fault->meridianRow + 1) + ")" : "";
    throw InvalidExamError("Exame inválido: " + fault->problem + where);
}

}  // namespace orvia

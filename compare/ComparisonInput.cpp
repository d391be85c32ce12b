/*
 * Copies the arrays and text streams passed across the library boundary into a ComparisonInput of
 * owned Qt and standard values. It also builds the text lines the comparison pages print, such as
 * keratometry readings and device names. The header accessors return empty strings for any exam or
 * line out of range.
 */
#include "ComparisonInput.h"

#include "NumberFormat.h"
#include "PluginSupport.h"
#include "TextList.h"

#include <cmath>

namespace orvia::compare {

namespace {

QString Number(double value) { return QString::fromStdString(FormatFloat("0.00", value)); }

// Power, the `before` text, the radius in parentheses, the `after` text, then " @ " and the axis
// with a degree sign, e.g. an axis of 90 ends the line with " @ 90º".
QString AxisLine(double power, double radius, int axis, const QString &before, const QString &after) {
    return Number(power) + before + QStringLiteral("(") + Number(radius) + QStringLiteral(")") + after +
           QStringLiteral(" @ ") + QString::number(axis) + QStringLiteral("º");
}

}  // namespace

QString ComparisonInput::header(int exam, int line) const {
    // An exam index out of range, or a line past the end of that header, gives an empty string.
    if (exam < 0 || exam >= static_cast<int>(headers.size())) return {};
    const QStringList &lines = headers[static_cast<std::size_t>(exam)];
    return line < lines.size() ? lines.at(line) : QString();
}

QString ComparisonInput::dateTime(int exam) const { return header(exam, 4) + QStringLiteral("-") + header(exam, 5); }

// E.g. with needed 2 and most 4, a count of 1 is too few, 5 is too many, and 2 to 4 give an empty
// string.
QString CountProblem(int count, int needed, int most) {
    if (count < needed) return kTooFewExamsMessage;
    if (count > most) return kTooManyExamsMessage;
    return {};
}

ComparisonInput CopyComparisonInput(OrviaStream *const *headers, const OrviaMeridianGrid *mGrids,
                                    const OrviaMeridianCounts *counts, const OrviaMeridianGrid *dGrids,
                                    const OrviaPupilBox *pupils, int32_t count, OrviaStream *choice,
                                    const OrviaDeviceParams *params) {
    ComparisonInput input;
    // A count of zero or less leaves every list empty; otherwise each non-null array must hold
    // `count` entries.
    for (int32_t i = 0; i < count; ++i) {
        // Value-initialized, so a null array leaves that exam's grids and counts at zero.
        ExamGrids exam{};
        // Copies kMeridians times kRings values as one block starting at the first element, which
        // relies on the rows being contiguous.
        if (mGrids) std::copy(&mGrids[i][0][0], &mGrids[i][0][0] + kMeridians * kRings, &exam.m.rows[0][0]);
        if (dGrids) std::copy(&dGrids[i][0][0], &dGrids[i][0][0] + kMeridians * kRings, &exam.d.rows[0][0]);
        if (counts) std::copy(counts[i], counts[i] + kMeridians, exam.counts.values);
        input.exams.push_back(exam);
        PupilBox pupil{};
        if (pupils) std::copy(pupils[i], pupils[i] + 4, pupil.values);
        input.pupils.push_back(pupil);
        QStringList header;
        // A null stream still pushes an empty header, so `headers`, `exams` and `pupils` keep one
        // entry per exam at the same index.
        if (headers && headers[i])
            for (const std::string &line : ReadLines(headers[i])) header.append(QString::fromStdString(line));
        input.headers.push_back(header);
    }
    if (choice)
        for (const std::string &line : ReadLines(choice)) input.choice.append(QString::fromStdString(line));
    // Truncated toward zero, e.g. 2.9 gives model 2; without params both the model and mmPerPixel
    // are zero.
    input.model = params ? static_cast<int>(std::trunc(params->model)) : 0;
    input.mmPerPixel = params ? params->correctionFactor : 0.0;
    input.programDirectory = QString::fromStdString(maps::ProgramDirectory());
    return input;
}

// Each known model's name ends with a space; any other number gives an empty string.
QString DeviceModelName(int model) {
    switch (model) {
    case 0: return QStringLiteral("ELMIR ");
    case 1: return QStringLiteral("ORVIA ");
    case 2: return QStringLiteral("VIRTA ");
    case 3: return QStringLiteral("SANDOR ");
    default: return {};
    }
}

QString SteepLine(const maps::KeratometryReading &k, const QString &beforeRadius, const QString &afterRadius) {
    return AxisLine(k.steepPower, k.steepRadius, k.steepAxis, beforeRadius, afterRadius);
}

QString FlatLine(const maps::KeratometryReading &k, const QString &beforeRadius, const QString &afterRadius) {
    return AxisLine(k.flatPower, k.flatRadius, k.flatAxis, beforeRadius, afterRadius);
}

QString DifferenceLine(const maps::KeratometryReading &k, bool withRadius) {
    // Without the radius only the power difference is printed; with it the radius difference
    // follows in parentheses.
    if (!withRadius) return Number(k.powerDifference);
    return Number(k.powerDifference) + QStringLiteral(" (") + Number(k.radiusDifference) + QStringLiteral(")");
}

}  // namespace orvia::compare

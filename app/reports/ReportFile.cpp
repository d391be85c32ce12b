/*
 * Builds a report file's path and converts between the five finished box texts and the file's line
 * format. ReportFileText writes each box's lines followed by "@" and ends with "*";
 * ParseReportFile reads them back box by box and joins each box's lines with blanks.
 */
#include "ReportFile.h"

#include <QRegularExpression>
#include <QStringList>

#include <filesystem>

namespace orvia::reports {

std::string ReportDirectory(const std::string &reportsRoot, int patient) {
    return (std::filesystem::path(reportsRoot) / std::to_string(patient)).string();
}

std::string ReportFilePath(const std::string &reportsRoot, int patient, int report) {
    return (std::filesystem::path(ReportDirectory(reportsRoot, patient)) / (std::to_string(report) + "l.txt")).string();
}

// Line ends are normalised first, so a CR LF or a paragraph separator inside a box becomes a
// separate file line.
QString ReportFileText(const BoxTexts &finished) {
    QStringList lines;
    for (int box = 0; box < kBoxCount; ++box) {
        QString text = finished[static_cast<std::size_t>(box)];
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        lines += text.split(QLatin1Char('\n'));
        // The last box gets no "@"; the "*" appended below ends it instead.
        if (box + 1 < kBoxCount) lines += QStringLiteral("@");
    }
    lines += QStringLiteral("*");
    return lines.join(QStringLiteral("\r\n"));
}

BoxTexts ParseReportFile(const QString &content) {
    BoxTexts boxes;
    int box = 0;
    // Splits on CR LF, LF or CR, so files with any of these line ends parse.
    for (const QString &line : content.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // Lines after the "*" that closes the last box are ignored.
        if (box >= kBoxCount) break;
        // "*" closes only the comments box; in any other box it is kept as text.
        if (line == QStringLiteral("@") || (box == kCM && line == QStringLiteral("*"))) {
            ++box;
            continue;
        }
        // Every line, the first included, gets a leading blank, so the lines "a" and "b" give " a
        // b".
        boxes[static_cast<std::size_t>(box)] += QLatin1Char(' ') + line;
    }
    return boxes;
}

}  // namespace orvia::reports

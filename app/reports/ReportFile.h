// The report file "<code>l.txt" in the patient's directory of the reports directory: the
// finished texts of the five boxes, each followed by a line "@" (the last by "*").
#pragma once

#include <QString>

#include <array>
#include <string>

namespace orvia::reports {

// The boxes in the order of the file.
enum Box { kCE = 0, kOD, kOS, kCO, kCM, kBoxCount };
using BoxTexts = std::array<QString, kBoxCount>;

// LAUDOS/<patient>
std::string ReportDirectory(const std::string &reportsRoot, int patient);
// LAUDOS/<patient>/<report>l.txt
std::string ReportFilePath(const std::string &reportsRoot, int patient, int report);

// The file's content: each box's lines (line breaks kept), then "@", and "*" after the last
// box with no line end after it; lines end with CR LF.
QString ReportFileText(const BoxTexts &finished);

// The boxes of a stored file: the lines up to each "@" (the last group up to "*"), each box
// the concatenation of its lines with a blank before each one, so line breaks are not kept.
BoxTexts ParseReportFile(const QString &content);

}  // namespace orvia::reports

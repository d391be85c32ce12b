/*
 * Builds the paths of an exam's m, d and a files, writes them as text and reads them back into an
 * ExamData, then checks the values read. Writers build every line first and hand the whole text to
 * WriteFileAtomically, so a file is replaced at once or not at all. Readers load the whole text,
 * split it into lines and convert token by token with the object's decimal separator. Conversion
 * failures pass through RaiseAt, which adds file and line; range faults found after reading pass
 * through CheckExamFiles, which maps each fault to the file and line that held it.
 */
#include "ExamFiles.h"

#include "Errors.h"
#include "ExamCheck.h"
#include "FileText.h"
#include "TextList.h"

#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

namespace orvia {

namespace {

std::string Join(const std::string &directory, const std::string &name) {
    return (std::filesystem::path(directory) / name).string();
}

// Adds the file and the line to a conversion failure.
[[noreturn]] void RaiseAt(const ConversionError &error, const std::string &path, std::size_t lineIndex) {
    // lineIndex counts from 0 and the message shows it from 1, so the first line of a file reads
    // as "linha 1".
    throw ConversionError(std::string(error.what()) + " (" + path + ", linha " + std::to_string(lineIndex + 1) + ")");
}

// The values of a grid line are separated by single blanks. The character after a blank
// always belongs to the next value, so a line starting with a blank or holding two blanks
// in a row gives a value with a leading blank (ignored when it is converted). A last value
// without a blank after it counts too, whatever its length.
std::vector<std::string_view> GridTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    // Starting at 1 keeps a leading character, even a blank, in the first value; after a blank, i
    // skips two places because the next character always joins the next value. For "12.34 05.60 "
    // the blanks at 5 and 11 give "12.34" and "05.60", and start ends at 12, the line's size.
    std::size_t i = 1;
    while (i < line.size()) {
        if (line[i] == ' ') {
            tokens.push_back(line.substr(start, i - start));
            start = i + 1;
            i += 2;
        } else {
            ++i;
        }
    }
    // A tail made only of blanks adds no value, so the blank that ends every line FormatGridLine
    // writes gives no empty last token.
    if (start < line.size() && line.substr(start).find_first_not_of(' ') != std::string_view::npos)
        tokens.push_back(line.substr(start));
    return tokens;
}

}  // namespace

ExamPaths PatientExamPaths(const std::string &examsRoot, int64_t patientCode, int64_t examCode) {
    const std::string directory = PatientDirectory(examsRoot, patientCode);
    const std::string code = std::to_string(examCode);
    return {Join(directory, code + "m.txt"), Join(directory, code + "d.txt"), Join(directory, code + "a.txt")};
}

ExamPaths ExampleExamPaths(const std::string &examplesDir, const std::string &name) {
    return {Join(examplesDir, name + "m.txt"), Join(examplesDir, name + "d.txt"), Join(examplesDir, name + "a.txt")};
}

std::string PatientDirectory(const std::string &examsRoot, int64_t patientCode) {
    return Join(examsRoot, std::to_string(patientCode));
}

ExamFiles::ExamFiles(std::string examsRoot, char systemSeparator)
    : examsRoot_(std::move(examsRoot)), separator_(systemSeparator) {}

// The last value is followed by a blank too, so each line ends with a blank that GridTokens drops
// on reading.
std::string FormatGridLine(const double (&row)[kRings]) {
    std::string line;
    for (double value : row) {
        line += FormatFloat("00.00", value);
        line += ' ';
    }
    return line;
}

namespace {

// `exam` names the exam in the error raised for a value that is not finite.
void WriteGridLines(const std::string &path, const std::string &exam, const MeridianGrid &grid) {
    std::vector<std::string> lines;
    lines.reserve(kMeridians);
    // Every row is checked before it is formatted and the file is written only after all 360 rows,
    // so a value that is not finite raises ConversionError before the file is touched.
    for (int k = 0; k < kMeridians; ++k) {
        for (double value : grid.rows[k])
            if (!std::isfinite(value))
                throw ConversionError("A grade do exame " + exam + " contém um valor inválido (meridiano " +
                                      std::to_string(k + 1) + ")");
        lines.push_back(FormatGridLine(grid.rows[k]));
    }
    WriteFileAtomically(path, JoinLines(lines));
}

}  // namespace

// The error names the file by its path; ExamFiles::WriteGrid names the exam by its code instead.
void WriteGridFile(const std::string &path, const MeridianGrid &grid) { WriteGridLines(path, path, grid); }

void WriteAuxFile(const std::string &path, const MeridianCounts &counts, double centreX, double centreY,
                  const PupilBox &pupil) {
    std::vector<std::string> lines;
    // 2 centre lines, the "@" line, 4 pupil values and 360 counts make 367 lines.
    lines.reserve(367);
    lines.push_back(FormatFloat("0", centreX));
    lines.push_back(FormatFloat("0", centreY));
    lines.push_back("@");
    for (int32_t value : pupil.values) lines.push_back(std::to_string(value));
    for (int32_t count : counts.values) lines.push_back(std::to_string(count));
    WriteFileAtomically(path, JoinLines(lines));
}

// Each file is written on its own: when a later write throws, the files written before it already
// hold the new content.
void WriteExamFiles(const ExamPaths &paths, const ExamData &exam) {
    WriteGridFile(paths.d, exam.d);
    WriteGridFile(paths.m, exam.m);
    WriteAuxFile(paths.a, exam.counts, exam.centre.x, exam.centre.y, exam.pupil);
}

void ExamFiles::WriteGrid(int64_t patientCode, int64_t examCode, char kind, const MeridianGrid &grid) const {
    const ExamPaths paths = PatientExamPaths(examsRoot_, patientCode, examCode);
    WriteGridLines(kind == 'm' ? paths.m : paths.d, std::to_string(examCode), grid);
}

void ExamFiles::WriteDGrid(int64_t patientCode, int64_t examCode, const MeridianGrid &grid) const {
    WriteGrid(patientCode, examCode, 'd', grid);
}

void ExamFiles::WriteMGrid(int64_t patientCode, int64_t examCode, const MeridianGrid &grid) const {
    WriteGrid(patientCode, examCode, 'm', grid);
}

void ExamFiles::WriteAux(int64_t patientCode, int64_t examCode, const MeridianCounts &counts, double centreX,
                         double centreY, const PupilBox &pupil) const {
    WriteAuxFile(PatientExamPaths(examsRoot_, patientCode, examCode).a, counts, centreX, centreY, pupil);
}

void ExamFiles::ReadGrid(const std::string &path, MeridianGrid &grid) const {
    std::string text;
    if (!ReadWholeFile(path, text)) throw FileError("Não foi possível abrir o arquivo " + path);
    ReadGridText(text, path, grid);
}

void ExamFiles::ReadGridText(std::string_view text, const std::string &name, MeridianGrid &grid) const {
    const std::vector<std::string> lines = SplitLines(text);
    // Lines past the 360th are ignored; meridians the text has no line for keep their old values.
    const std::size_t rows = std::min<std::size_t>(lines.size(), kMeridians);
    for (std::size_t k = 0; k < rows; ++k) {
        const std::vector<std::string_view> tokens = GridTokens(lines[k]);
        try {
            for (std::size_t ring = 0; ring < tokens.size(); ++ring) {
                // This throw is inside the try, so the catch adds the file and line to it too; the
                // line's first 17 values are already stored by then.
                if (ring >= kRings)
                    throw ConversionError("a linha tem mais de " + std::to_string(kRings) + " valores");
                grid.rows[k][ring] = ToReal(separator_, tokens[ring]);
            }
        } catch (const ConversionError &error) {
            RaiseAt(error, name, k);
        }
    }
}

void ExamFiles::ReadMGrid(const std::string &path, ExamData &exam) const { ReadGrid(path, exam.m); }

void ExamFiles::ReadDGrid(const std::string &path, ExamData &exam) const { ReadGrid(path, exam.d); }

int ExamFiles::ReadAux(const std::string &path, ExamData &exam) const {
    std::string text;
    if (!ReadWholeFile(path, text)) throw FileError("Não foi possível abrir o arquivo " + path);
    return ReadAuxText(text, path, exam);
}

int ExamFiles::ReadAuxText(std::string_view text, const std::string &name, ExamData &exam) const {
    // Only the pupil box is reset, so an old-form file, which has no pupil lines, leaves zeros
    // rather than an earlier exam's pupil; centre and counts are not reset.
    exam.pupil = PupilBox{};
    const std::vector<std::string> lines = SplitLines(text);
    std::size_t at = 0;
    // Lines past the end of the file are missing: their values are left as they were.
    const auto next = [&]() -> const std::string * { return at < lines.size() ? &lines[at++] : nullptr; };
    // Line 3 is "@" in the current form, which has the pupil box before the counts; in the
    // old form it is already the count of the first meridian.
    const bool current = lines.size() > 2 && lines[2] == "@";
    try {
        if (const std::string *line = next()) exam.centre.x = ToReal(separator_, *line);
        if (const std::string *line = next()) exam.centre.y = ToReal(separator_, *line);
        if (current) {
            ++at;
            for (int32_t &value : exam.pupil.values)
                if (const std::string *line = next()) value = ToInteger(*line);
        }
        for (int32_t &count : exam.counts.values)
            if (const std::string *line = next()) count = ToInteger(*line);
    } catch (const ConversionError &error) {
        // next() has already moved past the line being converted, so at - 1 is the index of the
        // line that failed.
        RaiseAt(error, name, at - 1);
    }
    return current ? 8 : 3;
}

bool ExamFiles::ReadExam(const std::string &mPath, const std::string &dPath, const std::string &aPath,
                         ExamData &exam) const {
    std::error_code error;
    // All three are tested before any is read, so a missing file leaves exam untouched; an error
    // in the test counts as missing.
    for (const std::string *path : {&mPath, &dPath, &aPath})
        if (!std::filesystem::is_regular_file(*path, error)) return false;
    ReadMGrid(mPath, exam);
    ReadDGrid(dPath, exam);
    const int countsLine = ReadAux(aPath, exam);
    CheckExamFiles({mPath, dPath, aPath}, exam, countsLine);
    return true;
}

void ExamFiles::ReadCheckedExam(const ExamPaths &paths, ExamData &exam) const {
    const int countsLine = ReadAux(paths.a, exam);
    ReadMGrid(paths.m, exam);
    ReadDGrid(paths.d, exam);
    CheckExamFiles(paths, exam, countsLine);
}

void CheckExamFiles(const ExamPaths &paths, const ExamData &exam, int countsLine) {
    const std::optional<ExamFault> fault = FindExamFault(exam);
    if (!fault) return;
    const std::string *file = &paths.a;
    int line = 0;
    switch (fault->value) {
    case ExamValue::CentreX: line = 1; break;
    case ExamValue::CentreY: line = 2; break;
    case ExamValue::Count: line = countsLine + fault->meridianRow; break;
    case ExamValue::Radius: file = &paths.m; line = fault->meridianRow + 1; break;
    case ExamValue::Power: file = &paths.d; line = fault->meridianRow + 1; break;
    }
    std::string where = " (arquivo " + *file + ", linha " + std::to_string(line);
    // The meridian is named only when the fault's row is 0 or more.
    if (fault->meridianRow >= 0) where += ", meridiano " + std::to_string(fault->meridianRow + 1);
    throw InvalidExamError("Exame inválido: " + fault->problem + where + ")");
}

}  // namespace orvia

// The three text files of one exam: "m.txt" and "d.txt" (the m and d grids, one meridian a
// line, 17 values each) and "a.txt" (centre, pupil box and ring counts).
//
// Writers format with '.' as decimal separator. Readers accept '.' or ',' whatever the
// system's separator, fill the caller's ExamData in place and leave values for which the file
// has no line or token as they were. A value that does not convert raises ConversionError
// naming the file and the line; the values read before it stay. ReadExam and
// ReadCheckedExam then check the exam's values (ExamCheck.h): a value out of its range
// raises InvalidExamError naming the file, the line and the meridian.
#pragma once

#include "ExamTypes.h"
#include "NumberFormat.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvia {

// Full paths of the m, d and a files of one exam.
struct ExamPaths {
    std::string m;
    std::string d;
    std::string a;
};

// EXAMES/<patient>/<exam>m.txt and so on; codes in decimal without leading zeros.
ExamPaths PatientExamPaths(const std::string &examsRoot, int64_t patientCode, int64_t examCode);
// EXEMPLOS/<name>m.txt and so on.
ExamPaths ExampleExamPaths(const std::string &examplesDir, const std::string &name);
// EXAMES/<patient>
std::string PatientDirectory(const std::string &examsRoot, int64_t patientCode);

class ExamFiles {
public:
    // `examsRoot` is the EXAMES directory the writers use. Readers convert with the system's
    // decimal separator unless another is given (tests, other regional settings).
    explicit ExamFiles(std::string examsRoot, char systemSeparator = SystemDecimalSeparator());

    // Each creates or overwrites its file in the patient's directory, which must exist.
    // Throws FileError when the file cannot be written; an existing file is then untouched.
    void WriteDGrid(int64_t patientCode, int64_t examCode, const MeridianGrid &grid) const;
    void WriteMGrid(int64_t patientCode, int64_t examCode, const MeridianGrid &grid) const;
    void WriteAux(int64_t patientCode, int64_t examCode, const MeridianCounts &counts, double centreX,
                  double centreY, const PupilBox &pupil) const;

    // Each reads one file into `exam`, without checking the exam. Throws FileError when the
    // file cannot be opened. ReadAux returns the line (from 1) of the first meridian's count.
    void ReadMGrid(const std::string &path, ExamData &exam) const;
    void ReadDGrid(const std::string &path, ExamData &exam) const;
    int ReadAux(const std::string &path, ExamData &exam) const;

    // The same from a file's text; `name` stands for the file in the errors.
    void ReadGridText(std::string_view text, const std::string &name, MeridianGrid &grid) const;
    int ReadAuxText(std::string_view text, const std::string &name, ExamData &exam) const;

    // False, with nothing read, unless all three files exist; else reads m, d, a and checks
    // the exam.
    bool ReadExam(const std::string &mPath, const std::string &dPath, const std::string &aPath,
                  ExamData &exam) const;
    bool ReadExam(const ExamPaths &paths, ExamData &exam) const { return ReadExam(paths.m, paths.d, paths.a, exam); }

    // Reads a, m, then d (the order of the map openers) and checks the exam.
    void ReadCheckedExam(const ExamPaths &paths, ExamData &exam) const;

    char Separator() const { return separator_; }

private:
    void ReadGrid(const std::string &path, MeridianGrid &grid) const;
    void WriteGrid(int64_t patientCode, int64_t examCode, char kind, const MeridianGrid &grid) const;

    std::string examsRoot_;
    char separator_;
};

// The three files of an exam at any paths (an example's, a batch output): d, m, then a, in
// the formats of the writers above; each file is written whole or left untouched. Throws
// FileError when a file cannot be written, ConversionError for a value that is not finite.
void WriteGridFile(const std::string &path, const MeridianGrid &grid);
void WriteAuxFile(const std::string &path, const MeridianCounts &counts, double centreX, double centreY,
                  const PupilBox &pupil);
void WriteExamFiles(const ExamPaths &paths, const ExamData &exam);

// One line of a grid file: the 17 values, each as "00.00" followed by a blank.
std::string FormatGridLine(const double (&row)[kRings]);

// Checks an exam read from `paths` (ExamCheck.h): throws InvalidExamError for its first bad
// value, naming the file, the line and the meridian. `countsLine` is the line of the a file
// that holds the first meridian's count (ReadAux's result).
void CheckExamFiles(const ExamPaths &paths, const ExamData &exam, int countsLine);

}  // namespace orvia

// The export file of one exam: the patient's identification, the exam's three files and the
// device's calibration files, packed as one list of lines, each line scrambled byte by byte
// and ended by CR LF. Files are written only by the program; ReadExportFile serves tools
// and tests.
#pragma once

#include "ExamFiles.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvia {

// Every byte of a line is exclusive-ored with this value. The texts hold tab, printable ASCII
// and, for accented letters, bytes from 0x80 up (UTF-8 sequences, or Latin-1 in files from
// older installations), so any byte but CR, LF and the other control characters may occur.
// A value below 0x20 only changes the low five bits, so the bytes it sends to NUL (the value
// itself), LF (0x0A ^ value) and CR (0x0D ^ value) are control characters too; 0x1F makes all
// three of them control characters that never occur (US, NAK, DC2), so a scrambled line never
// holds a line end or a NUL. Nor does it send any byte that occurs to 0x1A, which older
// readers take for the end of a text file.
inline constexpr uint8_t kExportScrambleByte = 0x1F;

// The longest line an export file holds, in bytes.
inline constexpr std::size_t kExportLineLimit = 255;

// The lines of the export, before scrambling: the seven header lines, then "#" and the lines
// of the d, m and a files in that order, then "#" and the lines of "1.txt" to "4.txt" and of
// "Coef.txt" in `calibrationDir`. Each file's lines are taken as they are (CR LF, LF or CR
// ends). Throws FileError naming the first file that cannot be read.
std::vector<std::string> BuildExportLines(const std::array<std::string, 7> &header, const ExamPaths &paths,
                                          const std::string &calibrationDir);

// The line cut to kExportLineLimit bytes (never inside a UTF-8 sequence), each byte
// exclusive-ored with kExportScrambleByte.
std::string ScrambleLine(std::string_view line);
// Undoes ScrambleLine.
std::string UnscrambleLine(std::string_view line);

// Writes the lines scrambled, each ended by CR LF, as a whole file or not at all. Throws
// FileError when the file cannot be written.
void WriteExportFile(const std::string &path, const std::vector<std::string> &lines);
// The unscrambled lines of an export file. Throws FileError when it cannot be read.
std::vector<std::string> ReadExportFile(const std::string &path);

// The file an export chosen as `chosen` goes to: ".exp" is appended whatever the name ends
// with, so "exame.exp" gives "exame.exp.exp".
std::string ExportFileName(const std::string &chosen);

}  // namespace orvia

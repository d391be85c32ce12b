/*
 * Builds an export as lines: the 7 header lines, then the exam's d, m and a files, then five
 * calibration files, with each file preceded by a "#" line. Writing cuts each line to
 * kExportLineLimit without splitting a UTF-8 character and XORs every byte with
 * kExportScrambleByte. Reading splits the lines and applies the same XOR to restore them.
 */
#include "ExamExport.h"

#include "Errors.h"
#include "FileText.h"
#include "TextList.h"

#include <filesystem>

namespace orvia {

namespace {

constexpr std::string_view kBlockSeparator = "#";

void AppendFileLines(const std::string &path, std::vector<std::string> &lines) {
    std::string text;
    // One unreadable file throws FileError and stops the whole export.
    if (!ReadWholeFile(path, text)) throw FileError("Não foi possível abrir o arquivo " + path);
    for (std::string &line : SplitLines(text)) lines.push_back(std::move(line));
}

// UTF-8 continuation bytes have 10 as their top two bits.
bool ContinuesSequence(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Where a line longer than the limit is cut: at the limit, or before a UTF-8 sequence that
// would otherwise lose its last bytes.
std::size_t CutPosition(std::string_view line) {
    if (line.size() <= kExportLineLimit) return line.size();
    // A byte at the limit that starts a new character means the cut falls between characters.
    if (!ContinuesSequence(static_cast<unsigned char>(line[kExportLineLimit]))) return kExportLineLimit;
    // Walk back to the lead byte. If it is at limit-1 and starts a 3-byte sequence, then 3 > 1, so
    // the cut moves to limit-1 and the partial character is dropped.
    for (std::size_t back = 1; back <= 3; ++back) {
        const auto byte = static_cast<unsigned char>(line[kExportLineLimit - back]);
        if (ContinuesSequence(byte)) continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? kExportLineLimit - back : kExportLineLimit;
    }
    // More than three continuation bytes is not valid UTF-8, so the line is cut at the limit.
    return kExportLineLimit;
}

std::string Xored(std::string_view line) {
    std::string result(line);
    // XOR with the same byte is its own inverse, so one function both scrambles and unscrambles.
    for (char &c : result) c = static_cast<char>(static_cast<unsigned char>(c) ^ kExportScrambleByte);
    return result;
}

}  // namespace

std::vector<std::string> BuildExportLines(const std::array<std::string, 7> &header, const ExamPaths &paths,
                                          const std::string &calibrationDir) {
    std::vector<std::string> lines(header.begin(), header.end());
    for (const std::string *path : {&paths.d, &paths.m, &paths.a}) {
        lines.emplace_back(kBlockSeparator);
        AppendFileLines(*path, lines);
    }
    for (const char *name : {"1.txt", "2.txt", "3.txt", "4.txt", "Coef.txt"}) {
        lines.emplace_back(kBlockSeparator);
        AppendFileLines((std::filesystem::path(calibrationDir) / name).string(), lines);
    }
    return lines;
}

std::string ScrambleLine(std::string_view line) { return Xored(line.substr(0, CutPosition(line))); }

// Lines are not truncated when read, only XORed back.
std::string UnscrambleLine(std::string_view line) { return Xored(line); }

void WriteExportFile(const std::string &path, const std::vector<std::string> &lines) {
    std::vector<std::string> scrambled;
    scrambled.reserve(lines.size());
    for (const std::string &line : lines) scrambled.push_back(ScrambleLine(line));
    WriteFileAtomically(path, JoinLines(scrambled));
}

std::vector<std::string> ReadExportFile(const std::string &path) {
    std::string text;
    if (!ReadWholeFile(path, text)) throw FileError("Não foi possível abrir o arquivo " + path);
    std::vector<std::string> lines = SplitLines(text);
    for (std::string &line : lines) line = UnscrambleLine(line);
    return lines;
}

// ".exp" is appended even when the chosen name already ends with it.
std::string ExportFileName(const std::string &chosen) { return chosen + ".exp"; }

}  // namespace orvia

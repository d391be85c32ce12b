// The files an exam export reads, written into a test directory: one exam of patient 1 and
// the calibration directory with its four sphere files and "Coef.txt".
#pragma once

#include "ExamFiles.h"
#include "TempDir.h"
#include "TextList.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace orvia::testing {

struct ExportSources {
    std::array<std::string, 7> header;
    ExamPaths paths;
    std::string calibrationDir;
    // Lines each file holds: d, m, a, then "1.txt" to "4.txt" and "Coef.txt".
    std::array<std::vector<std::string>, 8> blocks;
    // The eight files in the same order.
    std::array<std::string, 8> files;
};

inline ExportSources WriteExportSources(const TempDir &dir) {
    ExportSources sources;
    sources.header = {"José da Conceição Araújo", "17", "12.345.678-9", "Olho Direito",
                      "05/03/2024", "14:07:09", "Dra. Lúcia Pereira"};

    std::filesystem::create_directories(dir.path() / "EXAMES" / "1");
    sources.paths = PatientExamPaths(dir / "EXAMES", 1, 5);
    ExamData exam;
    exam.centre = {320.4, 240.6};
    exam.pupil = PupilBox{{280, 200, 360, 281}};
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[k] = k % 17;
        for (int j = 0; j < kRings; ++j) {
            exam.m[k][j] = 11.0 * j + k / 100.0;
            exam.d[k][j] = 40.0 + j - k / 100.0;
        }
    }
    WriteExamFiles(sources.paths, exam);

    for (const MeridianGrid *grid : {&exam.d, &exam.m}) {
        std::vector<std::string> lines;
        for (const auto &row : grid->rows) lines.push_back(FormatGridLine(row));
        sources.blocks[grid == &exam.d ? 0 : 1] = lines;
    }
    std::vector<std::string> aux = {"320", "241", "@", "280", "200", "360", "281"};
    for (int k = 0; k < kMeridians; ++k) aux.push_back(std::to_string(k % 17));
    sources.blocks[2] = aux;

    // Sphere files as the ring-processing library writes them, with the line ends varied
    // (CR LF, LF only, none after the last line); "Coef.txt" as the calibration writes it.
    sources.calibrationDir = dir / "Calibração";
    const std::array<std::string, 4> references = {"7.73", "8.05", "8.34", "8.91"};
    for (int n = 1; n <= 4; ++n) {
        std::vector<std::string> lines = {references[n - 1]};
        for (int i = 1; i <= 16; ++i) lines.push_back(std::to_string(n) + "." + std::to_string(10 + i));
        std::string text;
        for (const std::string &line : lines) text += line + (n == 2 ? "\n" : "\r\n");
        if (n == 3) text.resize(text.size() - 2);
        dir.Write("Calibração/" + std::to_string(n) + ".txt", text);
        sources.blocks[2 + n] = lines;
    }
    std::vector<std::string> coef;
    for (int k = 1; k <= 16; ++k) {
        coef.push_back(k <= 10 ? std::to_string(k) + ".25" : "0");
        coef.push_back(k <= 10 ? "-1.5E-5" : "0");
    }
    dir.Write("Calibração/Coef.txt", JoinLines(coef));
    sources.blocks[7] = coef;

    sources.files = {sources.paths.d, sources.paths.m, sources.paths.a};
    for (int n = 1; n <= 4; ++n) sources.files[2 + n] = sources.calibrationDir + "/" + std::to_string(n) + ".txt";
    sources.files[7] = sources.calibrationDir + "/Coef.txt";
    return sources;
}

// The lines an export of `sources` holds once unscrambled.
inline std::vector<std::string> ExpectedExportLines(const ExportSources &sources) {
    std::vector<std::string> lines(sources.header.begin(), sources.header.end());
    for (const std::vector<std::string> &block : sources.blocks) {
        lines.push_back("#");
        lines.insert(lines.end(), block.begin(), block.end());
    }
    return lines;
}

}  // namespace orvia::testing

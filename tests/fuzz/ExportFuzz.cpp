// The export file reader (ReadExportFile, UnscrambleLine) on any file, and the writer on
// what it read: no crash, no undefined behaviour; a line scrambles and unscrambles back to
// itself cut at 255 bytes (never inside a UTF-8 sequence), and a file read, written and read
// again gives the same lines.
#include "ExamExport.h"
#include "FuzzSupport.h"
#include "TextList.h"

#include <unistd.h>

#include <fstream>

using namespace orvia;

namespace {

std::string Temporary(const char *suffix) {
    return (std::filesystem::temp_directory_path() / ("orvia-fuzz-" + std::to_string(getpid()) + suffix)).string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::WriteSeedsIfAsked([](const auto &seed) {
        // An export as the program writes it: header, the exam's three files, calibration.
        for (const fuzz::ExampleTexts &example : fuzz::SeedExamples()) {
            std::vector<std::string> lines = {"Paciente de Exemplo", "12", "345", "Olho Direito", "01/02/2024",
                                              "10:11:12", "Dr. Corvisa"};
            for (const std::string *file : {&example.d, &example.m, &example.a}) {
                lines.emplace_back("#");
                for (std::string &line : SplitLines(*file)) lines.push_back(std::move(line));
            }
            for (int i = 0; i < 5; ++i) lines.insert(lines.end(), {"#", "7.80", "43.27"});
            std::string file;
            for (const std::string &line : lines) file += ScrambleLine(line) + "\r\n";
            seed(file);
            break;  // one is enough: the lines repeat
        }
        seed(ScrambleLine("Joa\xC3\xA3o da Silva") + "\r\n" + ScrambleLine(std::string(300, 'x')) + "\r\n");
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    // One line: scrambled and unscrambled it comes back cut at the limit, whole characters.
    const std::string_view line = input.substr(0, std::min(input.find_first_of("\r\n"), input.size()));
    const std::string back = UnscrambleLine(ScrambleLine(line));
    if (back.size() > kExportLineLimit || line.substr(0, back.size()) != back)
        fuzz::Finding("a line does not scramble back to its beginning");
    if (line.size() <= kExportLineLimit && back != line) fuzz::Finding("a short line does not scramble back whole");
    // A cut falls at the limit, or up to 3 bytes before it, where a UTF-8 sequence begins.
    if (back.size() < line.size() &&
        (back.size() + 3 < kExportLineLimit ||
         (back.size() < kExportLineLimit && static_cast<unsigned char>(line[back.size()]) < 0xC0)))
        fuzz::Finding("a line was cut short");

    // A whole file.
    static const std::string path = Temporary(".exp");
    static const std::string copy = Temporary("-copia.exp");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    const std::vector<std::string> lines = ReadExportFile(path);
    WriteExportFile(copy, lines);
    const std::vector<std::string> again = ReadExportFile(copy);
    if (again.size() != lines.size()) fuzz::Finding("a written export has another number of lines");
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (again[i] != UnscrambleLine(ScrambleLine(lines[i]))) fuzz::Finding("a written export reads back otherwise");
    return 0;
}

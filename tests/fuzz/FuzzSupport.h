// What the libFuzzer targets share: the seeds each target writes of itself, from the example
// exams, when run with ORVIA_FUZZ_SEEDS=DIR (and ORVIA_FUZZ_EXAMPLES=the EXEMPLOS directory),
// and small helpers to cut an input into parts.
#pragma once

#include "ExamFiles.h"
#include "FileText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvia::fuzz {

// The names of the example exams a seed corpus takes, when they exist: one of each kind.
inline const std::vector<std::string> kSeedExamples = {"Normal01", "Regular03", "Irregular02", "Central04", "Periférico01"};

// The texts of the m, d and a files of the seed examples found in ORVIA_FUZZ_EXAMPLES.
struct ExampleTexts {
    std::string m, d, a;
};
inline std::vector<ExampleTexts> SeedExamples() {
    std::vector<ExampleTexts> found;
    const char *directory = std::getenv("ORVIA_FUZZ_EXAMPLES");
    if (!directory) return found;
    for (const std::string &name : kSeedExamples) {
        const ExamPaths paths = ExampleExamPaths(directory, name);
        ExampleTexts texts;
        if (ReadWholeFile(paths.m, texts.m) && ReadWholeFile(paths.d, texts.d) && ReadWholeFile(paths.a, texts.a))
            found.push_back(std::move(texts));
    }
    return found;
}

// When ORVIA_FUZZ_SEEDS names a directory: `write` is called with a function that stores one
// seed there, then the program ends. Called from LLVMFuzzerInitialize.
inline void WriteSeedsIfAsked(const std::function<void(const std::function<void(const std::string &)> &)> &write) {
    const char *directory = std::getenv("ORVIA_FUZZ_SEEDS");
    if (!directory) return;
    std::filesystem::create_directories(directory);
    int n = 0;
    write([&](const std::string &seed) {
        WriteFileAtomically((std::filesystem::path(directory) / ("seed" + std::to_string(++n))).string(), seed);
    });
    std::exit(0);
}

// The input cut at each "\n#\n" into at most `parts` pieces (the last takes the rest).
inline std::vector<std::string_view> SplitParts(std::string_view input, std::size_t parts) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < parts) {
        const std::size_t at = input.find("\n#\n");
        if (at == std::string_view::npos) break;
        pieces.push_back(input.substr(0, at));
        input.remove_prefix(at + 3);
    }
    pieces.push_back(input);
    return pieces;
}

// Stops the run as a finding when a property fails (libFuzzer keeps the input).
[[noreturn]] inline void Finding(const char *what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

// An error text of the readers: the file names are short here, so a longer text quotes too
// much of a value.
inline void CheckShort(const std::exception &error) {
    if (std::strlen(error.what()) > 400) {
        std::fprintf(stderr, "%s\n", error.what());
        Finding("error text longer than 400 bytes");
    }
}

}  // namespace orvia::fuzz

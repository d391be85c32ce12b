/*
 * Prints the decoded lines of an .exp export file to stdout, one line each.
 */
#include "Commands.h"
#include "ExamExport.h"

#include <iostream>

namespace orvia::cli {

int UnscrambleCommand(const std::vector<std::string> &arguments) {
    if (arguments.size() != 1) return Fail("uso: orvia-cli unscramble ARQUIVO.exp");
    std::vector<std::string> lines;
    try {
        lines = ReadExportFile(arguments[0]);
    } catch (const std::exception &error) {
        return Fail(error.what());
    }
    for (const std::string &line : lines) std::cout << line << '\n';
    std::cout.flush();
    // The stream is tested after the flush so that a failed write ends with the bad-input exit.
    return std::cout ? kExitOk : Fail("não foi possível escrever a saída");
}

}  // namespace orvia::cli

// What several subcommands share: "--name value" options, the correction factor, an exam given
// as DIR/NAME, an entry point of a plug-in, and what a plug-in writes on stderr.
#pragma once

#include "IniFile.h"

#include "ExamTypes.h"

#include <QLibrary>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orvia::cli {

using Options = std::map<std::string, std::string>;

// "--name value" pairs into `options`; false when an argument is not such a pair, a name is
// neither in `required` nor in `optional`, or a required name is missing.
bool ParseOptions(const std::vector<std::string> &arguments, const std::vector<std::string> &required,
                  const std::vector<std::string> &optional, Options &options);

// The millimetres per camera pixel of --factor: a real above 0 with "." as decimal point.
bool ParseFactor(const std::string &text, double &factor);

// Reads the a, m and d files of DIR/NAME, in that order, as the program's openers do. Returns
// the reason when a file is missing or does not read, an empty text on success.
std::string ReadExam(const std::string &examPath, ExamData &exam);

// Loads the library at `path` into `library` and resolves `entry`; null, with the reason in
// `error`, when either fails.
// The configuration of the installation orvia-cli belongs to: the ORVIA.INI beside it.
IniFile InstallationConfig();

QFunctionPointer ResolveEntryPoint(QLibrary &library, const std::string &path, const char *entry, std::string &error);

// Sends everything written on stderr (by us, a plug-in or Qt) into a temporary file until
// Finish, so that a failing command can still end with its one line.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Restores stderr and returns the last non-empty line written meanwhile.
    std::string Finish();

private:
    std::FILE *file_ = nullptr;
    int saved_ = -1;
};

}  // namespace orvia::cli

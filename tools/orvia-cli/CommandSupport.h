// What several subcommands share: "--name value" options, the correction factor, an exam given
// as DIR/NAME, an entry point of a plug-in, and what a plug-in writes on stderr.
#pragma once

#include "IniFile.h"

#include "ExamTypes.h"

#include <QLibrary>
#include <QtGlobal>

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

// Reads the a, m and d files of DIR/NAME, in that order, and checks the exam, as the
// program's openers do. Returns the reason when a file is missing or does not read or the
// exam fails the check, an empty text on success.
std::string ReadExam(const std::string &examPath, ExamData &exam);

// Loads the library at `path` into `library` and resolves `entry`; null, with the reason in
// `error`, when either fails.
// The configuration of the installation orvia-cli belongs to: the ORVIA.INI beside it, or
// the user's installation's for the packaged tool.
IniFile InstallationConfig();

QFunctionPointer ResolveEntryPoint(QLibrary &library, const std::string &path, const char *entry, std::string &error);

// Sends everything written on stderr (by us or a plug-in) into a temporary file until Finish,
// and Qt's own messages (warnings of the plug-in's Qt objects) to a list of their own, so
// that a failing command can still end with its one line, and that line holds the error
// text the plug-in's entry point wrote, whole.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Restores stderr and Qt's message output and returns what was written on stderr
    // meanwhile, its non-empty lines joined by blanks (an error text of several lines); when
    // nothing was, Qt's last message.
    std::string Finish();

private:
    std::FILE *file_ = nullptr;
    int saved_ = -1;
    bool finished_ = false;
    QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace orvia::cli

/*
 * Helpers shared by the subcommands: strict "--name value" parsing, the factor check, reading an
 * exam from DIR/NAME, loading a plug-in entry point, and finding ORVIA.INI. StderrCapture points
 * file descriptor 2 at a temporary file with dup/dup2 and routes Qt messages to a global list
 * until Finish puts both back.
 */
#include "CommandSupport.h"

#include "ConfigurationDirectory.h"
#include "ExamFiles.h"
#include "NumberFormat.h"
#include "TextList.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include <unistd.h>

namespace orvia::cli {

// Arguments are read strictly in pairs: {"--eye","1","--out"} fails because "--out" has no value.
// A repeated name keeps its last value.
bool ParseOptions(const std::vector<std::string> &arguments, const std::vector<std::string> &required,
                  const std::vector<std::string> &optional, Options &options) {
    const auto among = [](const std::vector<std::string> &names, const std::string &name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (arguments[i].rfind("--", 0) != 0 || i + 1 >= arguments.size()) return false;
        const std::string name = arguments[i].substr(2);
        if (!among(required, name) && !among(optional, name)) return false;
        options[name] = arguments[i + 1];
    }
    return std::all_of(required.begin(), required.end(), [&](const std::string &name) { return options.count(name) > 0; });
}

// The "> 0" test rejects zero and negative factors that still parse.
bool ParseFactor(const std::string &text, double &factor) { return TryParseReal(text, '.', factor) && factor > 0; }

// The three files are checked in a, m, d order before any is read, so the first missing one is
// named. Any std::exception from opening or reading becomes the returned reason.
std::string ReadExam(const std::string &examPath, ExamData &exam) {
    const std::filesystem::path path(examPath);
    const ExamPaths paths = ExampleExamPaths(path.parent_path().string(), path.filename().string());
    try {
        ExamFiles files(path.parent_path().string());
        for (const std::string *file : {&paths.a, &paths.m, &paths.d})
            if (!std::filesystem::is_regular_file(*file)) return "arquivo não encontrado: " + *file;
        files.ReadCheckedExam(paths, exam);
    } catch (const std::exception &error) {
        return error.what();
    }
    return {};
}

// The error text includes QLibrary's own reason when loading fails. If the entry is missing, the
// library stays loaded.
QFunctionPointer ResolveEntryPoint(QLibrary &library, const std::string &path, const char *entry, std::string &error) {
    library.setFileName(QString::fromStdString(path));
    if (!library.load()) {
        error = "não foi possível carregar " + path + ": " + library.errorString().toStdString();
        return nullptr;
    }
    const QFunctionPointer function = library.resolve(entry);
    if (!function) error = path + " não exporta " + entry;
    return function;
}

namespace {

// Qt's messages while a capture runs.
std::vector<std::string> gQtMessages;

void CollectQtMessage(QtMsgType, const QMessageLogContext &, const QString &message) {
    gQtMessages.push_back(message.toStdString());
}

}  // namespace

// Both streams are flushed before the switch, so earlier output still goes to the real stderr. If
// the temporary file or dup fails, stderr stays as it was and saved_ stays -1; the Qt handler is
// installed anyway.
StderrCapture::StderrCapture() {
    std::cerr.flush();
    std::fflush(stderr);
    gQtMessages.clear();
    previousHandler_ = qInstallMessageHandler(CollectQtMessage);
    file_ = std::tmpfile();
    if (!file_) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
    }
}

StderrCapture::~StderrCapture() {
    Finish();
    if (file_) std::fclose(file_);
}

// Only the first call does any work; later calls and the destructor get an empty text. stderr is
// flushed before being restored so buffered text lands in the file. Example: "erro\n  linha 2\n\n"
// gives "erro linha 2".
std::string StderrCapture::Finish() {
    if (finished_) return {};
    finished_ = true;
    qInstallMessageHandler(previousHandler_);
    std::string text;
    if (saved_ >= 0) {
        std::cerr.flush();
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    }
    std::string joined;
    for (const std::string &line : SplitLines(text)) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += trimmed;
    }
    if (joined.empty() && !gQtMessages.empty()) joined = std::string(TrimBlanks(gQtMessages.back()));
    gQtMessages.clear();
    return joined;
}

IniFile InstallationConfig() {
    const std::filesystem::path directory = RunningConfigurationPlace().directory.toStdString();
    return IniFile((directory / "ORVIA.INI").string());
}

}  // namespace orvia::cli

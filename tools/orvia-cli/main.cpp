// orvia-cli: batch and test access to the exam files and the libraries of an installation.
#include "BackupCommands.h"
#include "Commands.h"
#include "UserInstallation.h"
#include "PacsSendCommand.h"

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace orvia::cli {

// Carriage returns and newlines become spaces so each message is a single stderr line prefixed
// "orvia-cli: ". It always returns kExitBadInput, so callers can return its result directly.
int Fail(const std::string &message) {
    std::string line = message;
    for (char &c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::cerr << "orvia-cli: " << line << std::endl;
    return kExitBadInput;
}

}  // namespace orvia::cli

int main(int argc, char **argv) {
    using Command = std::function<int(const std::vector<std::string> &)>;
    // std::map keeps the names sorted, so the list printed for an unknown command is alphabetical.
    const std::map<std::string, Command> commands = {
        {"backup", orvia::cli::BackupCommand},
        {"capture", orvia::cli::CaptureCommand},
        {"compare", orvia::cli::CompareCommand},
        {"dicom", orvia::cli::DicomOrSendCommand},
        {"difference", orvia::cli::DifferenceCommand},
        {"findings", orvia::cli::FindingsCommand},
        {"lens", orvia::cli::LensCommand},
        {"migrate", orvia::cli::MigrateCommand},
        {"elevation", orvia::cli::ElevationCommand},
        {"process", orvia::cli::ProcessCommand},
        {"read-exam", orvia::cli::ReadExamCommand},
        {"refraction", orvia::cli::RefractionCommand},
        {"report", orvia::cli::ReportCommand},
        {"restore", orvia::cli::RestoreCommand},
        {"simulate", orvia::cli::SimulateCommand},
        {"summary", orvia::cli::SummaryCommand},
        {"unscramble", orvia::cli::UnscrambleCommand},
        {"verify-backup", orvia::cli::VerifyBackupCommand},
    };
    // The packaged tool works on its user's installation, made here when it is the first start.
    QString error;
    // The configuration directory is set up before the command name is checked, so if it cannot be
    // made, even an unknown command fails with that error.
    if (orvia::StartingConfigurationDirectory(error).isEmpty()) return orvia::cli::Fail(error.toStdString());
    if (argc < 2 || !commands.count(argv[1])) {
        std::string names;
        for (const auto &[name, command] : commands) names += (names.empty() ? "" : ", ") + name;
        return orvia::cli::Fail("comando desconhecido; comandos: " + names);
    }
    // Only the arguments after the command name are passed on, and the command's return value
    // becomes the process exit code.
    return commands.at(argv[1])(std::vector<std::string>(argv + 2, argv + argc));
}

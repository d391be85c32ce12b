// The backup subcommands of orvia-cli: the dialog's backup and restore without questions
// (for a nightly job) and the check of a medium against its manifest. Each prints what it
// copied, restored or checked; on failure one line on stderr and exit status 1 (2 for bad
// arguments).
#pragma once

#include <string>
#include <vector>

namespace orvia::cli {

inline constexpr int kExitFailed = 1;

// backup --to DIR: the exams and reports without backup and the database onto DIR.
int BackupCommand(const std::vector<std::string> &arguments);
// restore --from DIR: the medium DIR checked, then its files and database put back.
int RestoreCommand(const std::vector<std::string> &arguments);
// verify-backup DIR: every file of DIR's manifest present, with its size and SHA-256.
int VerifyBackupCommand(const std::vector<std::string> &arguments);

}  // namespace orvia::cli

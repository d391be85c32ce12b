// Copies of the database directory for the backup and the restore. A copy is made in a
// temporary directory beside its target and renamed into place, so the target is always a
// whole copy, old or new, never a half-written one. SQLite files are copied as consistent
// snapshots (VACUUM INTO on a connection of their own), so a copy never catches a file in
// the middle of a write.
#pragma once

#include "Medium.h"

#include <QString>

#include <functional>

namespace orvia::maintenance {

enum class CopyMode {
    Snapshot,  // SQLite files through VACUUM INTO, other files byte for byte
    Exact,     // every file byte for byte (files already verified, tables closed)
};

// Copies every file of `sourceDir` (not its subfolders) into the directory `target`, which
// is replaced as a whole. Returns the size and SHA-256 of each file written, by file name.
// `progress` gets 0..100. Throws backup::BackupError; `target` is then as it was.
backup::Manifest CopyDatabaseDirectory(const QString &sourceDir, const QString &target, CopyMode mode,
                                       const std::function<void(int)> &progress = {});

// Total size in bytes of the files in `directory` (not its subfolders).
qint64 DirectorySize(const QString &directory);

// Puts the directory `staged` in the place of `target` (replacing it when it exists) by
// renaming; `staged` is gone afterwards. Throws backup::BackupError.
void ReplaceDirectory(const QString &staged, const QString &target);

}  // namespace orvia::maintenance

// The backup medium: a destination directory (a mounted removable disk, a network share)
// holding the copied exam, report and database files, the medium's identity ("ORVK" and four
// digits in "zip.dat") and a manifest of every file's size and SHA-256. Shared by the backup
// library, the program's database copy and orvia-cli's verification.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

namespace orvia::backup {

// A failure of a backup or restore step; its text is for the operator.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

inline constexpr const char *kIdentityFileName = "zip.dat";
inline constexpr const char *kManifestFileName = "Manifesto.txt";
// Folders of the medium: the exam root, the reports and the database copy.
inline constexpr const char *kExamsFolder = "EXAMES";
inline constexpr const char *kReportsFolder = "LAUDOS";
inline constexpr const char *kDatabaseFolder = "Banco de Dados";

// A folder of the medium followed by "/", the start of its files' manifest paths.
QString Folder(const char *name);

// "ORVK" followed by `number` (limited to 0..9999) with leading zeros to four digits.
QString MediumIdentity(int number);
// The identity written on the medium, when there is one.
std::optional<QString> ReadIdentity(const QString &medium);
// Writes the identity of `number` (exactly its eight characters) and reads it back; throws
// BackupError when it is not there afterwards.
void WriteIdentity(const QString &medium, int number);

struct ManifestEntry {
    qint64 size = 0;
    QByteArray sha256;  // lower-case hex
    bool operator==(const ManifestEntry &) const = default;
};
// By path relative to the medium, "/" between folders ("EXAMES/3/12a.txt").
using Manifest = std::map<QString, ManifestEntry>;

// The medium's manifest; empty when it has none. Throws BackupError when it is unreadable.
Manifest ReadManifest(const QString &medium);
// Replaces the manifest as a whole (written beside and renamed into place).
void WriteManifest(const QString &medium, const Manifest &manifest);

// The SHA-256 (hex) and size of a file; throws BackupError when it cannot be read.
ManifestEntry DescribeFile(const QString &path);
// Copies `source` to `target` through a temporary file renamed into place, so that `target`
// is either the old file or the whole new one; creates the target's folders. Returns the size
// and SHA-256 of what was written. Throws BackupError (disk full, medium removed).
ManifestEntry CopyFileSafely(const QString &source, const QString &target);

// The first manifest entry (in path order) whose file is missing from `medium` or differs
// in size or content, with the reason; nothing when every file is as listed.
struct BadFile {
    QString path;
    QString reason;
};
std::optional<BadFile> FirstBadFile(const QString &medium, const Manifest &manifest);
// Calls `visit` for each entry as it is checked (for progress).
std::optional<BadFile> FirstBadFile(const QString &medium, const Manifest &manifest,
                                    const std::function<void(const QString &)> &visit);

// A listed path ("12\\34a.txt" or "12/34a.txt") as a relative path with "/"; throws
// BackupError for an absolute path or one that climbs out with "..".
QString SafeRelativePath(const QString &listed);

}  // namespace orvia::backup

/*
 * Copies a directory's files into a staged directory beside the target, then swaps that directory
 * into place. CopyDatabaseDirectory lists the files. In Snapshot mode it sends SQLite files to
 * Snapshot; every other file goes to backup::CopyFileSafely. It records each written file in the
 * manifest and hands the staged directory to ReplaceDirectory. Any throw on the way deletes the
 * staged directory, so the target keeps its old contents. Connection names and staging suffixes
 * come from Unique.
 */
#include "DatabaseCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>
#include <fcntl.h>

namespace orvia::maintenance {

namespace {

using backup::BackupError;

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

// Twelve characters of a fresh UUID, used as a suffix for connection names and for sibling
// directory names.
QString Unique() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

// Compares the first 16 bytes with SQLite's file header. An unreadable file, or one shorter than
// 16 bytes, counts as not SQLite and is copied byte for byte.
bool IsSqliteFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A consistent copy of the SQLite file `source` at `target` (which must not exist), read
// through a read-only connection of its own.
void Snapshot(const QString &source, const QString &target) {
    const QString name = QStringLiteral("orvia-snapshot-") + Unique();
    // The error is kept rather than thrown at once, so the connection is closed and removed below
    // before the exception leaves.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        // Read-only, so the snapshot cannot change the source. A writer holding a lock is waited
        // for up to 10 seconds before the open or the VACUUM fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery vacuum(db);
            vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
            vacuum.addBindValue(target);
            if (!vacuum.exec()) failure = vacuum.lastError().text();
        }
        db.close();
    }
    // Runs after the block, so no QSqlDatabase handle to the connection is still alive when it is
    // removed.
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw BackupError(QStringLiteral("Não foi possível copiar %1: %2").arg(Native(source), failure));
}

}  // namespace

qint64 DirectorySize(const QString &directory) {
    qint64 total = 0;
    // Hidden files count too, but subfolders and their contents do not.
    for (const QFileInfo &file : QDir(directory).entryInfoList(QDir::Files | QDir::Hidden)) total += file.size();
    return total;
}

void ReplaceDirectory(const QString &staged, const QString &target) {
    // There is no old directory to keep, so a single rename puts the staged one in place.
    if (!QFileInfo::exists(target)) {
        if (!QDir().rename(staged, target))
            throw BackupError(QStringLiteral("Não foi possível criar %1.").arg(Native(target)));
        return;
    }
#ifdef RENAME_EXCHANGE
    // One atomic step where the file system allows it: the two directories trade places.
    if (renameat2(AT_FDCWD, QFile::encodeName(staged).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                  RENAME_EXCHANGE) == 0) {
        // After the exchange, the staged path holds the old directory, which is then deleted.
        QDir(staged).removeRecursively();
        return;
    }
#endif
    // Without the exchange it takes two renames. The old directory is first moved aside under a
    // unique name, and it is renamed back if the staged one cannot take the target's name.
    const QString old = target + QStringLiteral(".antigo-") + Unique();
    if (!QDir().rename(target, old))
        throw BackupError(QStringLiteral("Não foi possível substituir %1.").arg(Native(target)));
    if (!QDir().rename(staged, target)) {
        QDir().rename(old, target);
        throw BackupError(QStringLiteral("Não foi possível substituir %1.").arg(Native(target)));
    }
    QDir(old).removeRecursively();
}

backup::Manifest CopyDatabaseDirectory(const QString &sourceDir, const QString &target, CopyMode mode,
                                       const std::function<void(int)> &progress) {
    if (!QFileInfo(sourceDir).isDir())
        throw BackupError(QStringLiteral("Não foi encontrada a pasta %1.").arg(Native(sourceDir)));
    // Sorted by name and including hidden files; subfolders are left out.
    const QFileInfoList files = QDir(sourceDir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent)) throw BackupError(QStringLiteral("Não foi possível criar %1.").arg(Native(parent)));
    // The staged directory is a sibling of the target, so ReplaceDirectory's renames stay within
    // one file system.
    const QString staged = target + QStringLiteral(".novo-") + Unique();
    if (!QDir().mkpath(staged)) throw BackupError(QStringLiteral("Não foi possível gravar em %1.").arg(Native(parent)));
    backup::Manifest written;
    try {
        qint64 total = 0, done = 0;
        // The total includes the skipped journal files, so the percentage inside the loop can stop
        // short of 100. For example, a 900-byte database with a 100-byte -wal file gives 90, and
        // then the final call reports 100.
        for (const QFileInfo &file : files) total += file.size();
        if (progress) progress(0);
        for (const QFileInfo &file : files) {
            // Journals of a connection that is writing are not part of a consistent copy.
            if (file.fileName().endsWith(QLatin1String("-journal")) || file.fileName().endsWith(QLatin1String("-wal")) ||
                file.fileName().endsWith(QLatin1String("-shm")))
                continue;
            const QString copy = QDir(staged).filePath(file.fileName());
            if (mode == CopyMode::Snapshot && IsSqliteFile(file.filePath())) {
                Snapshot(file.filePath(), copy);
                // The manifest describes the snapshot that was written, not the source, since
                // VACUUM INTO produces a different file.
                written[file.fileName()] = backup::DescribeFile(copy);
            } else {
                written[file.fileName()] = backup::CopyFileSafely(file.filePath(), copy);
            }
            done += file.size();
            if (progress) progress(total > 0 ? int(done * 100 / total) : 100);
        }
        ReplaceDirectory(staged, target);
    } catch (...) {
        QDir(staged).removeRecursively();
        throw;
    }
    if (progress) progress(100);
    return written;
}

}  // namespace orvia::maintenance

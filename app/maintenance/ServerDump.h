// The database copy of the backup when the records live on a PostgreSQL server: a dump in
// pg_dump's custom format and the row count of each table at the moment of the dump, both in
// one folder (on the medium where the SQLite table files would go, or the safety copy of a
// restore), written beside it and renamed into place. The restore puts a dump back with
// pg_restore in one transaction, so a dump that fails half-way leaves the database as it was,
// then checks the row counts and moves each key sequence past every key it ever gave.
// The programs run through QProcess with an argument list; the connection's host, port, user
// and database come from the open connection, the password only from ~/.pgpass or PGPASSFILE.
#pragma once

#include "Medium.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <map>

namespace orvia::maintenance {

// The files of a server database copy.
inline const QString kServerDumpName = QStringLiteral("BancoDados.dump");
inline const QString kServerCountsName = QStringLiteral("BancoDados.contagens");  // "Tabela<TAB>linhas" lines

// The number of rows of each table, by table name.
using TableCounts = std::map<QString, qint64>;

// "15.18", "16beta2" or "9.6.24" at the end of a "pg_dump (PostgreSQL) 15.18 (Debian ...)" line as
// a number comparable with the server's: 150000, 160000, 90600 (minor releases dropped); 0 when
// the text has no version.
int ToolMajorVersion(const QString &versionText);
// The major release of a server_version_num (150018 gives 150000, 90624 gives 90600).
int ServerMajorVersion(int versionNum);

// The client programs used on a server database.
struct ServerTools {
    QString dump;     // pg_dump
    QString restore;  // pg_restore
};
// pg_dump and pg_restore on the PATH, each run once for its version, which must not be older than
// the server's of `db` (an open connection). Throws backup::BackupError saying what is missing.
ServerTools RequireServerTools(QSqlDatabase db);

// The libpq connection string of the open server connection `db`: its database, host, port and
// user, every value quoted, so that no value can add a setting of its own.
QString ConnectionString(QSqlDatabase db);

// Dumps the database of `db` into the folder `target` (replaced as a whole): kServerDumpName and
// kServerCountsName, the counts read in the dump's own snapshot, so that both show the same
// moment. The dump is then read back (VerifyServerDump). Returns each file's size and SHA-256 by
// file name. Throws backup::BackupError; `target` is then as it was.
backup::Manifest DumpServerDatabase(QSqlDatabase db, const ServerTools &tools, const QString &target,
                                    const std::function<void(int)> &progress = {});

// The counts written beside a dump in `folder`. Throws backup::BackupError when missing or damaged.
TableCounts ReadTableCounts(const QString &folder);

// Reads the dump of `folder` with pg_restore --list and compares the tables it holds with those
// of its counts file. Throws backup::BackupError when it does not read or a table is missing.
void VerifyServerDump(const ServerTools &tools, const QString &folder);

// Puts the dump of `folder` back into the database of `db` (its tables replaced, in a single
// transaction), then checks each table's row count against the counts file and moves each key
// sequence past the largest key and past the last key given before the restore, so that no key
// is given twice. Throws backup::BackupError: when pg_restore fails the database is as it was;
// when the counts differ afterwards the dump of `fallback` (the safety copy, when given) is put
// back the same way, and the message says which database is left.
void RestoreServerDatabase(QSqlDatabase db, const ServerTools &tools, const QString &folder,
                           const QString &fallback = {});

// The bytes of the tables' data on the server of `db`: more than their dump takes (which is
// compressed and holds no index), for the space check of the medium.
qint64 ServerDataSize(QSqlDatabase db);

}  // namespace orvia::maintenance

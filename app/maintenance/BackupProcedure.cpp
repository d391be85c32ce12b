/*
 * Runs the backup and the restore against the data module's connection and the medium named by
 * Destino in "BackUp.ini". RunBackup first checks the server tools, then builds the lists with
 * PrepareLists, which deletes and logs rows whose files are gone. It passes the lists to the
 * library's CriarBackup, marks each row with its result line, closes the tables, makes room on the
 * medium through the hooks and copies the database and the INI into the medium's manifest; a
 * failure in that last stage unmarks the rows and puts back the last-backup text. RunRestore
 * checks the medium's engine before and after the library puts files back, keeps a dated copy of
 * the current database, replaces it and reopens the tables. Every exit path after CloseTables goes
 * through ReopenTables.
 */
#include "BackupProcedure.h"

#include "BackupIni.h"
#include "BackupOperations.h"
#include "Binding.h"
#include "DataModule.h"
#include "DatabaseCopy.h"
#include "ExamFiles.h"
#include "FileText.h"
#include "Medium.h"
#include "MemoryStream.h"
#include "Schema.h"
#include "ServerDump.h"
#include "TextList.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

namespace orvia::maintenance {

namespace {

using backup::BackupError;

const QString kBackUpField = QStringLiteral("BackUp");
// The SQL condition for a pending row: BackUp is null or empty text. Both CountWithoutBackup and
// RowsWithoutBackup use it, so the count and the lists agree on what is pending.
const QString kEmptyBackUp = QStringLiteral("(\"BackUp\" IS NULL OR \"BackUp\" = '')");

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

// Prepares and runs a forward-only statement on the module's connection, binding the values by
// position. A failed exec throws DatabaseError, so callers get an exception and never an inactive
// query.
QSqlQuery Run(records::TDMPrincipal &data, const QString &sql, const QVariantList &binds = {}) {
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : binds) query.addBindValue(value);
    if (!query.exec()) throw records::DatabaseError(query.lastError().text());
    return query;
}

// True when the table is already open or opens now. Callers skip a table that cannot open instead
// of failing.
bool EnsureOpen(records::TTable &table) { return table.active() || table.Open(); }

// The four tables the backup closes while it copies the database, and the report texts when
// something had them open.
std::vector<records::TTable *> WorkTables(records::TDMPrincipal &data) {
    return {&data.tblPacientes, &data.tblExames, &data.tblMedicos, &data.tblLaudos};
}

// Also closes tblLaudoTextos, which is not in WorkTables and so is not reopened by ReopenTables.
void CloseTables(records::TDMPrincipal &data) {
    for (records::TTable *table : WorkTables(data)) table->Close();
    data.tblLaudoTextos.Close();
}

// Throws when a table file is still attached after the tables closed (a query of some window
// still reads it): replacing it then would not reach the program's connection.
void RequireDetached(records::TDMPrincipal &data) {
    QSqlQuery list(data.database());
    if (!list.exec(QStringLiteral("PRAGMA database_list"))) return;
    while (list.next())
        if (records::FindTableDef(list.value(1).toString()))
            throw BackupError(QStringLiteral("O banco de dados está em uso por outra janela; feche-a e tente de novo."));
}

void ReopenTables(records::TDMPrincipal &data) {
    for (records::TTable *table : WorkTables(data)) table->Open();
}

// Free bytes of the directory's volume, or 0 when the path is not valid storage. In RunBackup's
// loop a 0 makes any nonzero need look too large, so a new medium is requested.
qint64 DefaultFreeSpace(const QString &directory) {
    QStorageInfo storage(directory);
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

struct Row {
    int key;
    qint64 patient;
};

// Collects key and patient of each pending row, in key order, before the caller changes anything.
// CodPaciente is read as a double and rounded, e.g. 17.0 gives 17, so the patient folder name is
// an integer.
std::vector<Row> RowsWithoutBackup(records::TDMPrincipal &data, records::TTable &table) {
    std::vector<Row> rows;
    QSqlQuery query = Run(data, QStringLiteral("SELECT \"Codigo\", \"CodPaciente\" FROM %1 WHERE %2 ORDER BY \"Codigo\"")
                                    .arg(table.Qualified(), kEmptyBackUp));
    while (query.next()) rows.push_back({query.value(0).toInt(), qRound64(query.value(1).toDouble())});
    return rows;
}

// Deletes each key with its own statement and then reopens the table once so the dataset shows the
// deletions. With an empty list it returns at once, without reopening.
void DeleteRows(records::TDMPrincipal &data, records::TTable &table, const std::vector<int> &keys) {
    if (keys.empty()) return;
    for (int key : keys) Run(data, QStringLiteral("DELETE FROM %1 WHERE \"Codigo\" = ?").arg(table.Qualified()), {key});
    table.Reopen();
}

// One line per row, prefix plus row plus CRLF, written into the program directory in place of any
// earlier log of that name. An empty list writes nothing, so an older log is left as it was.
void WriteLog(const BackupPlace &place, const QString &name, const QString &prefix, const QStringList &rows) {
    if (rows.isEmpty()) return;
    std::string text;
    for (const QString &row : rows) text += (prefix + row).toStdString() + "\r\n";
    WriteFileAtomically(QDir(place.programDir).filePath(name).toStdString(), text);
}

// Pairs keys and result lines by position and stops at the shorter list; e.g. 3 keys and 2 lines
// mark only the first two keys. Only keys whose StoreFields succeeds go into `marked`, and
// RunBackup's rollback unmarks exactly those.
void Mark(records::TTable &table, const std::vector<int> &keys, const QStringList &lines, std::vector<int> &marked) {
    for (std::size_t i = 0; i < keys.size() && i < std::size_t(lines.size()); ++i)
        if (table.StoreFields(keys[i], {{kBackUpField, lines[qsizetype(i)]}})) marked.push_back(keys[i]);
}

// A null BackUp makes the row pending again under kEmptyBackUp.
void Unmark(records::TTable &table, const std::vector<int> &keys) {
    for (int key : keys) table.StoreFields(key, {{kBackUpField, QVariant()}});
}

// One QString per line that ReadLines yields from the library's result stream.
QStringList ResultLines(MemoryStream &stream) {
    QStringList lines;
    for (const std::string &line : ReadLines(stream.stream())) lines << QString::fromStdString(line);
    return lines;
}

// Writes the list into the stream the library reads, one std::string per entry.
void Put(MemoryStream &stream, const QStringList &lines) {
    std::vector<std::string> text;
    for (const QString &line : lines) text.push_back(line.toStdString());
    WriteLines(stream.stream(), text);
}

bool OnServer(const records::TDMPrincipal &data) { return data.backend() == records::Backend::PostgreSQL; }

// What the database folder of a medium holds: SQLite table files, a server dump, or nothing.
enum class DatabaseCopyKind { None, TableFiles, ServerDump };

// A database subset with no entries means there is no copy. Otherwise the dump file under the
// database folder means a server dump, and any other content counts as table files.
DatabaseCopyKind KindOf(const backup::Manifest &database) {
    if (database.empty()) return DatabaseCopyKind::None;
    return database.count(backup::Folder(backup::kDatabaseFolder) + kServerDumpName) ? DatabaseCopyKind::ServerDump
                                                                                  : DatabaseCopyKind::TableFiles;
}

// The manifest entries of the medium's database folder.
backup::Manifest DatabaseEntries(const backup::Manifest &manifest) {
    const QString folder = backup::Folder(backup::kDatabaseFolder);
    backup::Manifest database;
    // Keys keep the folder prefix, so later lookups use folder + name.
    for (const auto &[path, entry] : manifest)
        if (path.startsWith(folder)) database[path] = entry;
    return database;
}

// A medium whose database copy is of the other engine is refused: its records reach this
// installation only through the migration.
void RequireSameBackend(DatabaseCopyKind kind, const records::TDMPrincipal &data, const QString &medium) {
    // Table files on a server installation are refused here. The kind None passes both tests.
    if (kind == DatabaseCopyKind::TableFiles && OnServer(data))
        throw BackupError(QStringLiteral("O backup em %1 tem o banco de dados em arquivos SQLite, e esta instalação usa "
                                         "um servidor PostgreSQL; nada foi restaurado. Para levar esses registros ao "
                                         "servidor, restaure o backup numa instalação SQLite e use orvia-cli migrate "
                                         "--to-postgresql.")
                             .arg(Native(medium)));
    // The reverse case: a server dump on an SQLite installation.
    if (kind == DatabaseCopyKind::ServerDump && !OnServer(data))
        throw BackupError(QStringLiteral("O backup em %1 tem o banco de dados de um servidor PostgreSQL, e esta "
                                         "instalação usa arquivos SQLite; nada foi restaurado. Para levar esses "
                                         "registros aos arquivos, restaure o backup numa instalação com o servidor e "
                                         "use orvia-cli migrate --to-sqlite.")
                             .arg(Native(medium)));
}

// The database copy, "BackUp.ini" and their manifest entries on the medium.
void CopyDatabaseToMedium(const BackupPlace &place, records::TDMPrincipal &data, const std::optional<ServerTools> &tools,
                          const QString &medium, const BackupHooks &hooks) {
    const QString target = QDir(medium).filePath(QLatin1String(backup::kDatabaseFolder));
    // With server tools the database is dumped; otherwise the database directory is copied in
    // snapshot mode. Either way the entries are relative to `target`.
    const backup::Manifest copied = tools ? DumpServerDatabase(data.database(), *tools, target, hooks.progress)
                                          : CopyDatabaseDirectory(place.databaseDir, target, CopyMode::Snapshot, hooks.progress);
    backup::Manifest manifest = backup::ReadManifest(medium);
    const QString folder = backup::Folder(backup::kDatabaseFolder);
    // The previous copy's entries are dropped before the new ones are added, so files absent from
    // this copy do not stay listed. The new names then get the folder prefix.
    std::erase_if(manifest, [&](const auto &entry) { return entry.first.startsWith(folder); });
    for (const auto &[name, entry] : copied) manifest[folder + name] = entry;
    const QString ini = place.backupIniPath();
    // The INI is copied, and its entry replaced, only when the INI exists.
    if (QFileInfo::exists(ini))
        manifest[QLatin1String(backup::kBackupIniName)] =
            backup::CopyFileSafely(ini, QDir(medium).filePath(QLatin1String(backup::kBackupIniName)));
    backup::WriteManifest(medium, manifest);
}

}  // namespace

QString BackupPlace::backupIniPath() const {
    // The INI lives in dataDir, or in programDir when dataDir is empty.
    return QDir(dataDir.isEmpty() ? programDir : dataDir).filePath(QLatin1String(backup::kBackupIniName));
}

// Reads Destino from the INI on each call; nothing is cached.
QString BackupPlace::destination() const { return backup::BackupIni{backupIniPath()}.destination(); }

PendingCounts CountWithoutBackup(const BackupPlace &place, records::TDMPrincipal &data) {
    const auto count = [&](records::TTable &table) -> std::optional<int> {
        // On SQLite a table whose file is absent from databaseDir gives nullopt without being
        // opened; on the server the file check is skipped. A table that will not open also gives
        // nullopt, and a COUNT with no row gives 0.
        if (!OnServer(data) && !QFileInfo::exists(QDir(place.databaseDir).filePath(table.definition().fileName()))) return std::nullopt;
        if (!EnsureOpen(table)) return std::nullopt;
        QSqlQuery query = Run(data, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table.Qualified(), kEmptyBackUp));
        return query.next() ? query.value(0).toInt() : 0;
    };
    return {count(data.tblExames), count(data.tblLaudos)};
}

LibrarySummary AskLibrarySummary(const BackupPlace &place, void *window) {
    LibrarySummary summary;
    BackupDLL library;
    // When the library does not load, `loaded` stays false, `result` stays 0 and `text` stays
    // empty.
    if (!library.Load(place.module)) return summary;
    MemoryStream text;
    summary.loaded = true;
    summary.result = library.InfoBackup(window, text.stream(), 3);
    // The whole stream is read back and decoded as UTF-8.
    const std::vector<uint8_t> bytes = ReadAllBytes(text.stream());
    summary.text = QString::fromUtf8(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return summary;
}

BackupLists PrepareLists(const BackupPlace &place, records::TDMPrincipal &data) {
    BackupLists lists;
    const std::string exams = place.examsDir.toStdString();
    std::vector<int> dropped;
    // An exam row is kept when any one of its three files (a, d, m) exists. If only the "d" file
    // exists, all three names still go to the library's list.
    if (EnsureOpen(data.tblExames)) {
        for (const Row &row : RowsWithoutBackup(data, data.tblExames)) {
            const ExamPaths paths = PatientExamPaths(exams, row.patient, row.key);
            // The list name is patient\key with a backslash; e.g. patient 12, key 345 gives
            // "12\345", and the lines "12\345a.txt", "12\345d.txt" and "12\345m.txt".
            const QString name = QStringLiteral("%1\\%2").arg(row.patient).arg(row.key);
            const bool any = QFileInfo::exists(QString::fromStdString(paths.a)) ||
                             QFileInfo::exists(QString::fromStdString(paths.d)) ||
                             QFileInfo::exists(QString::fromStdString(paths.m));
            if (!any) {
                dropped.push_back(row.key);
                lists.missingExams << name;
                continue;
            }
            lists.examKeys.push_back(row.key);
            lists.examList << name + QStringLiteral("a.txt") << name + QStringLiteral("d.txt") << name + QStringLiteral("m.txt");
        }
        // Missing rows are deleted in one pass after the loop, followed by a single reopen.
        DeleteRows(data, data.tblExames, dropped);
    }
    dropped.clear();
    if (EnsureOpen(data.tblLaudos)) {
        for (const Row &row : RowsWithoutBackup(data, data.tblLaudos)) {
            const QString name = QStringLiteral("%1\\%2").arg(row.patient).arg(row.key);
            // The file checked is reportsDir/patient/keyl.txt with forward slashes, while the list
            // line for the library uses the backslash form.
            const QString file = QDir(place.reportsDir).filePath(QStringLiteral("%1/%2l.txt").arg(row.patient).arg(row.key));
            if (!QFileInfo::exists(file)) {
                dropped.push_back(row.key);
                lists.missingReports << name;
                continue;
            }
            lists.reportKeys.push_back(row.key);
            lists.reportList << name + QStringLiteral("l.txt");
        }
        DeleteRows(data, data.tblLaudos, dropped);
    }
    // Logs are written even when a table did not open; its missing list is then empty and nothing
    // is written for it.
    WriteLog(place, kExamLogName, QStringLiteral("Exame não encontrado: "), lists.missingExams);
    WriteLog(place, kReportLogName, QStringLiteral("Laudo não encontrado: "), lists.missingReports);
    return lists;
}

BackupOutcome RunBackup(const BackupPlace &place, records::TDMPrincipal &data, void *window, const BackupHooks &hooks) {
    BackupOutcome outcome;
    // On a server the dump's programs are checked first: without them nothing is done.
    std::optional<ServerTools> tools;
    if (OnServer(data)) {
        try {
            tools = RequireServerTools(data.database());
        } catch (const std::exception &error) {
            outcome.status = BackupStatus::Failed;
            outcome.message = QString::fromStdString(error.what());
            return outcome;
        }
    }
    // PrepareLists, with its deletions and logs, runs before the library loads. If Load then
    // fails, the outcome keeps the default NoLibrary status with the lists filled.
    outcome.lists = PrepareLists(place, data);
    BackupDLL library;
    if (!library.Load(place.module)) return outcome;

    MemoryStream examList, examResult, reportList, reportResult;
    Put(examList, outcome.lists.examList);
    Put(reportList, outcome.lists.reportList);
    const QByteArray examRoot = place.examsDir.toUtf8();
    const QByteArray reportRoot = place.reportsDir.toUtf8();
    // Lists go in and result streams come out. The roots are UTF-8 byte arrays that stay alive for
    // the whole call.
    const int created = library.CriarBackup(window, examList.stream(), examResult.stream(), reportList.stream(),
                                            reportResult.stream(), 3, examRoot.constData(), reportRoot.constData());
    library.Release();
    // Only -1 counts as the library's failure; any other value goes on to marking.
    if (created == -1) {
        outcome.status = BackupStatus::LibraryFailed;
        return outcome;
    }

    std::vector<int> examsMarked, reportsMarked;
    // Marks are stored before the tables close and the database is copied, so the copy holds them.
    Mark(data.tblExames, outcome.lists.examKeys, ResultLines(examResult), examsMarked);
    Mark(data.tblLaudos, outcome.lists.reportKeys, ResultLines(reportResult), reportsMarked);
    CloseTables(data);

    backup::BackupIni ini{place.backupIniPath()};
    // Kept so the catch can put the INI's last-backup text back.
    const QString previousLast = ini.lastBackupText();
    const auto freeSpace = hooks.freeSpace ? hooks.freeSpace : DefaultFreeSpace;
    try {
        const QString medium = ini.destination();
        // The space the database copy needs, in whole kilobytes, against what the medium has.
        const qint64 database = tools ? ServerDataSize(data.database()) : DirectorySize(place.databaseDir);
        // Needed kilobytes, truncated: e.g. 5,000,000 database bytes plus a 2,048-byte INI give
        // 5,002,048 / 1024 = 4884. Free space is truncated to kilobytes the same way.
        const qint64 needed = (database + QFileInfo(place.backupIniPath()).size()) / 1024;
        while (freeSpace(medium) / 1024 < needed) {
            // Cancel only leaves the loop; the steps below still run against the same destination.
            if (!hooks.newMedium()) break;
            const int number = ini.currentMedium() + 1;
            const QString kind = ini.kind().toUpper();
            if (kind == QLatin1String("ZIP") || kind == QLatin1String("CDR")) {
                // With no directory at the destination, the loop asks again without advancing the
                // medium number.
                if (!QFileInfo(medium).isDir()) continue;  // no medium there: ask again
                try {
                    // For ZIP and CDR kinds an identity with the new number is written to the
                    // medium; any failure there becomes kMediumIdentityError. Other kinds only
                    // start the medium.
                    backup::WriteIdentity(medium, number);
                } catch (const BackupError &) {
                    throw BackupError(kMediumIdentityError);
                }
            }
            ini.StartMedium(number);
            // When several media are prepared, this holds the last number.
            outcome.newMedium = number;
        }
        // Set before the copy; the catch puts the previous text back.
        ini.SetLastBackup(hooks.now ? hooks.now() : QDateTime::currentDateTime());
        backup::RequireMedium(ini);
        CopyDatabaseToMedium(place, data, tools, medium, hooks);
    } catch (const std::exception &error) {
        // Nothing of this backup counts: the rows are unmarked, so the next backup copies the
        // same files again.
        ini.RestoreLastBackupText(previousLast);
        // The tables are reopened first because CloseTables closed them, and Unmark writes through
        // them.
        ReopenTables(data);
        Unmark(data.tblExames, examsMarked);
        Unmark(data.tblLaudos, reportsMarked);
        outcome.status = BackupStatus::Failed;
        outcome.message = QString::fromStdString(error.what());
        return outcome;
    }
    ReopenTables(data);
    outcome.examsMarked = int(examsMarked.size());
    outcome.reportsMarked = int(reportsMarked.size());
    outcome.status = BackupStatus::Done;
    return outcome;
}

RestoreOutcome RunRestore(const BackupPlace &place, records::TDMPrincipal &data, void *window,
                          const BackupHooks &hooks) {
    RestoreOutcome outcome;
    // Before any file is put back: a medium of the other engine is refused, and on a server the
    // programs and the dump are checked.
    std::optional<ServerTools> tools;
    // This first block only checks, before any file moves. An unreadable manifest leaves
    // `database` empty, its kind is None, and the check passes.
    try {
        const QString medium = place.destination();
        backup::Manifest database;
        try {
            database = DatabaseEntries(backup::ReadManifest(medium));
        } catch (const BackupError &) {
            // An unreadable manifest is the library's to report.
        }
        RequireSameBackend(KindOf(database), data, medium);
        if (OnServer(data)) {
            tools = RequireServerTools(data.database());
            // On a server with a copy present, the files are checked against the manifest and then
            // the dump is verified.
            if (!database.empty()) {
                if (const auto bad = backup::FirstBadFile(medium, database))
                    throw BackupError(
                        QStringLiteral("O backup em %1 não confere: o arquivo %2 %3.").arg(Native(medium), bad->path, bad->reason));
                VerifyServerDump(*tools, QDir(medium).filePath(QLatin1String(backup::kDatabaseFolder)));
            }
        }
    } catch (const std::exception &error) {
        outcome.status = BackupStatus::Failed;
        outcome.message = QString::fromStdString(error.what());
        return outcome;
    }
    BackupDLL library;
    if (!library.Load(place.module)) return outcome;
    const QByteArray examRoot = place.examsDir.toUtf8();
    const QByteArray reportRoot = place.reportsDir.toUtf8();
    // Any value other than -1 is taken as the count of files put back.
    const int restored = library.RestaurarBackup(window, examRoot.constData(), reportRoot.constData());
    library.Release();
    if (restored == -1) {
        outcome.status = BackupStatus::LibraryFailed;
        return outcome;
    }
    outcome.files = restored;

    // Tells the catch whether the tables were closed and must be reopened.
    bool closed = false;
    try {
        const QString medium = place.destination();
        const QString mediumDatabase = QDir(medium).filePath(QLatin1String(backup::kDatabaseFolder));
        const QString folder = backup::Folder(backup::kDatabaseFolder);
        const backup::Manifest database = DatabaseEntries(backup::ReadManifest(medium));
        // After the library has run, the manifest is read again and the database copy is now
        // required. A missing copy or a mismatching file stops the restore before the tables
        // close.
        if (database.empty())
            throw BackupError(QStringLiteral("O backup em %1 não tem a cópia do banco de dados.").arg(Native(medium)));
        if (const auto bad = backup::FirstBadFile(medium, database))
            throw BackupError(QStringLiteral("O backup em %1 não confere: o arquivo %2 %3.").arg(Native(medium), bad->path, bad->reason));

        RequireSameBackend(KindOf(database), data, medium);

        CloseTables(data);
        closed = true;
        // The current database is kept, dated, in the data directory before it is replaced.
        const QDateTime now = hooks.now ? hooks.now() : QDateTime::currentDateTime();
        // The name is the database folder's name, " - antes da restauração " and a timestamp whose
        // time part uses dots, so the name has no colons.
        const QString safetyCopy = QDir(place.dataDir).filePath(QStringLiteral("%1 - antes da restauração %2")
                                                                     .arg(QLatin1String(backup::kDatabaseFolder),
                                                                          now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"))));
        // On the server the current database is dumped to the safety copy (progress 0, then 50)
        // and then replaced from the medium's dump (100).
        if (tools) {
            if (hooks.progress) hooks.progress(0);
            outcome.safetyCopy = safetyCopy;
            DumpServerDatabase(data.database(), *tools, safetyCopy);
            if (hooks.progress) hooks.progress(50);
            RestoreServerDatabase(data.database(), *tools, mediumDatabase, safetyCopy);
            if (hooks.progress) hooks.progress(100);
        } else {
            RequireDetached(data);
            // On SQLite the safety copy is made only when databaseDir exists. Otherwise safetyCopy
            // stays empty and the success message does not name one.
            if (QFileInfo(place.databaseDir).isDir()) {
                outcome.safetyCopy = safetyCopy;
                CopyDatabaseDirectory(place.databaseDir, outcome.safetyCopy, CopyMode::Exact);
            }
            const backup::Manifest copied = CopyDatabaseDirectory(mediumDatabase, place.databaseDir, CopyMode::Exact, hooks.progress);
            // Each copied file listed in the manifest must match its entry. Copied files the
            // manifest does not list are not compared.
            for (const auto &[name, entry] : copied)
                if (database.count(folder + name) && database.at(folder + name) != entry)
                    throw BackupError(QStringLiteral("O arquivo %1 mudou durante a restauração.").arg(folder + name));
        }
        ReopenTables(data);
        // Cleared so a failure while copying the INI does not reopen the tables a second time.
        closed = false;
        const QString mediumIni = QDir(medium).filePath(QLatin1String(backup::kBackupIniName));
        // The medium's INI replaces the local one only after the database is back.
        if (QFileInfo::exists(mediumIni)) backup::CopyFileSafely(mediumIni, place.backupIniPath());
    } catch (const std::exception &error) {
        if (closed) ReopenTables(data);
        outcome.status = BackupStatus::Failed;
        outcome.message = QString::fromStdString(error.what());
        return outcome;
    }
    outcome.status = BackupStatus::Done;
    outcome.message = kRestoreDoneMessage;
    if (!outcome.safetyCopy.isEmpty())
        outcome.message += QStringLiteral("\r\nO banco de dados anterior foi guardado em %1.").arg(Native(outcome.safetyCopy));
    return outcome;
}

}  // namespace orvia::maintenance

/*
 * Backs up and restores the PostgreSQL records database with the pg_dump and pg_restore client
 * programs. RequireServerTools finds both programs and refuses any older than the server.
 * DumpServerDatabase dumps one exported snapshot into a staged folder, together with per-table row
 * counts read in that same snapshot. It then checks the folder with VerifyServerDump and renames
 * it into place. RestoreServerDatabase checks a folder the same way, restores it in a single
 * transaction and compares the row counts, falling back to a previous dump on a mismatch. It also
 * moves each table's key sequence past every key given before.
 */
#include "ServerDump.h"

#include "DataModule.h"
#include "DatabaseCopy.h"
#include "Schema.h"
#include "ServerSchema.h"
#include "Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <set>

namespace orvia::maintenance {

namespace {

using backup::BackupError;

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

QString Unique() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

// "15", or "9.6" for the releases before 10.
QString VersionText(int major) {
    // Takes the form that ServerMajorVersion and ToolMajorVersion return: 150000 gives "15", and
    // 90600 gives "9.6".
    return major >= 100000 ? QString::number(major / 10000)
                           : QStringLiteral("%1.%2").arg(major / 10000).arg(major / 100 % 100);
}

// A connection of its own to the database of `db`, removed when it goes.
class OwnConnection {
public:
    explicit OwnConnection(QSqlDatabase db) : name_(QStringLiteral("orvia-dump-") + Unique()) {
        // Copies the caller's connection settings under a new name, so this connection's
        // transaction and closing leave the caller's connection alone.
        QSqlDatabase own = QSqlDatabase::cloneDatabase(db, name_);
        const QString failure = records::OpenServerConnection(own);
        if (!failure.isEmpty()) {
            // The clone is removed here because the destructor does not run for an object whose
            // constructor throws.
            Remove();
            throw BackupError(QStringLiteral("Não foi possível conectar ao banco de dados %1: %2").arg(db.databaseName(), failure));
        }
    }
    ~OwnConnection() { Remove(); }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    QSqlQuery Run(const QString &sql, const QVariantList &binds = {}) const {
        QSqlQuery query(db());
        query.setForwardOnly(true);
        if (!query.prepare(sql)) throw BackupError(query.lastError().text());
        for (const QVariant &bind : binds) query.addBindValue(bind);
        if (!query.exec()) throw BackupError(query.lastError().text());
        return query;
    }
    // A statement the server does not prepare (SET ...), without values.
    void Exec(const QString &sql) const {
        QSqlQuery query(db());
        if (!query.exec(sql)) throw BackupError(query.lastError().text());
    }
    QVariant Value(const QString &sql, const QVariantList &binds = {}) const {
        QSqlQuery query = Run(sql, binds);
        // An empty result gives a null QVariant, which toLongLong turns into 0 and toString into
        // an empty string.
        return query.next() ? query.value(0) : QVariant();
    }

private:
    void Remove() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QString name_;
};

// The name is quoted as both schema and table, so each records table is looked up in a schema of
// its own name. VerifyServerDump expects the same pairing in the dump's list.
QString Qualified(const QString &table) { return records::QuoteIdentifier(table) + u'.' + records::QuoteIdentifier(table); }

struct Finished {
    int exitCode = -1;
    QByteArray output;
    QString errors;  // the last lines the program wrote on stderr
};

// Runs `program` with `arguments` (no shell) and waits for it to end.
Finished RunTool(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                 int timeoutMs = -1) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted())
        throw BackupError(QStringLiteral("Não foi possível executar %1: %2").arg(Native(program), process.errorString()));
    Finished finished;
    // The default timeout of -1 waits without limit. On a timeout, the program is killed and
    // waited for before the error is thrown.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw BackupError(QStringLiteral("O programa %1 não terminou.").arg(Native(program)));
    }
    finished.output = process.readAllStandardOutput();
    // Only the last three non-blank stderr lines are kept, trimmed and joined with spaces. For
    // example, the lines "a", " ", "b", "c", "d" give "b c d".
    QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines) line = line.trimmed();
    lines.removeAll(QString());
    finished.errors = lines.mid(std::max<qsizetype>(0, lines.size() - 3)).join(QStringLiteral(" "));
    // A crash counts as exit code -1. A failure with no stderr text reports its exit code instead.
    finished.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (finished.exitCode != 0 && finished.errors.isEmpty())
        finished.errors = QStringLiteral("código de saída %1").arg(finished.exitCode);
    return finished;
}

// The environment the programs run in: the process's own (PGPASSFILE, ~/.pgpass through HOME),
// no password prompt, and a restore that gives up on tables another workstation keeps locked
// instead of waiting without end.
QProcessEnvironment ToolEnvironment(bool restoring) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value already set in the environment wins; otherwise a connection attempt gives up after
    // 15 seconds.
    if (!environment.contains(QStringLiteral("PGCONNECT_TIMEOUT"))) environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    if (restoring) {
        const QString options = environment.value(QStringLiteral("PGOPTIONS"));
        // Appended to any options already there. A lock wait longer than 60000 ms fails the
        // restore, and --single-transaction then rolls it back.
        environment.insert(QStringLiteral("PGOPTIONS"), (options + QStringLiteral(" -c lock_timeout=60000")).trimmed());
    }
    return environment;
}

QString Absolute(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

void WriteCounts(const QString &path, const TableCounts &counts) {
    QByteArray text;
    // One "table<TAB>rows" line per table with CRLF endings, e.g. "Exames\t42\r\n";
    // ReadTableCounts parses this form back.
    for (const auto &[table, rows] : counts) text += table.toUtf8() + '\t' + QByteArray::number(rows) + "\r\n";
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves no partial counts file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw BackupError(QStringLiteral("Não foi possível gravar %1: %2").arg(Native(path), file.errorString()));
}

// The tables of the records on the server, and their rows, as the open transaction of `own` sees them.
TableCounts CountRows(const OwnConnection &own) {
    TableCounts counts;
    QStringList present;
    try {
        // Only tables the records schema knows and that exist on the server are counted. A
        // database error is rethrown as BackupError, like every other failure here.
        present = records::ServerTablesPresent(own.db());
    } catch (const records::DatabaseError &error) {
        throw BackupError(QString::fromStdString(error.what()));
    }
    for (const QString &table : present)
        counts[table] = own.Value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Qualified(table))).toLongLong();
    return counts;
}

// The last key the sequence of `table` gave, 0 when none or when the table is absent.
qint64 LastKeyGiven(const OwnConnection &own, const QString &table) {
    return own
        .Value(QStringLiteral("SELECT pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass)"),
               {Qualified(table), records::kKeyField})
        .toLongLong();
}

std::map<QString, qint64> LastKeysGiven(const OwnConnection &own) {
    std::map<QString, qint64> keys;
    QStringList present;
    try {
        present = records::ServerTablesPresent(own.db());
    } catch (const records::DatabaseError &error) {
        throw BackupError(QString::fromStdString(error.what()));
    }
    for (const QString &table : present) keys[table] = LastKeyGiven(own, table);
    return keys;
}

// Makes each table's sequence follow its largest key and every key given before (`before`).
void AdvanceSequences(const OwnConnection &own, const std::map<QString, qint64> &before) {
    for (const QString &table : records::ServerTablesPresent(own.db())) {
        const qint64 largest =
            own.Value(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(records::QuoteIdentifier(records::kKeyField), Qualified(table)))
                .toLongLong();
        const auto previous = before.find(table);
        // For example, a sequence that had handed out 500 before the restore, a restored largest
        // key of 420 and a restored sequence at 430 give 500. The next key issued is then 501, so
        // no earlier key is reused.
        const qint64 last = std::max({largest, LastKeyGiven(own, table), previous == before.end() ? 0 : previous->second});
        // setval with true marks the value as already used, so the next nextval returns last + 1.
        // Tables with no keys and no history are left alone.
        if (last > 0)
            own.Run(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, true)"), {Qualified(table), records::kKeyField, last});
    }
}

void PgRestore(QSqlDatabase db, const ServerTools &tools, const QString &dump) {
    const Finished restored =
        RunTool(tools.restore,
                {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                 QStringLiteral("--no-owner"), QStringLiteral("--no-password"), QStringLiteral("--dbname=") + ConnectionString(db),
                 Absolute(dump)},
                ToolEnvironment(true));
    if (restored.exitCode != 0)
        throw BackupError(QStringLiteral("A restauração do banco de dados %1 falhou e ele ficou como estava: %2")
                              .arg(db.databaseName(), restored.errors));
}

}  // namespace

int ToolMajorVersion(const QString &versionText) {
    // Reads the number after "(PostgreSQL)" in the --version text. "pg_dump (PostgreSQL) 15.4"
    // gives 150000, and "9.6.24" gives 90600, because before release 10 the second number is part
    // of the major version. Text without the pattern gives 0.
    static const QRegularExpression version(QStringLiteral("\\(PostgreSQL\\)\\s+(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = version.match(versionText);
    if (!match.hasMatch()) return 0;
    const int major = match.captured(1).toInt();
    if (major >= 10) return major * 10000;
    return major * 10000 + match.captured(2).toInt() * 100;
}

// Drops the minor part of server_version_num: 150004 gives 150000 and 90624 gives 90600, the same
// form ToolMajorVersion returns.
int ServerMajorVersion(int versionNum) { return versionNum >= 100000 ? versionNum / 10000 * 10000 : versionNum / 100 * 100; }

ServerTools RequireServerTools(QSqlDatabase db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SHOW server_version_num")) || !query.next())
        throw BackupError(QStringLiteral("Não foi possível ler a versão do servidor PostgreSQL: %1").arg(query.lastError().text()));
    const int server = ServerMajorVersion(query.value(0).toInt());
    ServerTools tools;
    // Both programs are checked in turn. The first one that is missing, reports no version or is
    // too old stops the check with its own message.
    for (const auto &[name, path] : {std::pair{QStringLiteral("pg_dump"), &tools.dump}, {QStringLiteral("pg_restore"), &tools.restore}}) {
        *path = QStandardPaths::findExecutable(name);
        if (path->isEmpty())
            throw BackupError(QStringLiteral("O programa %1 não foi encontrado. Instale o cliente do PostgreSQL "
                                             "(versão %2 ou mais nova) para copiar o banco de dados do servidor.")
                                  .arg(name, VersionText(server)));
        // The version query is limited to 30 seconds.
        const Finished answer = RunTool(*path, {QStringLiteral("--version")}, ToolEnvironment(false), 30000);
        const int tool = ToolMajorVersion(QString::fromLocal8Bit(answer.output));
        if (answer.exitCode != 0 || tool == 0)
            throw BackupError(QStringLiteral("O programa %1 não informou sua versão: %2").arg(Native(*path), answer.errors));
        if (tool < server)
            throw BackupError(QStringLiteral("O %1 instalado (versão %2) é mais antigo que o servidor PostgreSQL (versão %3). "
                                             "Instale o cliente do PostgreSQL %3 ou mais novo.")
                                  .arg(name, VersionText(tool), VersionText(server)));
    }
    return tools;
}

QString ConnectionString(QSqlDatabase db) {
    // Values are single-quoted for libpq's keyword=value form, with backslashes and quotes
    // escaped; for example, O'Brien becomes 'O\'Brien'.
    const auto quoted = [](QString value) {
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    };
    QStringList parts;
    parts << QStringLiteral("dbname=") + quoted(db.databaseName());
    if (!db.hostName().isEmpty()) parts << QStringLiteral("host=") + quoted(db.hostName());
    // A port of 0 or less, as for an unset port, is left to the client's default.
    if (db.port() > 0) parts << QStringLiteral("port=") + quoted(QString::number(db.port()));
    if (!db.userName().isEmpty()) parts << QStringLiteral("user=") + quoted(db.userName());
    return parts.join(QLatin1Char(' '));
}

backup::Manifest DumpServerDatabase(QSqlDatabase db, const ServerTools &tools, const QString &target,
                                    const std::function<void(int)> &progress) {
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent)) throw BackupError(QStringLiteral("Não foi possível criar %1.").arg(Native(parent)));
    // The staged folder sits beside the target, so ReplaceDirectory can rename it into place.
    const QString staged = Absolute(target) + QStringLiteral(".novo-") + Unique();
    if (!QDir().mkpath(staged)) throw BackupError(QStringLiteral("Não foi possível gravar em %1.").arg(Native(parent)));
    backup::Manifest written;
    try {
        if (progress) progress(0);
        {
            // One read-only snapshot: the counts are read in it and pg_dump dumps it, while the
            // other workstations go on writing.
            OwnConnection own(db);
            QSqlDatabase snapshot = own.db();
            if (!snapshot.transaction()) throw BackupError(snapshot.lastError().text());
            // PostgreSQL accepts SET TRANSACTION only before the first query of the transaction,
            // so this must directly follow the transaction start.
            own.Exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
            // The exported snapshot lets pg_dump read exactly what CountRows counts. It stays
            // usable only while this transaction is open, so the rollback waits until pg_dump has
            // ended.
            const QString id = own.Value(QStringLiteral("SELECT pg_export_snapshot()")).toString();
            const TableCounts counts = CountRows(own);
            const QString dump = QDir(staged).filePath(kServerDumpName);
            const Finished dumped =
                RunTool(tools.dump,
                        {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--snapshot=") + id,
                         QStringLiteral("--file=") + dump, QStringLiteral("--dbname=") + ConnectionString(db)},
                        ToolEnvironment(false));
            // The transaction is read-only, so there is nothing to keep. It is ended before the
            // exit code is checked, so the snapshot is released either way.
            snapshot.rollback();
            if (dumped.exitCode != 0)
                throw BackupError(QStringLiteral("Não foi possível copiar o banco de dados %1 (pg_dump): %2")
                                      .arg(db.databaseName(), dumped.errors));
            // The counts are written only after a successful dump, as the reference that a restore
            // compares against.
            WriteCounts(QDir(staged).filePath(kServerCountsName), counts);
        }
        if (progress) progress(80);
        // The staged folder is checked just as a restore would check it, before it can replace the
        // previous copy.
        VerifyServerDump(tools, staged);
        for (const QString &name : {kServerDumpName, kServerCountsName})
            written[name] = backup::DescribeFile(QDir(staged).filePath(name));
        ReplaceDirectory(staged, target);
    } catch (...) {
        QDir(staged).removeRecursively();
        throw;
    }
    if (progress) progress(100);
    return written;
}

TableCounts ReadTableCounts(const QString &folder) {
    const QString path = QDir(folder).filePath(kServerCountsName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Falta a contagem de registros %1 do banco de dados.").arg(Native(path)));
    TableCounts counts;
    // Lines are split at LF and trimmed, so CRLF endings and blank lines are both accepted.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) continue;
        const QList<QByteArray> fields = line.split('\t');
        bool ok = false;
        const qint64 rows = fields.size() == 2 ? fields[1].toLongLong(&ok) : -1;
        const QString table = QString::fromUtf8(fields[0]);
        // The whole file is rejected for any line without exactly two fields, with a count that
        // does not parse or is negative, with a table the schema does not define, or naming a
        // table a second time.
        if (!ok || rows < 0 || !records::FindTableDef(table) || counts.count(table))
            throw BackupError(QStringLiteral("A contagem de registros %1 está danificada.").arg(Native(path)));
        counts[table] = rows;
    }
    // No line at all is a database without the tables (a new server's, kept as a safety copy).
    return counts;
}

void VerifyServerDump(const ServerTools &tools, const QString &folder) {
    const TableCounts counts = ReadTableCounts(folder);
    const QString dump = QDir(folder).filePath(kServerDumpName);
    if (!QFileInfo(dump).isFile())
        throw BackupError(QStringLiteral("Falta a cópia do banco de dados %1.").arg(Native(dump)));
    // pg_restore --list reads the archive's table of contents without a database connection, which
    // shows the file is readable and lists what it holds.
    const Finished listed = RunTool(tools.restore, {QStringLiteral("--list"), Absolute(dump)}, ToolEnvironment(false));
    if (listed.exitCode != 0)
        throw BackupError(QStringLiteral("A cópia do banco de dados %1 não pode ser lida: %2").arg(Native(dump), listed.errors));
    // Entries such as "215; 1259 16390 TABLE Exames Exames orvia" and
    // "3371; 0 16390 TABLE DATA Exames Exames orvia".
    static const QRegularExpression entry(QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+TABLE\\s+(DATA\\s+)?(\\S+)\\s+(\\S+)(\\s|$)"));
    std::set<QString> tables, data;
    for (const QByteArray &line : listed.output.split('\n')) {
        const QRegularExpressionMatch match = entry.match(QString::fromUtf8(line));
        // Entries for other object kinds, for a schema that does not match the table name, or for
        // tables the records schema does not define are skipped.
        if (!match.hasMatch() || match.captured(2) != match.captured(3) || !records::FindTableDef(match.captured(3))) continue;
        (match.captured(1).isEmpty() ? tables : data).insert(match.captured(3));
    }
    std::set<QString> expected;
    for (const auto &[table, rows] : counts) expected.insert(table);
    // Each counted table needs both its TABLE and its TABLE DATA entry, and no other known table
    // may appear. The message counts the tables that have both, e.g. "tem 3 das 4 tabelas".
    if (tables != expected || data != expected)
        throw BackupError(QStringLiteral("A cópia do banco de dados %1 não confere: tem %2 das %3 tabelas.")
                              .arg(Native(dump))
                              .arg(std::count_if(expected.begin(), expected.end(),
                                                 [&](const QString &t) { return tables.count(t) && data.count(t); }))
                              .arg(expected.size()));
}

void RestoreServerDatabase(QSqlDatabase db, const ServerTools &tools, const QString &folder, const QString &fallback) {
    // A folder whose counts or dump fail the checks never reaches the server.
    const TableCounts counts = ReadTableCounts(folder);
    VerifyServerDump(tools, folder);
    OwnConnection own(db);
    // Taken before the restore, since the restored sequences may be behind keys already handed
    // out.
    const std::map<QString, qint64> before = LastKeysGiven(own);
    own.db().close();  // no session of this program in the way of the restore's locks
    PgRestore(db, tools, QDir(folder).filePath(kServerDumpName));
    // A fresh connection, opened after the restore, sees the restored tables.
    OwnConnection after(db);
    const TableCounts found = CountRows(after);
    // Two TableCounts are equal only when they hold the same tables with the same row count in
    // each.
    if (found != counts) {
        QString difference;
        for (const auto &[table, rows] : counts) {
            const auto there = found.find(table);
            // A table missing after the restore is shown as 0 in the message.
            const qint64 now = there == found.end() ? -1 : there->second;
            if (now != rows) {
                difference = QStringLiteral("a tabela %1 tem %2 registros, eram %3").arg(table).arg(std::max<qint64>(now, 0)).arg(rows);
                break;
            }
        }
        // Every expected table matched, so the difference must be tables present after the restore
        // that the counts do not list.
        if (difference.isEmpty()) difference = QStringLiteral("há tabelas a mais");
        QString outcome;
        if (fallback.isEmpty()) {
            outcome = QStringLiteral("O banco de dados restaurado não confere: %1.").arg(difference);
        } else {
            try {
                // The fallback dump replaces the mismatched restore. Either way the function still
                // throws, and the message says which outcome happened.
                PgRestore(db, tools, QDir(fallback).filePath(kServerDumpName));
                AdvanceSequences(after, before);
                outcome = QStringLiteral("O banco de dados restaurado não confere (%1); o banco de dados anterior foi reposto.")
                              .arg(difference);
            } catch (const BackupError &error) {
                outcome = QStringLiteral("O banco de dados restaurado não confere (%1) e o anterior não pôde ser reposto: %2 "
                                         "A cópia do anterior está em %3.")
                              .arg(difference, QString::fromStdString(error.what()), Native(fallback));
            }
        }
        throw BackupError(outcome);
    }
    // Only once the counts match are the sequences moved past the keys given before.
    AdvanceSequences(after, before);
}

qint64 ServerDataSize(QSqlDatabase db) {
    QSqlQuery query(db);
    // Sums pg_table_size over ordinary tables in all non-system schemas. Indexes are not included,
    // since pg_table_size leaves them out.
    if (!query.exec(QStringLiteral("SELECT COALESCE(SUM(pg_table_size(c.oid)), 0) FROM pg_class c JOIN pg_namespace n "
                                   "ON n.oid = c.relnamespace WHERE c.relkind = 'r' AND n.nspname NOT IN "
                                   "('pg_catalog', 'information_schema')")) ||
        !query.next())
        throw BackupError(QStringLiteral("Não foi possível medir o banco de dados %1: %2").arg(db.databaseName(), query.lastError().text()));
    return query.value(0).toLongLong();
}

}  // namespace orvia::maintenance

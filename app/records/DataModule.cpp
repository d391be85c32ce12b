#include "DataModule.h"

#include "Dialogs.h"
#include "PatientSearch.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

#include <string>

namespace orvia::records {

namespace {

// orvia_fold(text): the text case-folded as QString::toCaseFolded does, so filters ignore
// the case of accented letters too (SQLite's own NOCASE folds only A to Z).
void Fold(sqlite3_context *context, int, sqlite3_value **arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(arguments[0])).toCaseFolded().toUtf8();
    sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// orvia_search_upper(text): the name search's upper-casing (SearchUpperUtf8), so the stored
// names are upper-cased by the same rule as the typed text. The result is built in a buffer
// kept between calls, which SQLite copies: one call per stored name in a search.
void SearchUpperFunction(sqlite3_context *context, int, sqlite3_value **arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    thread_local std::string upper;
    upper.assign(text, static_cast<std::size_t>(size));
    SearchUpperUtf8(upper.data(), size);
    sqlite3_result_text(context, upper.data(), size, SQLITE_TRANSIENT);
}

}  // namespace

QString OpenRecordsConnection() {
    const QString name = QStringLiteral("orvia-records-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // The connection's own database is an empty one in memory; the table files are attached
    // to it as they open ("file:" names, so that they open read-write without being created).
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open()) throw DatabaseError(db.lastError().text());
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("Driver SQLite inesperado."));
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.data());
    if (sqlite3_create_function_v2(sqlite, "orvia_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Fold, nullptr,
                                   nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(sqlite, "orvia_search_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   SearchUpperFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(sqlite)));
    // Table files attached from here on are read through memory mapping rather than copied
    // page by page into the page cache: a search that walks every patient or exam costs a
    // third to a half less. It comes before the first ATTACH so that it holds for every file.
    if (sqlite3_exec(sqlite, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(sqlite)));
    return name;
}

namespace {

// A connection to the server of `settings`, added even when it does not open (then `failure`
// says why, and the tables try again as they open).
QString AddServerConnection(const DatabaseSettings &settings, QString &failure) {
    const QString name = QStringLiteral("orvia-records-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.name);
    db.setUserName(settings.user);
    // No password: the client library reads it from ~/.pgpass or the file PGPASSFILE names.
    failure = OpenServerConnection(db);
    return name;
}

}  // namespace

QString OpenServerConnection(QSqlDatabase db) {
    if (!db.isOpen() && !db.open()) return db.lastError().text();
    QSqlQuery session(db);
    for (const QString &statement : SessionStatements())
        if (!session.exec(statement)) return session.lastError().text();
    return {};
}

QString OpenRecordsConnection(const DatabaseSettings &settings) {
    if (settings.backend == Backend::SQLite) return OpenRecordsConnection();
    QString failure;
    const QString name = AddServerConnection(settings, failure);
    if (!failure.isEmpty()) {
        CloseRecordsConnection(name);
        throw DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados %1 em %2: %3")
                                .arg(settings.name, settings.host, failure));
    }
    return name;
}

void CloseRecordsConnection(const QString &name) {
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {

PostErrorAction Warn(const QString &text) {
    ui::Dialogs::Show({nullptr, ui::kInformationCaption, text, ui::DialogIcon::Warning, ui::DialogButtons::Ok});
    return PostErrorAction::Abort;
}

}  // namespace

namespace {

DatabaseSettings FilesIn(const QString &databaseDir) {
    DatabaseSettings settings;
    settings.directory = databaseDir;
    return settings;
}

}  // namespace

// A server that cannot be reached now leaves the tables closed, as a missing table file does.
QString OpenTablesConnection(const DatabaseSettings &settings) {
    if (settings.backend == Backend::SQLite) return OpenRecordsConnection();
    QString failure;
    return AddServerConnection(settings, failure);
}

TDMPrincipal::TDMPrincipal(const QString &databaseDir) : TDMPrincipal(FilesIn(databaseDir)) {}

TDMPrincipal::TDMPrincipal(const DatabaseSettings &settings)
    : databaseDir_(settings.directory),
      backend_(settings.backend),
      connection_(OpenTablesConnection(settings)),
      tblMedicos(*FindTableDef(QStringLiteral("Medicos")), connection_, databaseDir_),
      tblPacientes(*FindTableDef(QStringLiteral("Pacientes")), connection_, databaseDir_),
      tblExames(*FindTableDef(QStringLiteral("Exames")), connection_, databaseDir_),
      tblLaudos(*FindTableDef(QStringLiteral("Laudos")), connection_, databaseDir_),
      tblLaudoTextos(*FindTableDef(QStringLiteral("LaudoTextos")), connection_, databaseDir_) {
    tblPacientes.SetOnPostError(&TDMPrincipal::tblPacientesPostError);
    tblMedicos.SetOnPostError(&TDMPrincipal::tblMedicosPostError);
    tblExames.SetIndexName(QStringLiteral("idxCodPaciente"));
    tblExames.SetMasterLink(&tblPacientes, QStringLiteral("CodPaciente"));
}

TDMPrincipal::~TDMPrincipal() {
    for (TTable *table : {&tblLaudoTextos, &tblLaudos, &tblExames, &tblPacientes, &tblMedicos}) table->Close();
    CloseRecordsConnection(connection_);
}

QSqlDatabase TDMPrincipal::database() const { return QSqlDatabase::database(connection_, false); }

QString TDMPrincipal::PhysicianName(int code) const {
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT \"Nome\" FROM %1 WHERE \"Codigo\" = ?").arg(tblMedicos.Qualified()));
    query.addBindValue(code);
    if (!query.exec()) throw DatabaseError(query.lastError().text());
    return query.next() ? query.value(0).toString() : QString();
}

TTable *TDMPrincipal::Table(const QString &name) {
    for (TTable *table : {&tblMedicos, &tblPacientes, &tblExames, &tblLaudos, &tblLaudoTextos})
        if (table->tableName().compare(name, Qt::CaseInsensitive) == 0) return table;
    return nullptr;
}

PostErrorAction TDMPrincipal::tblPacientesPostError(const DatabaseError &error) {
    if (error.code() == kRequiredFieldEmpty) return Warn(kPatientNameRequiredMessage);
    return PostErrorAction::Fail;
}

PostErrorAction TDMPrincipal::tblMedicosPostError(const DatabaseError &error) {
    if (error.code() == kKeyViolation) return Warn(kPhysicianExistsMessage);
    if (error.code() == kRequiredFieldEmpty) return Warn(kPhysicianNameRequiredMessage);
    return PostErrorAction::Fail;
}

}  // namespace orvia::records

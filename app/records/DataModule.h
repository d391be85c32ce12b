// The data module: one connection to the records, the five tables on it, and the handlers
// that turn the two storing errors of patients and physicians into plain messages. Created
// once at process start and shared by every window; no table is open at creation.
#pragma once

#include "Dialect.h"
#include "Table.h"

#include <QSqlDatabase>
#include <QString>

namespace orvia::records {

inline const QString kPatientNameRequiredMessage = QStringLiteral("É necessário o preenchimento do nome do paciente");
inline const QString kPhysicianExistsMessage = QStringLiteral("Médico já cadastrado.");
inline const QString kPhysicianNameRequiredMessage = QStringLiteral("É necessário o preenchimento do nome do médico.");

// A new connection for table objects: an empty database in memory to which the table files are
// attached as they open, with the case folding and upper-casing the filters and the search
// use. Returns its name; throws DatabaseError when it cannot be opened.
QString OpenRecordsConnection();
// The same on a PostgreSQL server for settings of that backend (its tables must exist:
// ServerSchema.h), the case folding and upper-casing being the server's functions.
QString OpenRecordsConnection(const DatabaseSettings &settings);
// The connection of table objects for `settings`, never throwing for a server that cannot be
// reached now: its tables then stay closed, each saying why, and try again as they open.
QString OpenTablesConnection(const DatabaseSettings &settings);
// Opens the server connection `db` when it is closed and runs SessionStatements() on it; the
// error, or empty.
QString OpenServerConnection(QSqlDatabase db);
// Closes and removes the connection `name`, once no table object uses it.
void CloseRecordsConnection(const QString &name);

class TDMPrincipal {
public:
    // `databaseDir` is the BANCODADOS directory holding the five table files.
    explicit TDMPrincipal(const QString &databaseDir);
    // The records where `settings` (ORVIA.INI [BANCO]) puts them: the SQLite files of
    // settings.directory, or the database of a PostgreSQL server. A server that cannot be
    // reached leaves every table closed, its damage() giving the reason, and is tried again
    // by each Open.
    explicit TDMPrincipal(const DatabaseSettings &settings);
    ~TDMPrincipal();
    TDMPrincipal(const TDMPrincipal &) = delete;
    TDMPrincipal &operator=(const TDMPrincipal &) = delete;

    const QString &databaseDir() const { return databaseDir_; }
    Backend backend() const { return backend_; }
    // The connection for free queries (the explorer's and the search's): every open table is
    // attached to it under its own name, so "SELECT ... FROM Pacientes JOIN Exames ..." works.
    // Its text is the caller's; values go in as bound parameters.
    QSqlDatabase database() const;

    // The table of this name (case ignored), or null.
    TTable *Table(const QString &name);

    // The name of the physician whose key is `code`, empty when there is none; a failing query
    // throws DatabaseError.
    QString PhysicianName(int code) const;

    // Post-error handlers: a warning and a silent abort for the errors they know, the default
    // handling (the error goes on to the caller) for the others.
    static PostErrorAction tblPacientesPostError(const DatabaseError &error);
    static PostErrorAction tblMedicosPostError(const DatabaseError &error);

private:
    QString databaseDir_;
    Backend backend_;
    QString connection_;

public:
    // Declared after the connection: built after it is open, gone before it is removed.
    TTable tblMedicos;
    TTable tblPacientes;
    TTable tblExames;  // detail of tblPacientes through "CodPaciente", ordered by idxCodPaciente
    TTable tblLaudos;
    TTable tblLaudoTextos;
};

}  // namespace orvia::records

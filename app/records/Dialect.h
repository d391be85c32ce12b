// Where the records live (SQLite table files in a directory, or a PostgreSQL server), and the
// few SQL texts that differ between the two engines. Everything else the tables say is the
// same SQL on both: every table is reached as "Name"."Name" (an attached file on SQLite, a
// schema of its own on the server), text filters go through orvia_fold(text) and the name
// search through orvia_search_upper(text), which each connection offers with the same rule.
#pragma once

#include "Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace orvia::records {

// The section [BANCO] of ORVIA.INI. The password is never kept here: the server's client
// library reads it from ~/.pgpass or the file PGPASSFILE names.
struct DatabaseSettings {
    Backend backend = Backend::SQLite;  // TIPO: SQLITE (default) or POSTGRESQL
    QString directory;                  // SQLite: the BANCODADOS directory of the table files
    QString host;                       // HOST: name, address, or a socket directory ("/...")
    int port = 5432;                    // PORTA
    QString name;                       // NOME: the database on the server
    QString user;                       // USUARIO
};

// "SQLITE" or "POSTGRESQL", case and surrounding blanks ignored; anything else (empty included)
// is SQLite.
Backend ParseBackend(const QString &text);

// The engine of an open connection.
Backend BackendOf(const QSqlDatabase &db);

// The column type of `field` in a CREATE TABLE of `backend`.
QString ColumnType(Backend backend, const FieldDef &field);

// The term of an ORDER BY on `column` (quoted): both engines put empty fields first going
// forward and last going back, as SQLite does by itself.
QString OrderTerm(Backend backend, const QString &column, bool forward);

// What follows an INSERT so that the new row's automatic key can be read: on the server the
// key comes back as the statement's one row; SQLite gives it as the last insert id.
QString InsertKeyClause(Backend backend);

// "`text` holds the bound text", case and accents as stored: instr on SQLite, strpos on the
// server (both compare the text as stored, where LIKE would ignore case).
QString ContainsText(Backend backend, const QString &text);

// The key a real-valued code column (qualified and quoted, as E."CodPaciente") names, to be
// compared with an integer key column. The server then reads the key's own index, where
// comparing the key with the real would convert every key (a scan and sort of the whole
// table); a code that is no whole number in the key's range names no key (NULL). SQLite
// compares the two as they are.
QString KeyNamedBy(Backend backend, const QString &column);

// "`column` (quoted) holds the bound value", an empty field matching a null value: IS on
// SQLite, IS NOT DISTINCT FROM on the server.
QString SameValue(Backend backend, const QString &column);

// kKeyViolation, kRequiredFieldEmpty (Table.h) or 0, from the engine's own error code.
int ErrorCodeOf(Backend backend, const QSqlError &error);

// The statements that give a server database the functions the tables' SQL calls; they may run
// again on a database that has them.
QStringList ServerFunctionStatements();

// The statement that moves `table`'s key sequence past its largest key on the server, so the
// next automatic key follows rows stored with their keys given (a trial set, a migration).
QString KeySequenceStatement(const TableDef &table);

// The server keeps each patient's name-search key (orvia_search_upper of "Nome") in a column of
// its own, computed by the server whenever a row is stored: a search by part of the name then
// compares stored text instead of upper-casing every name of the table again. The column is not
// one of the table's fields: the program never reads or writes it.
inline const QString kServerSearchKeyColumn = QStringLiteral("NomeBusca");
// Adds that column to the server's patients table when it lacks it.
QString ServerSearchKeyStatement();

// The statement that lets a server connection name every table by its name alone ("Exames" as
// well as "Exames"."Exames"), and find the functions above.
QString SearchPathStatement();

// What every server connection runs first: the search path above, and dates written as ISO
// texts ("yyyy-MM-dd") whatever the server's own DateStyle, as SQLite keeps them.
QStringList SessionStatements();

}  // namespace orvia::records

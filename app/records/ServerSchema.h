// The tables of the records on a PostgreSQL server: created in the connection's database where
// they are absent, with the same definitions (Schema.h) and first rows as the table files.
#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace orvia::records {

// Creates on the server of `db` (an open QPSQL connection) the functions the tables' SQL calls
// and every table that is absent, each with its first rows (FillNewTable) in one transaction, so
// a failure leaves no half-made table. Returns the names of the tables created. Throws
// DatabaseError when a statement fails.
QStringList CreateMissingServerTables(QSqlDatabase db);

// The names of the tables of TableDefinitions() present in the database of `db`.
QStringList ServerTablesPresent(QSqlDatabase db);

}  // namespace orvia::records

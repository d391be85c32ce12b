/*
 * Sets up the records on a PostgreSQL server. The server functions and the search path are set
 * first. Then the tables already present are listed, and the catalogue counts as new only when
 * none of its three tables is there. Each absent table is created, filled with its first rows, and
 * given its key sequence setting in a transaction of its own. The patient search key statement
 * runs last, whenever Pacientes exists.
 */
#include "ServerSchema.h"

#include "Dialect.h"
#include "Table.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvia::records {

namespace {

// The table name only labels the error message. For the functions and the search path it is a tag
// in parentheses.
void Run(QSqlQuery &query, const QString &statement, const QString &table) {
    if (!query.exec(statement))
        throw DatabaseError(QStringLiteral("Não foi possível criar a tabela %1: %2").arg(table, query.lastError().text()));
}

}  // namespace

QStringList ServerTablesPresent(QSqlDatabase db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Prepared once and rerun for each table. Schema and table are both bound to the table name,
    // since each table lives in a schema of its own name.
    query.prepare(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = ? AND table_name = ?"));
    QStringList present;
    for (const TableDef &table : TableDefinitions()) {
        query.addBindValue(table.name);
        query.addBindValue(table.name);
        if (!query.exec()) throw DatabaseError(query.lastError().text());
        // At most one row comes back. Having one means the table exists.
        if (query.next()) present << table.name;
    }
    return present;
}

QStringList CreateMissingServerTables(QSqlDatabase db) {
    QSqlQuery query(db);
    // The functions go first because the tables' SQL calls them.
    for (const QString &statement : ServerFunctionStatements()) Run(query, statement, QStringLiteral("(funções)"));
    Run(query, SearchPathStatement(), QStringLiteral("(search_path)"));
    const QStringList present = ServerTablesPresent(db);
    // As with the files: only a catalogue missing whole gets the trial set.
    bool newCatalogue = true;
    // One catalogue table present is enough to withhold the trial set. For example, if Fabricantes
    // exists, a missing Modelos is created without trial rows.
    for (const TableDef &table : TableDefinitions())
        if (IsCatalogueTable(table) && present.contains(table.name)) newCatalogue = false;
    QStringList created;
    for (const TableDef &table : TableDefinitions()) {
        if (present.contains(table.name)) continue;
        // One transaction per table: tables committed before a later failure stay created, and the
        // next call skips them.
        if (!db.transaction()) throw DatabaseError(db.lastError().text());
        try {
            for (const QString &statement : CreateStatements(table, table.name, Backend::PostgreSQL))
                Run(query, statement, table.name);
            // FillNewTable reports failure as text. Throwing it here sends it through the rollback
            // below.
            const QString failure = FillNewTable(table, query, newCatalogue);
            if (!failure.isEmpty())
                throw DatabaseError(QStringLiteral("Não foi possível criar a tabela %1: %2").arg(table.name, failure));
            // Rows stored with their keys given leave the sequence behind them.
            query.prepare(KeySequenceStatement(table));
            // The statement is given the table as the quoted schema-qualified name "Name"."Name",
            // and the key column by name.
            query.addBindValue(QuoteIdentifier(table.name) + u'.' + QuoteIdentifier(table.name));
            query.addBindValue(kKeyField);
            if (!query.exec()) throw DatabaseError(query.lastError().text());
            // The result is released before the commit.
            query.finish();
            if (!db.commit()) throw DatabaseError(db.lastError().text());
        } catch (...) {
            // The open result is released before the rollback. The rethrow leaves the tables
            // created so far committed.
            query.finish();
            db.rollback();
            throw;
        }
        // Only committed tables are reported as created.
        created << table.name;
    }
    // Also on a server whose tables an earlier version made.
    if (present.contains(QStringLiteral("Pacientes")) || created.contains(QStringLiteral("Pacientes")))
        Run(query, ServerSearchKeyStatement(), QStringLiteral("Pacientes"));
    return created;
}

}  // namespace orvia::records

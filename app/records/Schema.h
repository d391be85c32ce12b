// The tables of the records and of the trial-lens catalogue: their fields, types and indexes,
// and the creation of the table files at installation. One SQLite file per table, holding one
// table named like the file without its extension ("Pacientes.db" holds "Pacientes"); on a
// PostgreSQL server the same tables, each in a schema of its own name (ServerSchema.h).
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QSqlQuery;

namespace orvia::records {

enum class FieldType {
    AutoKey,  // INTEGER PRIMARY KEY AUTOINCREMENT: assigned on insert, never reused
    Real,     // 8-byte float; the foreign keys live here and are read and written as integers
    Integer,  // 32-bit integer
    Text,     // at most `size` characters
    Memo,     // text of any length
    Date,     // kept as "yyyy-MM-dd"
    Time,     // kept as "HH:mm:ss"
};

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0;  // characters, for Text
    bool required = false;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
    bool primary = false;  // the automatic key itself: no index of its own is built
    bool caseInsensitive = false;  // its text fields compare ignoring case
};

struct TableDef {
    QString name;  // table name, schema name of the attached file, file name without ".db"
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    QString extension = QStringLiteral(".db");  // "CaixaProva.DB" keeps its upper-case one

    QString fileName() const { return name + extension; }
    const FieldDef *field(const QString &fieldName) const;  // null when the table has no such field
    int fieldIndex(const QString &fieldName) const;         // -1 when missing
    const IndexDef *index(const QString &indexName) const;  // null when missing
};

// The name of the automatic key of every table.
inline const QString kKeyField = QStringLiteral("Codigo");

// Medicos, Pacientes, Exames, Laudos, LaudoTextos, then the lens catalogue: Fabricantes,
// Modelos, CaixaProva.
const std::vector<TableDef> &TableDefinitions();
// Null when `name` is not one of the tables.
const TableDef *FindTableDef(const QString &name);
// The three tables of the trial-lens catalogue, manufacturers, models and lenses.
bool IsCatalogueTable(const TableDef &table);

// The engine the records are kept in: SQLite table files, or a PostgreSQL server (Dialect.h).
enum class Backend { SQLite, PostgreSQL };

// The statements that create `table` and its indexes in the database `schema` of `backend`.
QStringList CreateStatements(const TableDef &table, const QString &schema = QStringLiteral("main"),
                             Backend backend = Backend::SQLite);

// Stores through `query` the rows a new `table` starts with: the report editor's standard texts,
// and the trial set of a catalogue created whole (`newCatalogue`). Returns the error, or empty.
QString FillNewTable(const TableDef &table, QSqlQuery &query, bool newCatalogue);

// Creates in `dir` every table file that is absent, empty but for the standard texts of a new
// "LaudoTextos" (StandardTexts.h) and the trial set of a new catalogue (TrialLenses.h), which
// fills the three catalogue tables only when none of them exists; existing files are not opened.
// Returns the file names created. Throws DatabaseError when a file cannot be created.
QStringList CreateMissingTables(const QString &dir);

}  // namespace orvia::records

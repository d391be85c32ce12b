/*
 * Describes the record tables as field and index definitions, built once and looked up by name
 * ignoring case. CreateStatements turns one definition into the CREATE statements for SQLite or
 * PostgreSQL. CreateMissingTables writes each table file that is absent in a directory, using
 * those statements, then fills it through FillNewTable. New files get the standard report texts,
 * and the trial-lens catalogue only when all three catalogue tables are new.
 */
#include "Schema.h"

#include "Dialect.h"
#include "StandardTexts.h"
#include "Table.h"
#include "TrialLenses.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace orvia::records {

namespace {

// Every table's first field is the automatic key named kKeyField.
FieldDef Key() { return {kKeyField, FieldType::AutoKey}; }
// A text field of `size` characters; `required` adds NOT NULL in CreateStatements.
FieldDef Text(const char *name, int size, bool required = false) {
    return {QString::fromUtf8(name), FieldType::Text, size, required};
}
FieldDef Of(const char *name, FieldType type) { return {QString::fromUtf8(name), type}; }

// References between tables, such as CodMedico and CodPaciente, are Real fields holding the
// referenced key.
std::vector<TableDef> BuildDefinitions() {
    std::vector<TableDef> tables;
    // Physicians. Two physicians of the same name are refused ("Médico já cadastrado.").
    tables.push_back({QStringLiteral("Medicos"),
                      {Key(), Text("Nome", 25, true), Text("RG", 15), Text("CIC", 11), Text("CRM", 8), Text("Sexo", 1),
                       Text("EstadoCivil", 1), Text("Conjuge", 40), Of("DataNascimento", FieldType::Date),
                       Text("Naturalidade", 15), Text("NaturalidadeEstado", 2), Text("Pai", 40), Text("Mae", 40),
                       Text("Rua", 40), Text("Complemento", 25), Text("Bairro", 30), Text("Cidade", 35),
                       Text("Estado", 2), Text("CEP", 9), Text("Fone", 11)},
                      {{QStringLiteral("idxNomeMed"), {QStringLiteral("Nome")}, true}}});
    // Patients: the name index orders the search grid and refuses a second patient of the
    // same name; the physician index serves the explorer's patients-of-a-physician listing.
    tables.push_back({QStringLiteral("Pacientes"),
                      {Key(), Of("CodMedico", FieldType::Real), Text("Nome", 50, true), Text("RG", 15),
                       Text("CIC", 11), Text("Sexo", 1), Text("EstadoCivil", 1), Text("Conjuge", 40),
                       Of("DataNascimento", FieldType::Date), Text("Naturalidade", 20),
                       Text("EstadoNaturalidade", 2), Text("Pai", 40), Text("Mae", 40), Text("Rua", 40),
                       Text("Complemento", 40), Text("Bairro", 30), Text("Cidade", 35), Text("Estado", 2),
                       Text("CEP", 9), Text("Profissao", 20), Text("Convenio", 15), Text("Encaminhado", 40),
                       Text("TipoSang", 3), Text("Fone", 11)},
                      {{QStringLiteral("idxNomePac"), {QStringLiteral("Nome")}, true},
                       {QStringLiteral("idxCodMedico"), {QStringLiteral("CodMedico")}}}});
    // Exams refer to their patient through the real CodPaciente, which idxCodPaciente indexes.
    tables.push_back({QStringLiteral("Exames"),
                      {Key(), Of("CodPaciente", FieldType::Real), Of("CodResp", FieldType::Real),
                       Of("Data", FieldType::Date), Of("Hora", FieldType::Time), Text("Olho", 2),
                       Text("TipoExame", 5), Text("BackUp", 10), Of("Diag", FieldType::Memo),
                       Of("Observacao", FieldType::Memo)},
                      {{QStringLiteral("tblExamesIndex1"), {kKeyField}, true, true},
                       {QStringLiteral("idxCodPaciente"), {QStringLiteral("CodPaciente")}}}});
    // Reports also refer to their patient through a real CodPaciente.
    tables.push_back({QStringLiteral("Laudos"),
                      {Key(), Of("CodPaciente", FieldType::Real), Of("MedidaOD", FieldType::Real),
                       Of("MedidaOS", FieldType::Real), Text("BackUp", 10), Of("Data", FieldType::Date),
                       Of("Hora", FieldType::Time)},
                      {{QStringLiteral("idxCodPaciente"), {QStringLiteral("CodPaciente")}}}});
    // The report texts are ordered by Local, then PosCaixa, through idxLocal.
    tables.push_back({QStringLiteral("LaudoTextos"),
                      {Key(), Text("Local", 2), Of("PosCaixa", FieldType::Integer), Text("Texto", 250)},
                      {{QStringLiteral("idxLocal"), {QStringLiteral("Local"), QStringLiteral("PosCaixa")}}}});
    // The trial-lens catalogue: manufacturers, their models and the lenses of each model's
    // trial box. References are reals holding the key above, as in the records.
    tables.push_back({QStringLiteral("Fabricantes"), {Key(), Text("Nome", 100)}, {}});
    // A model refers to its manufacturer through the real CodFabricante.
    tables.push_back({QStringLiteral("Modelos"),
                      {Key(), Of("CodFabricante", FieldType::Real), Text("Modelo", 100)},
                      {{QStringLiteral("idxFabricantes"),
                        {QStringLiteral("CodFabricante"), kKeyField, QStringLiteral("Modelo")}, false, false, true}}});
    // A trial lens refers to its model through the real CodModelo.
    tables.push_back({QStringLiteral("CaixaProva"),
                      {Key(), Of("CodModelo", FieldType::Real), Of("Numero", FieldType::Real),
                       Of("Dioptria", FieldType::Real), Of("Raio", FieldType::Real), Of("Grau", FieldType::Real),
                       Of("Diametro", FieldType::Real)},
                      {{QStringLiteral("idxCodModelo"), {QStringLiteral("CodModelo")}, false, false, true}},
                      QStringLiteral(".DB")});
    return tables;
}

// Runs the prepared `query` once per row of `rows`; the error, or empty.
QString InsertRows(QSqlQuery &query, const QString &sql, const std::vector<QVariantList> &rows) {
    // Stops at the first failing row and returns its error. The rows already inserted stay in the
    // file, which CreateMissingTables then deletes.
    if (!query.prepare(sql)) return query.lastError().text();
    for (const QVariantList &row : rows) {
        for (const QVariant &value : row) query.addBindValue(value);
        if (!query.exec()) return query.lastError().text();
    }
    return {};
}

// The trial set's rows of one catalogue table, with their fixed keys.
QString FillTrialSet(const TableDef &table, QSqlQuery &query) {
    std::vector<QVariantList> rows;
    // Manufacturers and models are inserted with their own fixed codes, so the references below
    // find them.
    if (table.name == QStringLiteral("Fabricantes")) {
        for (const TrialManufacturer &maker : TrialManufacturers()) rows.push_back({maker.code, maker.name});
        return InsertRows(query, QStringLiteral("INSERT INTO \"Fabricantes\" (\"Codigo\", \"Nome\") VALUES (?, ?)"), rows);
    }
    if (table.name == QStringLiteral("Modelos")) {
        // The manufacturer reference is bound as a double to match the Real field.
        for (const TrialModel &model : TrialModels())
            rows.push_back({model.code, static_cast<double>(model.manufacturer), model.name});
        return InsertRows(query,
                          QStringLiteral("INSERT INTO \"Modelos\" (\"Codigo\", \"CodFabricante\", \"Modelo\") VALUES (?, ?, ?)"),
                          rows);
    }
    // Any other catalogue table is CaixaProva. Its rows leave out Codigo, so the engine assigns
    // the keys.
    for (const TrialLens &lens : TrialLenses())
        rows.push_back({static_cast<double>(lens.model), static_cast<double>(lens.number), lens.power, lens.radius,
                        lens.lensPower, lens.diameter});
    return InsertRows(query,
                      QStringLiteral("INSERT INTO \"CaixaProva\" (\"CodModelo\", \"Numero\", \"Dioptria\", \"Raio\", "
                                     "\"Grau\", \"Diametro\") VALUES (?, ?, ?, ?, ?, ?)"),
                      rows);
}

}  // namespace

// Returns the first insert error, or an empty string when the table needs no rows or all went in.
// Catalogue tables are filled only when `newCatalogue` is true. LaudoTextos gets the standard
// texts, and every other table stays empty.
QString FillNewTable(const TableDef &table, QSqlQuery &query, bool newCatalogue) {
    if (IsCatalogueTable(table)) return newCatalogue ? FillTrialSet(table, query) : QString();
    if (table.name != QStringLiteral("LaudoTextos")) return {};
    if (!query.prepare(QStringLiteral("INSERT INTO \"LaudoTextos\" (\"Local\", \"PosCaixa\", \"Texto\") VALUES (?, ?, ?)")))
        return query.lastError().text();
    for (const StandardText &text : StandardTexts()) {
        query.addBindValue(text.local);
        query.addBindValue(text.slot);
        // An empty standard text is stored as NULL, not as an empty string.
        query.addBindValue(text.text.isEmpty() ? QVariant() : QVariant(text.text));
        if (!query.exec()) return query.lastError().text();
    }
    return {};
}

// Returns nullptr for an unknown field. The pointer points into `fields` and stays valid while
// that vector is unchanged.
const FieldDef *TableDef::field(const QString &fieldName) const {
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

// Matches ignoring case and gives the first match's position, or -1.
int TableDef::fieldIndex(const QString &fieldName) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Matches ignoring case; returns nullptr when no index has that name.
const IndexDef *TableDef::index(const QString &indexName) const {
    for (const IndexDef &index : indexes)
        if (index.name.compare(indexName, Qt::CaseInsensitive) == 0) return &index;
    return nullptr;
}

// Built on the first call only, so the references and pointers handed out by the lookups stay
// valid for the rest of the program.
const std::vector<TableDef> &TableDefinitions() {
    static const std::vector<TableDef> tables = BuildDefinitions();
    return tables;
}

bool IsCatalogueTable(const TableDef &table) {
    return table.name == QStringLiteral("Fabricantes") || table.name == QStringLiteral("Modelos") ||
           table.name == QStringLiteral("CaixaProva");
}

// Case is ignored, so "pacientes" finds the Pacientes definition.
const TableDef *FindTableDef(const QString &name) {
    for (const TableDef &table : TableDefinitions())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0) return &table;
    return nullptr;
}

// A required field gets NOT NULL. On the server a CREATE SCHEMA comes first; then come the CREATE
// TABLE and one CREATE INDEX for each index not marked primary.
QStringList CreateStatements(const TableDef &table, const QString &schema, Backend backend) {
    const bool server = backend == Backend::PostgreSQL;
    QStringList columns;
    for (const FieldDef &field : table.fields)
        columns << QuoteIdentifier(field.name) + u' ' + ColumnType(backend, field) +
                       (field.required ? QStringLiteral(" NOT NULL") : QString());
    // The table is always named as schema.table, on both engines.
    const QString qualified = QuoteIdentifier(schema) + u'.' + QuoteIdentifier(table.name);
    QStringList statements;
    // On the server every table has a schema of its own, named like it, as every table file is
    // attached under its own name on SQLite: "Exames"."Exames" names it on both.
    if (server) statements << QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + QuoteIdentifier(schema);
    statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(qualified, columns.join(QStringLiteral(", ")));
    for (const IndexDef &index : table.indexes) {
        // An index marked primary produces no statement.
        if (index.primary) continue;
        QStringList fields;
        for (const QString &field : index.fields) {
            const FieldDef *def = table.field(field);
            // A name with no matching field counts as not text, so it is indexed as plain.
            const bool text = def && (def->type == FieldType::Text || def->type == FieldType::Memo);
            // Ignoring case: SQLite's NOCASE collation; on the server an index on the folded text
            // (the expression the filters compare), the column's own order staying by code point.
            if (index.caseInsensitive && text)
                fields << (server ? QStringLiteral("public.orvia_fold(%1)").arg(QuoteIdentifier(field))
                                  : QuoteIdentifier(field) + QStringLiteral(" COLLATE NOCASE"));
            else
                fields << QuoteIdentifier(field);
        }
        // A server index lives in its table's schema without being named with it.
        statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                               server ? QuoteIdentifier(index.name)
                                      : QuoteIdentifier(schema) + u'.' + QuoteIdentifier(index.name),
                               server ? qualified : QuoteIdentifier(table.name), fields.join(QStringLiteral(", ")));
    }
    // The SQLite index name carries the schema while its ON clause names the table bare, as
    // SQLite's CREATE INDEX requires.
    return statements;
}

// Creates the directory when needed, then each table whose file is missing. It returns the file
// names created in this call and throws DatabaseError on the first failure; tables finished before
// that failure stay in place.
QStringList CreateMissingTables(const QString &dir) {
    if (!QDir().mkpath(dir)) throw DatabaseError(QStringLiteral("Não foi possível criar o diretório %1").arg(dir));
    // A partial catalogue is the clinic's own: only a catalogue missing whole gets the trial set,
    // so no lens ever refers to a model it does not have.
    bool newCatalogue = true;
    // If any one of the three catalogue files exists, no catalogue table gets the trial set, even
    // a missing one.
    for (const TableDef &table : TableDefinitions())
        if (IsCatalogueTable(table) && QFileInfo::exists(QDir(dir).filePath(table.fileName()))) newCatalogue = false;
    QStringList created;
    for (const TableDef &table : TableDefinitions()) {
        const QString path = QDir(dir).filePath(table.fileName());
        // An existing file is never opened or checked here; it is taken as installed.
        if (QFileInfo::exists(path)) continue;
        // The file is written under a temporary name and renamed when complete, so a failed
        // creation never leaves a half-made table that would later pass for an installed one.
        const QString partial = path + QStringLiteral(".partial");
        // Clears a partial file left by an earlier failed attempt, so creation starts from an
        // empty database.
        QFile::remove(partial);
        // A fresh connection name for each table, so it never clashes with the data module's
        // connections or with another creation.
        const QString connection = QStringLiteral("orvia-create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString failure;
        {
            // The inner block ends the lifetime of `db` and `query` before removeDatabase, which
            // Qt requires to drop the connection without warnings.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(partial);
            if (!db.open()) {
                failure = db.lastError().text();
            } else {
                QSqlQuery query(db);
                for (const QString &statement : CreateStatements(table)) {
                    if (!query.exec(statement)) {
                        failure = query.lastError().text();
                        break;
                    }
                }
                // Rows are inserted only when every CREATE statement succeeded.
                if (failure.isEmpty()) failure = FillNewTable(table, query, newCatalogue);
                // Releases the last statement before closing, so the file is no longer held when
                // it is renamed.
                query.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        // QFile::rename refuses an existing target, so a file that appeared meanwhile makes this
        // fail rather than be overwritten.
        if (failure.isEmpty() && !QFile::rename(partial, path)) failure = QStringLiteral("rename failed");
        // The partial file is deleted before throwing, so only whole tables ever carry the real
        // name.
        if (!failure.isEmpty()) {
            QFile::remove(partial);
            throw DatabaseError(QStringLiteral("Não foi possível criar a tabela %1: %2").arg(path, failure));
        }
        created << table.fileName();
    }
    return created;
}

}  // namespace orvia::records

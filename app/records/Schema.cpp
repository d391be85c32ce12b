#include "Schema.h"

#include "StandardTexts.h"
#include "Table.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace orvia::records {

namespace {

FieldDef Key() { return {kKeyField, FieldType::AutoKey}; }
FieldDef Text(const char *name, int size, bool required = false) {
    return {QString::fromUtf8(name), FieldType::Text, size, required};
}
FieldDef Of(const char *name, FieldType type) { return {QString::fromUtf8(name), type}; }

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
    tables.push_back({QStringLiteral("Exames"),
                      {Key(), Of("CodPaciente", FieldType::Real), Of("CodResp", FieldType::Real),
                       Of("Data", FieldType::Date), Of("Hora", FieldType::Time), Text("Olho", 2),
                       Text("TipoExame", 5), Text("BackUp", 10), Of("Diag", FieldType::Memo),
                       Of("Observacao", FieldType::Memo)},
                      {{QStringLiteral("tblExamesIndex1"), {kKeyField}, true, true},
                       {QStringLiteral("idxCodPaciente"), {QStringLiteral("CodPaciente")}}}});
    tables.push_back({QStringLiteral("Laudos"),
                      {Key(), Of("CodPaciente", FieldType::Real), Of("MedidaOD", FieldType::Real),
                       Of("MedidaOS", FieldType::Real), Text("BackUp", 10), Of("Data", FieldType::Date),
                       Of("Hora", FieldType::Time)},
                      {{QStringLiteral("idxCodPaciente"), {QStringLiteral("CodPaciente")}}}});
    tables.push_back({QStringLiteral("LaudoTextos"),
                      {Key(), Text("Local", 2), Of("PosCaixa", FieldType::Integer), Text("Texto", 250)},
                      {{QStringLiteral("idxLocal"), {QStringLiteral("Local"), QStringLiteral("PosCaixa")}}}});
    return tables;
}

QString ColumnType(const FieldDef &field) {
    switch (field.type) {
    case FieldType::AutoKey: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Real: return QStringLiteral("REAL");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(field.size);
    case FieldType::Memo: return QStringLiteral("TEXT");
    // Declared DATE and TIME (numeric affinity): the ISO texts are no numbers, so they stay texts.
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    }
    return {};
}

// The rows a new table starts with: the report editor's standard texts. Returns the error.
QString FillNewTable(const TableDef &table, QSqlQuery &query) {
    if (table.name != QStringLiteral("LaudoTextos")) return {};
    if (!query.prepare(QStringLiteral("INSERT INTO \"LaudoTextos\" (\"Local\", \"PosCaixa\", \"Texto\") VALUES (?, ?, ?)")))
        return query.lastError().text();
    for (const StandardText &text : StandardTexts()) {
        query.addBindValue(text.local);
        query.addBindValue(text.slot);
        query.addBindValue(text.text.isEmpty() ? QVariant() : QVariant(text.text));
        if (!query.exec()) return query.lastError().text();
    }
    return {};
}

}  // namespace

const FieldDef *TableDef::field(const QString &fieldName) const {
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

int TableDef::fieldIndex(const QString &fieldName) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const IndexDef *TableDef::index(const QString &indexName) const {
    for (const IndexDef &index : indexes)
        if (index.name.compare(indexName, Qt::CaseInsensitive) == 0) return &index;
    return nullptr;
}

const std::vector<TableDef> &TableDefinitions() {
    static const std::vector<TableDef> tables = BuildDefinitions();
    return tables;
}

const TableDef *FindTableDef(const QString &name) {
    for (const TableDef &table : TableDefinitions())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0) return &table;
    return nullptr;
}

QStringList CreateStatements(const TableDef &table, const QString &schema) {
    QStringList columns;
    for (const FieldDef &field : table.fields)
        columns << QuoteIdentifier(field.name) + u' ' + ColumnType(field) + (field.required ? QStringLiteral(" NOT NULL") : QString());
    const QString qualified = QuoteIdentifier(schema) + u'.' + QuoteIdentifier(table.name);
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)").arg(qualified, columns.join(QStringLiteral(", ")))};
    for (const IndexDef &index : table.indexes) {
        if (index.primary) continue;
        QStringList fields;
        for (const QString &field : index.fields) fields << QuoteIdentifier(field);
        statements << QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                          .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), QuoteIdentifier(schema),
                               QuoteIdentifier(index.name), QuoteIdentifier(table.name), fields.join(QStringLiteral(", ")));
    }
    return statements;
}

QStringList CreateMissingTables(const QString &dir) {
    if (!QDir().mkpath(dir)) throw DatabaseError(QStringLiteral("Não foi possível criar o diretório %1").arg(dir));
    QStringList created;
    for (const TableDef &table : TableDefinitions()) {
        const QString path = QDir(dir).filePath(table.fileName());
        if (QFileInfo::exists(path)) continue;
        // The file is written under a temporary name and renamed when complete, so a failed
        // creation never leaves a half-made table that would later pass for an installed one.
        const QString partial = path + QStringLiteral(".partial");
        QFile::remove(partial);
        const QString connection = QStringLiteral("orvia-create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString failure;
        {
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
                if (failure.isEmpty()) failure = FillNewTable(table, query);
                query.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        if (failure.isEmpty() && !QFile::rename(partial, path)) failure = QStringLiteral("rename failed");
        if (!failure.isEmpty()) {
            QFile::remove(partial);
            throw DatabaseError(QStringLiteral("Não foi possível criar a tabela %1: %2").arg(path, failure));
        }
        created << table.fileName();
    }
    return created;
}

}  // namespace orvia::records

/*
 * Copies every table's rows, keys included, from one records backend to another. MigrateRecords
 * opens a Side for each end, each with its own connection and every table open, and refuses a
 * target that already has clinic rows. Then, within one target transaction, it replaces each
 * table's rows with the source's in key order, checks that both sides list the same keys, and
 * carries the key sequence forward. Any failure rolls the target back and rethrows.
 */
#include "Migration.h"

#include "DataModule.h"
#include "ServerSchema.h"
#include "Table.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace orvia::records {

namespace {

// The tables of one side on a connection of their own, every one open.
class Side {
public:
    // SQLite files must exist before the connection attaches them, while server tables are created
    // through the open connection, hence the split around OpenRecordsConnection.
    Side(const DatabaseSettings &settings, bool create) : settings_(settings) {
        if (create && settings.backend == Backend::SQLite) CreateMissingTables(settings.directory);
        connection_ = OpenRecordsConnection(settings);
        if (create && settings.backend == Backend::PostgreSQL) CreateMissingServerTables(db());
        for (const TableDef &def : TableDefinitions()) {
            tables_.push_back(std::make_unique<TTable>(def, connection_, settings.directory));
            if (!tables_.back()->Open())
                throw DatabaseError(QStringLiteral("A tabela %1 não pode ser aberta: %2")
                                        .arg(def.name, tables_.back()->damage()));
        }
    }
    ~Side() {
        // Tables go first, since the connection may only be removed once no table object uses it.
        tables_.clear();
        CloseRecordsConnection(connection_);
    }
    Side(const Side &) = delete;
    Side &operator=(const Side &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(connection_, false); }
    Backend backend() const { return settings_.backend; }
    TTable &table(std::size_t i) { return *tables_[i]; }

    QSqlQuery Run(const QString &sql, const QVariantList &binds = {}) {
        QSqlQuery query(db());
        query.setForwardOnly(true);
        if (!query.prepare(sql)) throw DatabaseError(query.lastError().text());
        for (const QVariant &bind : binds) query.addBindValue(bind);
        if (!query.exec()) throw DatabaseError(query.lastError().text());
        return query;
    }
    std::vector<int> Keys(const TTable &table) {
        QSqlQuery query = Run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QuoteIdentifier(kKeyField), table.Qualified()));
        std::vector<int> keys;
        while (query.next()) keys.push_back(query.value(0).toInt());
        return keys;
    }
    // The highest key this side's sequence has given (deleted rows included), 0 for none.
    int LastKeyGiven(const TTable &table) {
        // SQLite keeps the counter in the sqlite_sequence of the file attached under the table's
        // name; on the server it is the serial sequence behind the key column. No row, or a NULL
        // last_value from a sequence never used, gives 0.
        QSqlQuery query = backend() == Backend::SQLite
                              ? Run(QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = ?")
                                        .arg(QuoteIdentifier(table.tableName())),
                                    {table.tableName()})
                              : Run(QStringLiteral("SELECT last_value FROM pg_sequences WHERE schemaname = ? AND "
                                                   "sequencename = (SELECT relname FROM pg_class WHERE oid = "
                                                   "pg_get_serial_sequence(?, ?)::regclass)"),
                                    {table.tableName(), table.Qualified(), kKeyField});
        return query.next() ? query.value(0).toInt() : 0;
    }
    // Makes the next key of `table` follow `lastKey` (and every key stored).
    void SetLastKeyGiven(const TTable &table, int lastKey) {
        if (backend() == Backend::SQLite) {
            const QString sequence = QuoteIdentifier(table.tableName()) + QStringLiteral(".sqlite_sequence");
            Run(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(sequence), {table.tableName()});
            // With 0 no row is left, so SQLite starts the keys again at 1.
            if (lastKey > 0)
                Run(QStringLiteral("INSERT INTO %1 (name, seq) VALUES (?, ?)").arg(sequence), {table.tableName(), lastKey});
            return;
        }
        // is_called follows lastKey: 57 gives setval(seq, 57, true) and the next key 58, while 0
        // gives setval(seq, 1, false) and the next key 1.
        Run(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, ?)"),
            {table.Qualified(), kKeyField, std::max(lastKey, 1), lastKey > 0});
    }

private:
    DatabaseSettings settings_;
    QString connection_;
    std::vector<std::unique_ptr<TTable>> tables_;
};

// Only these must be empty on the target; rows of the other tables are overwritten by the DELETE
// below.
const QStringList kClinicTables{QStringLiteral("Medicos"), QStringLiteral("Pacientes"), QStringLiteral("Exames"),
                                QStringLiteral("Laudos")};

}  // namespace

std::vector<MigratedTable> MigrateRecords(const DatabaseSettings &from, const DatabaseSettings &to) {
    Side source(from, false);
    Side target(to, true);
    const std::vector<TableDef> &defs = TableDefinitions();
    // The index i pairs defs with both sides' tables because each Side built its tables in
    // TableDefinitions() order.
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (kClinicTables.contains(defs[i].name) && target.table(i).RecordCount() > 0)
            throw DatabaseError(QStringLiteral("O destino já tem registros na tabela %1.").arg(defs[i].name));

    std::vector<MigratedTable> moved;
    QSqlDatabase db = target.db();
    if (!db.transaction()) throw DatabaseError(db.lastError().text());
    try {
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const TableDef &def = defs[i];
            TTable &in = source.table(i);
            TTable &out = target.table(i);
            QStringList columns, marks;
            for (const FieldDef &field : def.fields) {
                columns << QuoteIdentifier(field.name);
                marks << QStringLiteral("?");
            }
            // Runs inside the transaction, so a rollback brings the deleted rows back.
            target.Run(QStringLiteral("DELETE FROM %1").arg(out.Qualified()));
            // Columns are selected in the same field order as the INSERT's column list, so value f
            // binds to field f.
            QSqlQuery rows = source.Run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                            .arg(columns.join(QStringLiteral(", ")), in.Qualified(), QuoteIdentifier(kKeyField)));
            QSqlQuery insert(db);
            if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(out.Qualified(), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
                throw DatabaseError(insert.lastError().text());
            MigratedTable result{def.name};
            while (rows.next()) {
                for (std::size_t f = 0; f < def.fields.size(); ++f)
                    insert.addBindValue(ToStorage(def.fields[f], rows.value(static_cast<int>(f))));
                if (!insert.exec())
                    throw DatabaseError(QStringLiteral("%1: %2").arg(def.name, insert.lastError().text()));
                ++result.rows;
            }
            const std::vector<int> keys = source.Keys(in);
            if (target.Keys(out) != keys)
                throw DatabaseError(QStringLiteral("As chaves da tabela %1 não conferem após a cópia.").arg(def.name));
            // The sequence can be ahead of the largest key when the last rows were deleted:
            // sequence 120 with keys ending at 118 gives 120, so keys 119 and 120 are not given
            // again; with no sequence row and keys ending at 40 it gives 40.
            result.lastKey = std::max(source.LastKeyGiven(in), keys.empty() ? 0 : keys.back());
            target.SetLastKeyGiven(out, result.lastKey);
            moved.push_back(result);
        }
        if (!db.commit()) throw DatabaseError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
    return moved;
}

}  // namespace orvia::records

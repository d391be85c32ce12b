/*
 * TTable is a cursor over one table of the records, holding one current row. Open either attaches
 * the SQLite file as a schema named like the table, after a page check, or checks the server's
 * columns; both then position on the first row. Moves are single-row keyset queries whose WHERE
 * comes from Conditions (master link plus filter) and whose order comes from OrderFields (index
 * fields plus key). Changes go through Edit or Append, then SetValue, then Post or Cancel, with
 * saved_ holding the row as read for both the undo and the optimistic update. Every move first
 * posts a pending edit through CheckBrowseMode. After each move, RowChanged makes every linked
 * detail table rerun First.
 */
#include "Table.h"

#include "DataModule.h"
#include "Dialect.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace orvia::records {

// Post raises this when its optimistic UPDATE matched no row but the key still exists.
const QString kRowChangedMessage = QStringLiteral(
    "Este registro foi alterado por outra estação de trabalho depois que você começou a editá-lo. "
    "Suas alterações não foram gravadas: cancele a edição para ver os dados atuais e refaça as alterações.");
const QString kRowDeletedMessage = QStringLiteral(
    "Este registro foi excluído por outra estação de trabalho depois que você começou a editá-lo. "
    "Suas alterações não foram gravadas.");

// Inner double quotes are doubled, so a"b becomes "a""b".
QString QuoteIdentifier(const QString &name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

namespace {

// Text and Memo fields are the ones Conditions compares through orvia_fold.
bool IsText(FieldType type) { return type == FieldType::Text || type == FieldType::Memo; }

const char *Operator(FilterOp op) {
    switch (op) {
    case FilterOp::Equal: return "=";
    case FilterOp::NotEqual: return "<>";
    case FilterOp::Less: return "<";
    case FilterOp::LessOrEqual: return "<=";
    case FilterOp::Greater: return ">";
    case FilterOp::GreaterOrEqual: return ">=";
    // StartsWith has no single operator: Conditions builds its own expression for it and never
    // asks here.
    case FilterOp::StartsWith: break;
    }
    return "=";
}

}  // namespace

// The backend is read from the connection without opening it. row_ has one slot per field, and Key
// and Post treat slot 0 as the key.
TTable::TTable(const TableDef &definition, QString connection, QString dir)
    : def_(definition),
      connection_(std::move(connection)),
      dir_(std::move(dir)),
      backend_(BackendOf(QSqlDatabase::database(connection_, false))),
      row_(definition.fields.size()) {}

TTable::~TTable() {
    // The link is undone on both sides so that no table keeps a pointer to this one: it leaves its
    // master's list, and its details lose their master.
    ClearMasterLink();
    for (TTable *detail : details_) detail->master_ = nullptr;
    details_.clear();
    Close();
}

QString TTable::filePath() const { return dir_ + u'/' + def_.fileName(); }

// The schema of the attached file, or the server schema, holds a table of the same name, so both
// parts are the table name.
QString TTable::Qualified() const { return QuoteIdentifier(def_.name) + u'.' + QuoteIdentifier(def_.name); }

namespace {

// The file as it stands: its size and time of last change, to the millisecond.
QString FileStamp(const QFileInfo &file) {
    // For example, a file of 40960 bytes gives "40960@" followed by its change time in
    // milliseconds. Any write that changes either part changes the stamp.
    return QString::number(file.size()) + u'@' +
           QString::number(file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
}

}  // namespace

bool TTable::Open() {
    // An open table is not checked again.
    if (active()) return true;
    // Cleared so that damage_ explains only this attempt's failure.
    damage_.clear();
    if (backend_ == Backend::PostgreSQL) return OpenOnServer();
    const QString path = filePath();
    const QFileInfo file(path);
    // A missing file returns with damage_ empty, which tells it apart from a damaged file.
    if (!file.isFile()) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // An attachment left over from a Close whose detach failed is reused.
    if (!attached_) {
        // "mode=rw": the engine itself refuses to create a file that vanished meanwhile.
        QSqlQuery attach(db);
        // A schema name cannot be a bound value, so it is quoted into the text.
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + QuoteIdentifier(def_.name));
        attach.addBindValue(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                            QStringLiteral("?mode=rw"));
        if (!attach.exec()) {
            // A file that is no database (SQLITE_NOTADB) or a damaged one (SQLITE_CORRUPT) is
            // told apart from a file that cannot be opened.
            const QString code = attach.lastError().nativeErrorCode();
            // Any other failure leaves damage_ empty, so the file counts as unopenable rather than
            // damaged.
            if (code == QLatin1String("26") || code == QLatin1String("11")) damage_ = attach.lastError().databaseText();
            return false;
        }
        attached_ = true;
    }
    // A damaged page must not reach the windows as an error on every move: the file is
    // checked first (only reading it), and a damaged one stays closed as it is. A file already
    // found sound is checked again only once it has changed.
    const QString stamp = FileStamp(file);
    // checkedStamp_ survives Close, so reopening an unchanged file skips the quick check.
    if (stamp != checkedStamp_) {
        damage_ = CheckPages();
        if (!damage_.isEmpty()) {
            // A damaged file is not left attached.
            Detach();
            return false;
        }
        checkedStamp_ = stamp;
    }
    // The file must hold this table with every field; anything else is no installed table.
    QStringList columns;
    {
        QSqlQuery info(db);
        // Both arguments are the table name: the table inside the schema of the same name.
        info.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
        info.addBindValue(def_.name);
        info.addBindValue(def_.name);
        // A failed query leaves no columns, so the table counts as incomplete and stays closed.
        if (info.exec())
            while (info.next()) columns << info.value(0).toString();
    }
    // Extra columns are allowed. Names match ignoring case.
    const bool complete = std::all_of(def_.fields.begin(), def_.fields.end(), [&](const FieldDef &field) {
        return columns.contains(field.name, Qt::CaseInsensitive);
    });
    if (!complete) {
        Detach();
        return false;
    }
    // Browse is set first because First goes through CheckBrowseMode, which refuses an inactive
    // table.
    state_ = TableState::Browse;
    try {
        First();
    } catch (const DatabaseError &error) {
        // Damage the check did not see: the table stays closed all the same.
        state_ = TableState::Inactive;
        ClearRow();
        damage_ = QString::fromStdString(error.what());
        // Cleared so that the next Open checks the pages again even if the file has not changed.
        checkedStamp_.clear();
        Detach();
        // The details rerun First. With this table inactive, their Conditions give FALSE and they
        // show no rows.
        RowChanged();
        return false;
    }
    return true;
}

bool TTable::OpenOnServer() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // The connection's own error text, or empty when it is usable.
    damage_ = OpenServerConnection(db);
    if (!damage_.isEmpty()) return false;
    // The server keeps its own pages sound: only the table and its fields are checked.
    QSqlQuery info(db);
    info.setForwardOnly(true);
    // Schema and table both bound to the table name, as for the table files.
    info.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = ? AND table_name = ?"));
    info.addBindValue(def_.name);
    info.addBindValue(def_.name);
    QStringList columns;
    if (info.exec())
        while (info.next()) columns << info.value(0).toString();
    const bool complete = std::all_of(def_.fields.begin(), def_.fields.end(), [&](const FieldDef &field) {
        return columns.contains(field.name, Qt::CaseInsensitive);
    });
    if (!complete) {
        // No file to point at on a server: the reason is what the start-up can tell.
        damage_ = columns.isEmpty() ? QStringLiteral("a tabela não existe no banco de dados %1").arg(db.databaseName())
                                    : QStringLiteral("a tabela não tem todos os seus campos no banco de dados %1")
                                          .arg(db.databaseName());
        return false;
    }
    state_ = TableState::Browse;
    try {
        First();
    } catch (const DatabaseError &error) {
        // Nothing to detach on a server: only the state and the row are reset.
        state_ = TableState::Inactive;
        ClearRow();
        damage_ = QString::fromStdString(error.what());
        RowChanged();
        return false;
    }
    return true;
}

QString TTable::CheckPages() const {
    QSqlQuery check(QSqlDatabase::database(connection_, false));
    check.setForwardOnly(true);
    // The first few problems tell enough; a sound file gives the single line "ok".
    if (!check.exec(QStringLiteral("PRAGMA %1.quick_check(5)").arg(QuoteIdentifier(def_.name)))) {
        const QString text = check.lastError().databaseText();
        // The engine's own text when it has one, else Qt's composed message.
        return text.isEmpty() ? check.lastError().text() : text;
    }
    QStringList found;
    while (check.next()) found << check.value(0).toString();
    if (found == QStringList{QStringLiteral("ok")}) return {};
    // No rows and no error still counts as damage, with "quick_check" as the reason, so that
    // damage_ is never empty for a failed check.
    return found.isEmpty() ? QStringLiteral("quick_check") : found.join(QStringLiteral("; "));
}

void TTable::Detach() {
    if (!attached_) return;
    QSqlQuery detach(QSqlDatabase::database(connection_, false));
    // On failure attached_ stays set, and the next Open skips the ATTACH.
    if (detach.exec(QStringLiteral("DETACH DATABASE ") + QuoteIdentifier(def_.name))) attached_ = false;
}

void TTable::Close() {
    if (!active()) return;
    // A pending Edit or Insert is discarded, not stored.
    if (state_ != TableState::Browse) Cancel();
    state_ = TableState::Inactive;
    ClearRow();
    // Detaching fails only while a free query still reads the file; it stays attached for the next Open.
    if (QSqlDatabase::database(connection_, false).isOpen()) Detach();
    RowChanged();
}

bool TTable::Reopen() {
    Close();
    // checkedStamp_ is kept, so the pages are checked again only if the file changed meanwhile.
    return Open();
}

const FieldDef &TTable::FieldOf(const QString &field) const {
    // An unknown field name throws in FieldPosition before any indexing.
    return def_.fields[static_cast<std::size_t>(FieldPosition(field))];
}

int TTable::FieldPosition(const QString &field) const {
    const int position = def_.fieldIndex(field);
    if (position < 0) throw DatabaseError(QStringLiteral("Campo '%1' não encontrado na tabela %2.").arg(field, def_.name));
    return position;
}

QStringList TTable::OrderFields() const {
    QStringList fields;
    // With no index chosen, or an unknown name, the order is the key alone.
    if (const IndexDef *index = def_.index(indexName_)) fields = index->fields;
    // The key closes every order so that no two rows compare equal. For example, an index on Nome
    // gives Nome, Codigo.
    if (!fields.contains(kKeyField)) fields << kKeyField;
    return fields;
}

// binds receives one value per "?" in the order they appear in the returned text.
QString TTable::Conditions(QVariantList &binds) const {
    QStringList parts;
    if (master_) {
        // With no master row to match, or the master's row not yet stored, the detail shows
        // nothing.
        if (!master_->active() || !master_->hasRow_ || master_->state_ == TableState::Insert) return QStringLiteral("FALSE");
        parts << QuoteIdentifier(FieldOf(masterField_).name) + QStringLiteral(" = ?");
        // The detail field must equal the master's current key.
        binds << master_->Key();
    }
    for (const FilterCondition &condition : filter_) {
        const FieldDef &field = FieldOf(condition.field);
        const QString column = QuoteIdentifier(field.name);
        const QVariant value = ToStorage(field, condition.value);
        // A null value, including an empty string after ToStorage, matches by IS NULL or IS NOT
        // NULL. An empty prefix matches every row. Ordered comparisons with null match none.
        if (value.isNull()) {
            parts << (condition.op == FilterOp::Equal      ? column + QStringLiteral(" IS NULL")
                      : condition.op == FilterOp::NotEqual ? column + QStringLiteral(" IS NOT NULL")
                      : condition.op == FilterOp::StartsWith ? QStringLiteral("TRUE")
                                                             : QStringLiteral("FALSE"));
        } else if (IsText(field.type)) {
            // Both sides folded by the engine's own orvia_fold, so "JOSÉ" matches "josé" by one
            // rule on either engine.
            const QString text = value.toString();
            if (condition.op == FilterOp::StartsWith) {
                // A prefix match: for "jo", the first 2 folded characters of the column must equal
                // orvia_fold('jo'), so "JOSÉ" matches. The text is bound twice, once for the
                // length and once for the comparison.
                parts << QStringLiteral("substr(orvia_fold(%1), 1, length(orvia_fold(?))) = orvia_fold(?)").arg(column);
                binds << text << text;
            } else {
                parts << QStringLiteral("orvia_fold(%1) %2 orvia_fold(?)").arg(column, QLatin1String(Operator(condition.op)));
                binds << text;
            }
        } else {
            // A prefix test is refused on a non-text field rather than run.
            if (condition.op == FilterOp::StartsWith)
                throw DatabaseError(QStringLiteral("O campo %1 não é de texto.").arg(field.name));
            parts << column + u' ' + QLatin1String(Operator(condition.op)) + QStringLiteral(" ?");
            binds << value;
        }
    }
    // Each part is parenthesised before joining, e.g. "(a = ?) AND (b > ?)". No parts means no
    // restriction.
    return parts.isEmpty() ? QStringLiteral("TRUE") : u'(' + parts.join(QStringLiteral(") AND (")) + u')';
}

// The values are kept as stored; FromStorage converts them when read. When no row is found, row_
// and hasRow_ are left untouched. A failure to prepare or run throws.
bool TTable::Fetch(const QString &sql, const QVariantList &binds) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw EngineError(query.lastError());
    for (const QVariant &bind : binds) query.addBindValue(bind);
    if (!query.exec()) throw EngineError(query.lastError());
    if (!query.next()) return false;
    // SelectList lists the fields in definition order, so column i is field i.
    for (std::size_t i = 0; i < def_.fields.size(); ++i) row_[i] = query.value(static_cast<int>(i));
    hasRow_ = true;
    return true;
}

namespace {

QString SelectList(const TableDef &def) {
    QStringList columns;
    for (const FieldDef &field : def.fields) columns << QuoteIdentifier(field.name);
    return columns.join(QStringLiteral(", "));
}

QString OrderBy(Backend backend, const QStringList &fields, bool forward) {
    QStringList parts;
    // Each field is quoted and given its direction by the backend's OrderTerm.
    for (const QString &field : fields) parts << OrderTerm(backend, QuoteIdentifier(field), forward);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// The row-value comparison makes ties fall through to the next field. For example, ordered by
// Nome, Codigo from ("Ana", 7), forward finds another "Ana" with key 9 before any "Bruno".
bool TTable::Step(bool forward) {
    // Keyset step: the first row whose (order fields, key) come after the current row's.
    QVariantList binds;
    const QString where = Conditions(binds);
    const QStringList order = OrderFields();
    QStringList columns, marks;
    for (const QString &field : order) {
        columns << QuoteIdentifier(field);
        marks << QStringLiteral("?");
        // The current row's stored values follow Conditions' binds, matching the order of the
        // placeholders in the statement.
        binds << row_[static_cast<std::size_t>(FieldPosition(field))];
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND (%4) %5 (%6) ORDER BY %7 LIMIT 1")
                            .arg(SelectList(def_), Qualified(), where, columns.join(QStringLiteral(", ")),
                                 forward ? QStringLiteral(">") : QStringLiteral("<"), marks.join(QStringLiteral(", ")),
                                 OrderBy(backend_, order, forward));
    return Fetch(sql, binds);
}

// Returns false only when a pending Post is aborted through onPostError_. The callers then stay
// where they are.
bool TTable::CheckBrowseMode() {
    if (!active()) throw DatabaseError(QStringLiteral("A tabela %1 não está aberta.").arg(def_.name));
    if (state_ == TableState::Browse) return true;
    return Post();
}

void TTable::First() {
    if (!CheckBrowseMode()) return;
    QVariantList binds;
    const QString where = Conditions(binds);
    const bool found = Fetch(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                 .arg(SelectList(def_), Qualified(), where, OrderBy(backend_, OrderFields(), true)),
                             binds);
    // An empty result leaves no row, with both bof and eof set.
    if (!found) ClearRow();
    bof_ = true;
    eof_ = !found;
    RowChanged();
}

void TTable::Last() {
    if (!CheckBrowseMode()) return;
    QVariantList binds;
    const QString where = Conditions(binds);
    const bool found = Fetch(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                 .arg(SelectList(def_), Qualified(), where, OrderBy(backend_, OrderFields(), false)),
                             binds);
    if (!found) ClearRow();
    // After Last, eof holds. bof holds too only when nothing was found.
    eof_ = true;
    bof_ = !found;
    RowChanged();
}

void TTable::Next() {
    if (!CheckBrowseMode()) return;
    // Without a current row there is no place to step from: only eof is set.
    if (hasRow_ && Step(true)) {
        bof_ = eof_ = false;
        RowChanged();
    } else {
        // The row stays current and no RowChanged is sent. Only the end is marked.
        eof_ = true;
    }
}

void TTable::Prior() {
    if (!CheckBrowseMode()) return;
    if (hasRow_ && Step(false)) {
        bof_ = eof_ = false;
        RowChanged();
    } else {
        bof_ = true;
    }
}

// The count honours the master link and the filter, like the moves do.
int TTable::RecordCount() const {
    if (!active()) throw DatabaseError(QStringLiteral("A tabela %1 não está aberta.").arg(def_.name));
    QVariantList binds;
    const QString where = Conditions(binds);
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(Qualified(), where));
    for (const QVariant &bind : binds) query.addBindValue(bind);
    if (!query.exec() || !query.next()) throw EngineError(query.lastError());
    return query.value(0).toInt();
}

// Reads every matching row in the current order without moving the cursor. An inactive table gives
// no rows rather than an error.
std::vector<std::vector<QVariant>> TTable::Rows() const {
    if (!active()) return {};
    QVariantList binds;
    const QString where = Conditions(binds);
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                           .arg(SelectList(def_), Qualified(), where, OrderBy(backend_, OrderFields(), true))))
        throw EngineError(query.lastError());
    for (const QVariant &bind : binds) query.addBindValue(bind);
    if (!query.exec()) throw EngineError(query.lastError());
    std::vector<std::vector<QVariant>> rows;
    while (query.next()) {
        std::vector<QVariant> row(def_.fields.size());
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = FromStorage(def_.fields[i], query.value(static_cast<int>(i)));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool TTable::Locate(int key) {
    if (!CheckBrowseMode()) return false;
    QVariantList binds;
    const QString where = Conditions(binds);
    // The key is bound last, after the binds of Conditions, matching its placeholder after the
    // WHERE parts.
    binds << key;
    const std::vector<QVariant> before = row_;
    const bool hadRow = hasRow_;
    if (!Fetch(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ?")
                   .arg(SelectList(def_), Qualified(), where, QuoteIdentifier(kKeyField)),
               binds)) {
        // A key outside the filter or the master link counts as not found. The current row and its
        // flags are kept.
        row_ = before;
        hasRow_ = hadRow;
        return false;
    }
    bof_ = eof_ = false;
    RowChanged();
    return true;
}

bool TTable::Locate(const QString &field, const QVariant &value) {
    if (!CheckBrowseMode()) return false;
    // The filter's own equality (text ignoring case) added to the filter in force.
    const std::vector<FilterCondition> kept = filter_;
    // A temporary Equal condition, so that the search uses the filter's own rules, text ignoring
    // case included.
    filter_.push_back({field, FilterOp::Equal, value});
    QVariantList binds;
    QString where;
    try {
        where = Conditions(binds);
    } catch (...) {
        // The filter in force is restored even when Conditions throws, e.g. for an unknown field.
        filter_ = kept;
        throw;
    }
    filter_ = kept;
    // The first match in the current order becomes current.
    if (!Fetch(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                   .arg(SelectList(def_), Qualified(), where, OrderBy(backend_, OrderFields(), true)),
               binds))
        return false;
    bof_ = eof_ = false;
    RowChanged();
    return true;
}

void TTable::Refresh() {
    if (!CheckBrowseMode()) return;
    // The current row is read again by its key alone, without the filter. If that row is gone, the
    // table falls back to First.
    if (!hasRow_ || !Fetch(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(SelectList(def_), Qualified(), QuoteIdentifier(kKeyField)),
                           {row_[0]})) {
        First();
        return;
    }
    RowChanged();
}

void TTable::SetIndexName(const QString &indexName) {
    // An empty name selects key order. An unknown name throws before anything changes.
    const IndexDef *index = indexName.isEmpty() ? nullptr : def_.index(indexName);
    if (!indexName.isEmpty() && !index)
        throw DatabaseError(QStringLiteral("Índice '%1' não encontrado na tabela %2.").arg(indexName, def_.name));
    // Choosing the primary index also means plain key order, since OrderFields adds the key
    // anyway.
    indexName_ = index && !index->primary ? index->name : QString();
    if (active()) First();
}

void TTable::SetFilter(std::vector<FilterCondition> conditions) {
    // Every field is checked before the filter is replaced, so a bad name leaves the old filter in
    // force.
    for (const FilterCondition &condition : conditions) FieldPosition(condition.field);
    filter_ = std::move(conditions);
    if (active()) First();
}

void TTable::SetMasterLink(TTable *master, const QString &detailField) {
    // The field is checked before the old link is undone, so a bad name leaves the old link in
    // place.
    FieldPosition(detailField);
    ClearMasterLink();
    master_ = master;
    masterField_ = detailField;
    // Registered with the master so that its RowChanged reaches this table.
    master_->details_.push_back(this);
    if (active()) First();
}

void TTable::ClearMasterLink() {
    if (!master_) return;
    std::erase(master_->details_, this);
    master_ = nullptr;
    masterField_.clear();
    // Repositioned only in Browse, so a pending edit is not posted by the unlinking.
    if (active() && state_ == TableState::Browse) First();
}

void TTable::RowChanged() {
    // Each detail reruns First, which may itself post that detail's pending edit and notify its
    // own details.
    for (TTable *detail : details_) detail->MasterMoved();
}

void TTable::MasterMoved() {
    if (active()) First();
}

void TTable::ClearRow() {
    // Every slot is set to null and the row counts as absent.
    std::fill(row_.begin(), row_.end(), QVariant());
    hasRow_ = false;
}

QVariant TTable::FromStorage(const FieldDef &field, const QVariant &stored) const {
    if (stored.isNull()) return {};
    switch (field.type) {
    case FieldType::AutoKey:
    // Keys and integers come back as int. A null stays null for every type.
    case FieldType::Integer: return stored.toInt();
    case FieldType::Real: return stored.toDouble();
    case FieldType::Text:
    case FieldType::Memo: return stored.toString();
    // The server gives dates and times typed; SQLite keeps their ISO texts.
    case FieldType::Date:
        // A text that is no ISO date gives an invalid QDate.
        return stored.typeId() == QMetaType::QDate ? stored.toDate() : QDate::fromString(stored.toString(), Qt::ISODate);
    case FieldType::Time:
        return stored.typeId() == QMetaType::QTime ? stored.toTime()
                                                   : QTime::fromString(stored.toString(), QStringLiteral("HH:mm:ss"));
    }
    return stored;
}

QVariant ToStorage(const FieldDef &field, const QVariant &value) {
    // An empty string is stored as NULL, so a required field set to "" fails Post's check.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) return {};
    switch (field.type) {
    case FieldType::AutoKey:
    case FieldType::Integer: return value.toLongLong();
    case FieldType::Real: return value.toDouble();
    // Text longer than the field is cut to its size. For example, 12 characters in a field of size
    // 10 keep the first 10.
    case FieldType::Text: return value.toString().left(field.size);
    case FieldType::Memo: return value.toString();
    case FieldType::Date: {
        // A string is read as an ISO date, anything else as a date. An invalid date is stored as
        // NULL.
        const QDate date = value.typeId() == QMetaType::QString ? QDate::fromString(value.toString(), Qt::ISODate)
                                                                 : value.toDate();
        return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::Time: {
        const QTime time = value.typeId() == QMetaType::QString
                               ? QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss"))
                               : value.toTime();
        return time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    }
    }
    return value;
}

QVariant TTable::Value(const QString &field) const {
    const int position = FieldPosition(field);
    return FromStorage(def_.fields[static_cast<std::size_t>(position)], row_[static_cast<std::size_t>(position)]);
}

QString TTable::AsString(const QString &field) const { return Value(field).toString(); }

int TTable::AsInteger(const QString &field) const {
    const QVariant value = Value(field);
    // Real fields are rounded, not truncated, e.g. 12.6 gives 13. Foreign keys live in Real
    // fields.
    return value.typeId() == QMetaType::Double ? static_cast<int>(std::lround(value.toDouble())) : value.toInt();
}

double TTable::AsFloat(const QString &field) const { return Value(field).toDouble(); }
QDate TTable::AsDate(const QString &field) const { return Value(field).toDate(); }
QTime TTable::AsTime(const QString &field) const { return Value(field).toTime(); }
bool TTable::IsNull(const QString &field) const { return Value(field).isNull(); }

// The stored key, without FromStorage. 0 when there is no row.
int TTable::Key() const { return row_[0].toInt(); }

void TTable::SetValue(const QString &field, const QVariant &value) {
    // Values change only between Edit or Append and Post or Cancel.
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        throw DatabaseError(QStringLiteral("A tabela %1 não está em edição.").arg(def_.name));
    const int position = FieldPosition(field);
    const FieldDef &def = def_.fields[static_cast<std::size_t>(position)];
    // The key is assigned by the engine and never set here.
    if (def.type == FieldType::AutoKey)
        throw DatabaseError(QStringLiteral("O campo %1 não pode ser alterado.").arg(def.name));
    row_[static_cast<std::size_t>(position)] = ToStorage(def, value);
}

void TTable::Append() {
    if (!CheckBrowseMode()) return;
    // The current row is kept so that Cancel can return to it.
    saved_ = row_;
    savedHasRow_ = hasRow_;
    std::fill(row_.begin(), row_.end(), QVariant());
    if (master_ && master_->hasRow_)
        row_[static_cast<std::size_t>(FieldPosition(masterField_))] = static_cast<double>(master_->Key());
    state_ = TableState::Insert;
}

void TTable::Edit() {
    if (!active()) throw DatabaseError(QStringLiteral("A tabela %1 não está aberta.").arg(def_.name));
    // Already editing or inserting: nothing to do.
    if (state_ != TableState::Browse) return;
    if (!hasRow_) {
        // An empty table has no row to edit, so Edit starts a new one.
        Append();
        return;
    }
    // The row as read: Cancel restores it, and Post binds it to check that no one changed the row
    // meanwhile.
    saved_ = row_;
    savedHasRow_ = true;
    state_ = TableState::Edit;
}

DatabaseError TTable::EngineError(const QSqlError &error) const {
    // The native error is mapped to a code by ErrorCodeOf for this backend.
    return DatabaseError(error.text(), ErrorCodeOf(backend_, error));
}

bool TTable::Post() {
    // In Browse there is nothing to store.
    if (state_ != TableState::Edit && state_ != TableState::Insert) return true;
    try {
        // Checked before any SQL, with its own error code, so a handler can tell it from engine
        // failures.
        for (std::size_t i = 0; i < def_.fields.size(); ++i)
            if (def_.fields[i].required && row_[i].isNull())
                throw DatabaseError(QStringLiteral("O campo '%1' precisa de um valor.").arg(def_.fields[i].name),
                                    kRequiredFieldEmpty);
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        QStringList columns, marks;
        // Field 0, the key, is left out of both INSERT and UPDATE.
        for (std::size_t i = 1; i < def_.fields.size(); ++i) {
            columns << QuoteIdentifier(def_.fields[i].name) + (state_ == TableState::Edit ? QStringLiteral(" = ?") : QString());
            marks << QStringLiteral("?");
        }
        if (state_ == TableState::Insert)
            query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(Qualified(), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))) +
                          InsertKeyClause(backend_));
        else {
            // Optimistic check: the row is stored only while every field is as Edit read it,
            // so a change another workstation made meanwhile is never overwritten.
            QStringList unchanged;
            for (std::size_t i = 1; i < def_.fields.size(); ++i)
                unchanged << SameValue(backend_, QuoteIdentifier(def_.fields[i].name));
            query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                              .arg(Qualified(), columns.join(QStringLiteral(", ")), QuoteIdentifier(kKeyField),
                                   unchanged.join(QStringLiteral(" AND "))));
        }
        // Binds in placeholder order: the new values for SET, then the key, then the saved values
        // for the unchanged tests.
        for (std::size_t i = 1; i < def_.fields.size(); ++i) query.addBindValue(row_[i]);
        if (state_ == TableState::Edit) {
            query.addBindValue(row_[0]);
            for (std::size_t i = 1; i < def_.fields.size(); ++i) query.addBindValue(saved_[i]);
        }
        if (!query.exec()) throw EngineError(query.lastError());
        // No row updated means the row was changed or deleted since Edit. A second query tells
        // which.
        if (state_ == TableState::Edit && query.numRowsAffected() == 0) {
            // The update's result is released before the next query runs on the same connection.
            query.finish();
            QSqlQuery exists(QSqlDatabase::database(connection_, false));
            exists.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(Qualified(), QuoteIdentifier(kKeyField)));
            exists.addBindValue(row_[0]);
            if (!exists.exec()) throw EngineError(exists.lastError());
            if (exists.next()) throw DatabaseError(kRowChangedMessage, kRowChangedMeanwhile);
            throw DatabaseError(kRowDeletedMessage, kRowDeletedMeanwhile);
        }
        QVariant key = row_[0];
        if (state_ == TableState::Insert)
            key = backend_ == Backend::PostgreSQL ? (query.next() ? query.value(0) : QVariant()) : query.lastInsertId();
        query.finish();
        // The row is stored by now, so the table is back in Browse even if reading it back fails.
        state_ = TableState::Browse;
        // The row as stored (with its new key) becomes current.
        Fetch(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(SelectList(def_), Qualified(), QuoteIdentifier(kKeyField)),
              {key});
    } catch (const DatabaseError &error) {
        // A handler answering Abort makes Post return false, and moves that called it stay put.
        // Any other answer rethrows.
        if (onPostError_ && onPostError_(error) == PostErrorAction::Abort) return false;
        throw;
    }
    bof_ = eof_ = false;
    RowChanged();
    return true;
}

bool TTable::StoreFields(int key, const std::vector<std::pair<QString, QVariant>> &values) {
    // Updates a row by key without entering Edit and without the optimistic check. Returns whether
    // a row matched.
    if (!active()) throw DatabaseError(QStringLiteral("A tabela %1 não está aberta.").arg(def_.name));
    // Nothing to store counts as stored, and no statement runs.
    if (values.empty()) return true;
    QStringList columns;
    QVariantList binds;
    for (const auto &[field, value] : values) {
        const FieldDef &def = FieldOf(field);
        if (def.type == FieldType::AutoKey)
            throw DatabaseError(QStringLiteral("O campo %1 não pode ser alterado.").arg(def.name));
        columns << QuoteIdentifier(def.name) + QStringLiteral(" = ?");
        binds << ToStorage(def, value);
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(Qualified(), columns.join(QStringLiteral(", ")), QuoteIdentifier(kKeyField)));
    for (const QVariant &bind : binds) query.addBindValue(bind);
    query.addBindValue(key);
    if (!query.exec()) throw EngineError(query.lastError());
    const bool stored = query.numRowsAffected() > 0;
    query.finish();
    // The current row is read again only if it is the one stored and no edit is pending on it.
    if (stored && state_ == TableState::Browse && hasRow_ && Key() == key) Refresh();
    return stored;
}

void TTable::Cancel() {
    if (state_ != TableState::Edit && state_ != TableState::Insert) return;
    // Puts back the row saved by Edit or Append, and whether there was one.
    row_ = saved_;
    hasRow_ = savedHasRow_;
    state_ = TableState::Browse;
}

void TTable::Delete() {
    // A row being inserted is not stored yet, so deleting it only discards it.
    if (state_ == TableState::Insert) {
        Cancel();
        return;
    }
    if (!active()) throw DatabaseError(QStringLiteral("A tabela %1 não está aberta.").arg(def_.name));
    if (!hasRow_) throw DatabaseError(QStringLiteral("A tabela %1 está vazia.").arg(def_.name));
    // A pending Edit is dropped so that row_ holds the stored values, whose key the DELETE uses.
    Cancel();
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Qualified(), QuoteIdentifier(kKeyField)));
    query.addBindValue(row_[0]);
    if (!query.exec()) throw EngineError(query.lastError());
    query.finish();
    // The deleted row's values still mark the place: the next row takes it, else the one before.
    if (Step(true)) {
        bof_ = eof_ = false;
    } else if (Step(false)) {
        bof_ = false;
        eof_ = true;
    } else {
        // No rows are left: both ends are marked and the row is cleared.
        ClearRow();
        bof_ = eof_ = true;
    }
    RowChanged();
}

}  // namespace orvia::records

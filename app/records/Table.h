// One table of the records as the windows use it: a current row over the table in key order
// (or in the order of one of its indexes), narrowed by filters and by the link to a master
// table, with editing of the current row. Moving reads one row at a time through the
// indexes, so a table of 100 000 rows costs no more to move in than a small one.
#pragma once

#include "Schema.h"

#include <QDate>
#include <QTime>
#include <QVariant>

#include <functional>

class QSqlError;
#include <stdexcept>
#include <vector>

namespace orvia::records {

// Error codes of storing a row that the post-error handlers tell apart.
inline constexpr int kKeyViolation = 9729;       // a unique index refuses the row
inline constexpr int kRequiredFieldEmpty = 9732;  // a required field is empty
inline constexpr int kRowChangedMeanwhile = 8708;  // another connection changed the edited row
inline constexpr int kRowDeletedMeanwhile = 8709;  // another connection deleted the edited row

// What Post says when the row being edited was changed or deleted by another workstation
// after Edit: nothing is stored, the row stays in edit with the values typed.
extern const QString kRowChangedMessage;
extern const QString kRowDeletedMessage;

// An error of the database; `code` is one of the codes above or 0 for any other.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The identifier in double quotes, inner quotes doubled.
QString QuoteIdentifier(const QString &name);

// `value` as a field of that type is stored: text cut to the field's size, an empty text as
// null, dates as "yyyy-MM-dd" and times as "HH:mm:ss" (QDate, QTime or such texts), keys and
// integers as whole numbers, reals as doubles.
QVariant ToStorage(const FieldDef &field, const QVariant &value);

enum class TableState { Inactive, Browse, Edit, Insert };

// What a post-error handler decides: Fail shows nothing and lets the error go to the caller
// (the general error handler shows its text); Abort ends the storing silently.
enum class PostErrorAction { Fail, Abort };
using PostErrorHandler = std::function<PostErrorAction(const DatabaseError &)>;

// A condition of a filter. Text fields compare ignoring case (accented letters too);
// StartsWith is "the field begins with the value".
enum class FilterOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, StartsWith };
struct FilterCondition {
    QString field;
    FilterOp op = FilterOp::Equal;
    QVariant value;
};

class TTable {
public:
    // `connection` is the name of the data module's connection; `dir` holds the table file.
    TTable(const TableDef &definition, QString connection, QString dir);
    ~TTable();
    TTable(const TTable &) = delete;
    TTable &operator=(const TTable &) = delete;

    const TableDef &definition() const { return def_; }
    const QString &tableName() const { return def_.name; }
    QString filePath() const;

    // Attaches the table file and goes to the first row; true when the table is active. A
    // missing file (or one without this table) leaves the table inactive: it is never created.
    // The file's pages are checked (SQLite's quick_check) before it is used, again whenever
    // the file changed since the last clean check; a damaged file leaves the table inactive,
    // untouched, with damage() saying what the engine found. Never throws for a bad file.
    // On a PostgreSQL connection the table is the server's "Name"."Name", with every field; the
    // server keeps its pages, and nothing is attached.
    bool Open();
    // What the engine found wrong with the table file at the last Open (its first lines), or
    // empty: after a successful Open, and when the file is only missing or lacks this table.
    const QString &damage() const { return damage_; }
    // Drops unsaved changes and detaches the file.
    void Close();
    bool Reopen();
    bool active() const { return state_ != TableState::Inactive; }
    TableState state() const { return state_; }
    // A row is being edited or inserted.
    bool editing() const { return state_ == TableState::Edit || state_ == TableState::Insert; }

    // Movement in the current order, within the filter and the master link. Moving while a
    // row is being edited stores it first, as Post does; when storing fails nothing moves.
    void First();
    void Last();
    void Next();  // past the last row: stays on it, Eof() true
    void Prior();  // before the first row: stays on it, Bof() true
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return !hasRow_; }
    // Rows within the filter and the master link.
    int RecordCount() const;
    // Every row within the filter and the master link, in the current order, each with its
    // values in field order as Value gives them; the table does not move. For the grids of
    // small tables.
    std::vector<std::vector<QVariant>> Rows() const;
    // Makes the row with this key current; false (and no move) when it is not there.
    bool Locate(int key);
    // Makes the first row (in the current order) whose field equals `value` current, text
    // compared ignoring case; false (and no move) when there is none.
    bool Locate(const QString &field, const QVariant &value);
    // Reads the current row again from the file.
    void Refresh();

    // The order: empty (or the primary index) for key order, or the name of an index.
    void SetIndexName(const QString &indexName);
    const QString &indexName() const { return indexName_; }

    // Conditions joined by "and"; an empty list removes the filter. Goes to the first row.
    void SetFilter(std::vector<FilterCondition> conditions);
    void ClearFilter() { SetFilter({}); }
    bool filtered() const { return !filter_.empty(); }

    // Detail link: while set, only rows whose `detailField` equals the master's current key
    // are seen, and the table goes to its first such row whenever the master moves. New rows
    // take the master's key.
    void SetMasterLink(TTable *master, const QString &detailField);
    void ClearMasterLink();
    bool masterLinkActive() const { return master_ != nullptr; }

    // Field access by name on the current row (or the row being edited). Date and Time fields
    // give QDate and QTime, Real fields double, key and Integer fields int; an empty field is
    // a null QVariant. An unknown field name throws DatabaseError.
    QVariant Value(const QString &field) const;
    QString AsString(const QString &field) const;
    int AsInteger(const QString &field) const;  // Real fields rounded: foreign keys
    double AsFloat(const QString &field) const;
    QDate AsDate(const QString &field) const;
    QTime AsTime(const QString &field) const;
    bool IsNull(const QString &field) const;
    // The current row's automatic key (0 when there is no row); after Post of a new row, its key.
    int Key() const;
    // Only in Edit or Insert state. Text is cut to the field's size; an empty text is stored empty (null).
    void SetValue(const QString &field, const QVariant &value);

    void Append();  // a new empty row, Insert state
    void Edit();    // the current row, Edit state
    // Stores the row being edited; the new row gets its automatic key. An edited row is stored
    // only when every field in the table is still as Edit read it (another workstation may
    // have changed or deleted it meanwhile): else the DatabaseError kRowChangedMeanwhile or
    // kRowDeletedMeanwhile goes through the post-error handler. On failure the post-error
    // handler decides: Abort returns false with the row still in edit and its values kept; Fail
    // (or no handler) throws the DatabaseError, the row still in edit.
    [[nodiscard]] bool Post();
    void Cancel();
    // Deletes the current row (in Insert state: cancels) and goes to the row after it, or the
    // one before when it was the last.
    void Delete();

    void SetOnPostError(PostErrorHandler handler) { onPostError_ = std::move(handler); }

    // Stores `values` (field name, value) into the row whose key is `key`, wherever the table
    // stands and whatever its filter and link; the table does not move. Values are cut and
    // converted as SetValue does. False when there is no such row; an engine error throws.
    // The current row reads the stored values when it is that row (and is not being edited).
    bool StoreFields(int key, const std::vector<std::pair<QString, QVariant>> &values);

    // The table's quoted name inside its own attached file (its own schema on a server), for
    // SQL: "Exames"."Exames".
    QString Qualified() const;

private:
    const FieldDef &FieldOf(const QString &field) const;
    int FieldPosition(const QString &field) const;
    QStringList OrderFields() const;
    // The where clause of the filter and the link, with its values appended to `binds`;
    // "1" when there are none. A link to a master without a row sees nothing.
    QString Conditions(QVariantList &binds) const;
    // Reads the first row of `sql` into the current row; false when there is none.
    bool Fetch(const QString &sql, const QVariantList &binds);
    // The row after (forward) or before the current one in the current order.
    bool Step(bool forward);
    bool CheckBrowseMode();
    void ClearRow();
    void RowChanged();
    void MasterMoved();
    QVariant FromStorage(const FieldDef &field, const QVariant &stored) const;
    DatabaseError EngineError(const QSqlError &error) const;
    // Open on a PostgreSQL connection: the table must be there with every field.
    bool OpenOnServer();
    // The attached file's pages and indexes as quick_check finds them: empty when sound.
    QString CheckPages() const;
    void Detach();

    const TableDef &def_;
    QString connection_;
    QString dir_;
    Backend backend_;
    bool attached_ = false;
    TableState state_ = TableState::Inactive;
    QString indexName_;
    std::vector<FilterCondition> filter_;
    TTable *master_ = nullptr;
    QString masterField_;
    std::vector<TTable *> details_;
    bool hasRow_ = false;
    bool eof_ = true;
    bool bof_ = true;
    std::vector<QVariant> row_;    // stored values of the current row, in field order
    std::vector<QVariant> saved_;  // the row as it was before Edit or Append
    bool savedHasRow_ = false;
    PostErrorHandler onPostError_;
    QString damage_;
    QString checkedStamp_;  // size and time of the file at its last clean check
};

}  // namespace orvia::records

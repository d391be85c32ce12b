/*
 * Serves every stored patient to a Qt view in name order, in two columns, reading rows a page of
 * kPageRows at a time. rows_ is set by Count() at construction and at each refresh(). data() and
 * patient() split a row number into a page and an offset and get the page through PageRows, which
 * asks pages_ first and calls ReadPage only on a miss. ReadPage uses a cached neighbouring page to
 * seek straight to the page by name, and otherwise skips rows with OFFSET.
 */
#include "PatientsByNameModel.h"

#include "DataModule.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvia::records {

namespace {

// The trailing space lets each query append its WHERE or ORDER BY directly.
const QString kSelect =
    QStringLiteral("SELECT \"Codigo\", \"Nome\", \"RG\", \"CodMedico\" FROM \"Pacientes\".\"Pacientes\" ");

void RequireOpen(const TTable &table) {
    if (!table.active()) throw DatabaseError(QStringLiteral("A tabela %1 não está aberta.").arg(table.tableName()));
}

// Binds `binds` in order to the positional parameters and gives one PatientRow per result row. A
// failed prepare or exec throws DatabaseError with the driver's text, and the open check comes
// before every page read.
std::vector<PatientRow> Read(TDMPrincipal &data, const QString &sql, const QVariantList &binds) {
    RequireOpen(data.tblPacientes);
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw DatabaseError(query.lastError().text());
    for (const QVariant &bind : binds) query.addBindValue(bind);
    if (!query.exec()) throw DatabaseError(query.lastError().text());
    std::vector<PatientRow> rows;
    while (query.next()) {
        const QVariant physician = query.value(3);
        // CodMedico is a real field, so 12.0 becomes 12 and NULL becomes 0.
        rows.push_back({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                        physician.isNull() ? 0 : static_cast<int>(std::lround(physician.toDouble()))});
    }
    return rows;
}

}  // namespace

PatientsByNameModel::PatientsByNameModel(TDMPrincipal &data, QObject *parent)
    : QAbstractTableModel(parent), data_(data), rows_(Count()) {}

// A failed query, or one giving no row, throws DatabaseError.
int PatientsByNameModel::Count() const {
    RequireOpen(data_.tblPacientes);
    QSqlQuery query(data_.database());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\"")) || !query.next())
        throw DatabaseError(query.lastError().text());
    return query.value(0).toInt();
}

int PatientsByNameModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int PatientsByNameModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant PatientsByNameModel::data(const QModelIndex &index, int role) const {
    // Rows at or past the last counted total get nothing without touching the database.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_) return {};
    try {
        // With 200 rows a page, row 450 is page 2, offset 50.
        const std::vector<PatientRow> &rows = PageRows(index.row() / kPageRows);
        const std::size_t at = static_cast<std::size_t>(index.row() % kPageRows);
        // A page can come back shorter than kPageRows when patients were deleted after the count;
        // the missing rows then paint as empty cells.
        if (at >= rows.size()) return {};
        return index.column() == NameColumn ? rows[at].name : rows[at].rg;
    } catch (const DatabaseError &) {
        // A grid paints from here: a table closed under it shows empty cells, not an error.
        return {};
    }
}

QVariant PatientsByNameModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return QStringLiteral("Nome do Paciente");
    case RgColumn: return QStringLiteral("RG");
    }
    return {};
}

PatientRow PatientsByNameModel::patient(int row) const {
    // Unlike data(), this reports a missing row and lets DatabaseError from the page read pass to
    // the caller.
    if (row < 0 || row >= rows_) throw std::out_of_range("no such row in the patients grid");
    const std::vector<PatientRow> &rows = PageRows(row / kPageRows);
    const std::size_t at = static_cast<std::size_t>(row % kPageRows);
    if (at >= rows.size()) throw std::out_of_range("the row is gone since the patients were counted");
    return rows[at];
}

int PatientsByNameModel::rowOfName(const QString &name) const { return FindPatientRowByName(data_, name); }

// A failed count still ends the reset, with zero rows, before rethrowing, so the view is never
// left inside a begun reset.
void PatientsByNameModel::refresh() {
    beginResetModel();
    pages_.Clear();
    try {
        rows_ = Count();
    } catch (...) {
        rows_ = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

const std::vector<PatientRow> &PatientsByNameModel::PageRows(int page) const {
    if (const std::vector<PatientRow> *rows = pages_.Use(page)) return *rows;
    return pages_.Keep(page, ReadPage(page));
}

std::vector<PatientRow> PatientsByNameModel::ReadPage(int page) const {
    // Names are unique, so a neighbouring page's last (or first) name marks exactly where this
    // page begins (or ends), and the name index goes straight there. Without a neighbour the
    // page is reached by skipping rows, which walks the index only.
    const std::vector<PatientRow> *before = pages_.Peek(page - 1);
    // Only a full previous page can mark the start. A shorter one was the end of the names when it
    // was read, so its last name says nothing about where this page begins. Example: page 3 after
    // a full page 2 ending in "Maria" reads names greater than "Maria", 200 of them.
    if (before && before->size() == static_cast<std::size_t>(kPageRows))
        return Read(data_, kSelect + QStringLiteral("WHERE \"Nome\" > ? ORDER BY \"Nome\" LIMIT ?"),
                    {before->back().name, kPageRows});
    const std::vector<PatientRow> *after = pages_.Peek(page + 1);
    // Reading downwards from the next page's first name gives the 200 names just before it, last
    // first; reversing restores ascending order.
    if (after && !after->empty()) {
        std::vector<PatientRow> rows =
            Read(data_, kSelect + QStringLiteral("WHERE \"Nome\" < ? ORDER BY \"Nome\" DESC LIMIT ?"),
                 {after->front().name, kPageRows});
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    // Page 2 skips 2 × 200 = 400 rows. The page number is widened to qint64 before multiplying.
    return Read(data_, kSelect + QStringLiteral("ORDER BY \"Nome\" LIMIT ? OFFSET ?"),
                {kPageRows, static_cast<qint64>(page) * kPageRows});
}

}  // namespace orvia::records

/*
 * Presents one catalogue table to Qt views as a grid. The constructor resolves each column's field
 * to a position in the table's definition. Reload copies the table's rows into rows_, treating
 * column 0 of each row as the key, and copies the record being inserted into appended_, which is
 * shown one past the stored rows. Reads go through data and Cell, which pick either a stored row
 * or appended_. Writes go through setData, which moves the table to the row's key and sets the
 * field through the catalogue data; the grid only sees table changes once Reload runs again.
 */
#include "CatalogueGridModel.h"

#include "ErrorHandler.h"

#include <QColor>

namespace orvia::lentara {

using records::TableState;

// A field name missing from the table definition throws DatabaseError here, so a wrong column
// fails when the model is built rather than on first paint. Reload then takes the first snapshot.
CatalogueGridModel::CatalogueGridModel(CatalogueData &data, records::TTable &table, std::vector<GridColumn> columns,
                                       bool editable, QObject *parent)
    : QAbstractTableModel(parent), data_(&data), table_(table), columns_(std::move(columns)), editable_(editable) {
    for (const GridColumn &column : columns_) {
        const int position = table_.definition().fieldIndex(column.field);
        if (position < 0) throw records::DatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(column.field));
        positions_.push_back(position);
    }
    Reload();
}

int CatalogueGridModel::rowCount(const QModelIndex &parent) const {
    // While inserting there is one row more than stored: with 2 stored rows, row 2 is the appended
    // record.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size()) + (inserting_ ? 1 : 0);
}

int CatalogueGridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Null values show as an empty cell. A real with decimals 2 is rounded to two places, so 8.3 shows
// as "8.30"; with -1 it goes to StoredNumberText. Any other type shows its string form.
QString CatalogueGridModel::Text(const GridColumn &column, const QVariant &value) const {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::Double)
        return column.decimals >= 0 ? QString::number(value.toDouble(), 'f', column.decimals) : StoredNumberText(value);
    return value.toString();
}

QVariant CatalogueGridModel::Cell(int row, const GridColumn &column) const {
    // column must be an element of columns_. Its offset in that vector is the column index used to
    // find the field's position, so a GridColumn held elsewhere would index the wrong place.
    const std::size_t position = static_cast<std::size_t>(positions_[static_cast<std::size_t>(&column - columns_.data())]);
    if (appendedRow(row)) return appended_[position];
    return rows_[static_cast<std::size_t>(row)][position];
}

QVariant CatalogueGridModel::data(const QModelIndex &index, int role) const {
    // A null data_ means the catalogue data is gone, and every cell then reads as empty.
    if (!data_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const GridColumn &column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Text(column, Cell(index.row(), column));
    case Qt::BackgroundRole: return column.highlighted ? QVariant(QColor::fromRgb(kHighlightRgb)) : QVariant();
    case Qt::TextAlignmentRole: {
        // Real fields are right-aligned; every other type is left-aligned.
        const records::FieldDef &field = table_.definition().fields[static_cast<std::size_t>(positions_[static_cast<std::size_t>(index.column())])];
        return field.type == records::FieldType::Real ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default: return {};
    }
}

QVariant CatalogueGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return columns_[static_cast<std::size_t>(section)].title;
    return {};
}

Qt::ItemFlags CatalogueGridModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_) flags |= Qt::ItemIsEditable;
    return flags;
}

bool CatalogueGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Only EditRole on an editable model with live data is written; anything else reports failure
    // without touching the table.
    if (!data_ || !editable_ || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
    const GridColumn &column = columns_[static_cast<std::size_t>(index.column())];
    // Nothing typed over the shown text: the row is left as it is.
    if (value.toString() == Text(column, Cell(index.row(), column))) return true;
    // For a stored row, the table first moves to that row's key so that SetField writes the right
    // record. The appended row is already the table's record being inserted, so it is not moved.
    // Whatever RunGuarded returns for the two calls is the result of setData.
    return ui::RunGuarded(nullptr, [&] {
        if (!appendedRow(index.row())) data_->Move(table_, keyAt(index.row()));
        data_->SetField(table_, column.field, value.toString());
    });
}

void CatalogueGridModel::Reload() {
    if (!data_) return;
    std::vector<std::vector<QVariant>> rows = table_.Rows();
    const bool inserting = table_.state() == TableState::Insert;
    std::vector<QVariant> appended;
    // In Insert or Edit, the current record's values are read field by field in definition order,
    // so positions_ index them like a stored row.
    if (inserting || table_.state() == TableState::Edit) {
        appended.resize(table_.definition().fields.size());
        for (std::size_t i = 0; i < appended.size(); ++i) appended[i] = table_.Value(table_.definition().fields[i].name);
    }
    // The row in edit shows its values as typed.
    if (table_.state() == TableState::Edit)
        for (auto &row : rows)
            if (row[0].toInt() == table_.Key()) row = appended;
    // If the keys are the same and in the same order, and the insert state is unchanged, a
    // dataChanged over every cell is enough, and the view keeps its current index and selection.
    // If a row is added, removed or reordered, or an insert starts or ends, the model is reset:
    // deleting one of 3 rows leaves 2 and resets.
    bool sameRows = inserting == inserting_ && rows.size() == rows_.size();
    for (std::size_t i = 0; sameRows && i < rows.size(); ++i) sameRows = rows[i][0] == rows_[i][0];
    if (sameRows) {
        rows_ = std::move(rows);
        appended_ = std::move(appended);
        // An empty grid has no cell range to report.
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    appended_ = std::move(appended);
    inserting_ = inserting;
    endResetModel();
}

int CatalogueGridModel::currentRow() const {
    if (!data_) return -1;
    // While inserting, the current row is the appended one, at index rows_.size().
    if (inserting_) return static_cast<int>(rows_.size());
    // Otherwise the table's key is looked up among the stored rows. An inactive or empty table, or
    // a key not in the snapshot, gives -1.
    if (!table_.active() || table_.IsEmpty()) return -1;
    const int key = table_.Key();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i][0].toInt() == key) return static_cast<int>(i);
    return -1;
}

int CatalogueGridModel::keyAt(int row) const {
    // The appended row and any row out of range give 0.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<std::size_t>(row)][0].toInt();
}

}  // namespace orvia::lentara

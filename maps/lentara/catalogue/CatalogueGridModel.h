// The rows of one catalogue table as a grid shows them: the stored rows within the table's
// link, in its order, with the row being edited as typed and a row being appended at the end.
// Edits go to the table's current row through the catalogue data.
#pragma once

#include "CatalogueData.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

namespace orvia::lentara {

struct GridColumn {
    QString field;
    QString title;
    int width = 0;             // pixels; 0 fills the grid, kFitWidth fits the title and values
    bool highlighted = false;  // light yellow background
    int decimals = -1;         // fixed decimals of a real; -1 shows it as stored
};

// A column as wide as its title and a value like "-00.00" in the grid's font.
inline constexpr int kFitWidth = -1;

// The light yellow of the highlighted columns (14811135 as a Windows colour, blue first).
inline constexpr unsigned kHighlightRgb = 0xFFFFE1;

class CatalogueGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CatalogueGridModel(CatalogueData &data, records::TTable &table, std::vector<GridColumn> columns, bool editable,
                       QObject *parent = nullptr);

    records::TTable &table() const { return table_; }
    const std::vector<GridColumn> &columns() const { return columns_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Reads the rows again: the same rows refresh their values, other rows reset the model.
    void Reload();
    // The grid row of the table's current row (the appended row while inserting), -1 for none.
    int currentRow() const;
    // The key of a stored row; 0 for the appended row.
    int keyAt(int row) const;
    bool appendedRow(int row) const { return inserting_ && row == static_cast<int>(rows_.size()); }

    // A value as the grid shows it.
    QString Text(const GridColumn &column, const QVariant &value) const;

private:
    QVariant Cell(int row, const GridColumn &column) const;

    // The data module may go before the grids of its window: then they show nothing.
    QPointer<CatalogueData> data_;
    records::TTable &table_;
    std::vector<GridColumn> columns_;
    std::vector<int> positions_;  // each column's field position in the table
    bool editable_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<QVariant> appended_;  // the row being appended, as typed
    bool inserting_ = false;
};

}  // namespace orvia::lentara

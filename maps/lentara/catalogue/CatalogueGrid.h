// A grid over one catalogue table. Its current row is the table's: choosing a row moves the
// table (the grids below follow), and a move of the table moves the grid. An editable grid
// writes what is typed to the row, drops a row appended and left empty when the focus goes
// elsewhere in its window, and deletes its row on Ctrl+Del after the grid's own question.
#pragma once

#include "CatalogueGridModel.h"

#include <QPointer>
#include <QTableView>

#include <functional>

namespace orvia::lentara {

// The grid's own question before Ctrl+Del deletes a row (OK or Cancel).
inline const QString kDeleteRecordQuestion = QStringLiteral("Excluir registro?");
inline const QString kDeleteRecordCaption = QStringLiteral("Confirmação");

class CatalogueGrid : public QTableView {
    Q_OBJECT
public:
    // `wholeRows` selects whole rows (the read-only grids); `titles` shows the column titles.
    CatalogueGrid(CatalogueData &data, records::TTable &table, std::vector<GridColumn> columns, bool editable,
                  bool wholeRows, bool titles, QWidget *parent = nullptr);

    CatalogueGridModel *gridModel() const { return model_; }
    records::TTable &table() const { return model_->table(); }

    // Ctrl+Del runs `deleter` (the "Excluir" of the table without its own question).
    void SetDeleter(std::function<void()> deleter) { deleter_ = std::move(deleter); }
    // The down arrow on the last row runs `adder` (the "Adicionar" of the table), so that a
    // box of lenses is typed row after row; up again drops the new row while it is empty.
    void SetAdder(std::function<void()> adder) { adder_ = std::move(adder); }
    // Writes a value still open in a cell editor to the row, as storing the row would.
    void CommitPendingEdit();
    // The focus went elsewhere in the window: a row appended and left empty is dropped.
    void FocusLeft();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Sets the column widths for the grid's font; a grid whose columns all have a width is
    // kept at least as wide as they are.
    void SizeColumns();
    void Follow();
    void RowChosen(const QModelIndex &current, const QModelIndex &previous);
    bool Holds(const QWidget *widget) const;

    QPointer<CatalogueData> data_;  // gone before the grid when its window frees it first
    CatalogueGridModel *model_ = nullptr;
    bool editable_;
    bool following_ = false;  // the grid is being moved to the table's row
    std::function<void()> deleter_;
    std::function<void()> adder_;
};

}  // namespace orvia::lentara

/*
 * Builds a table view over a CatalogueGridModel and keeps the view's current row and the table's
 * current row in step in both directions. Follow runs on every CatalogueData::Changed: it reloads
 * the model and moves the selection to the table's row while following_ keeps RowChosen quiet.
 * RowChosen turns a row chosen by the user into CatalogueData::Move. An editable grid also commits
 * open editors and drops a blank appended row when the focus moves elsewhere in its window. It
 * maps Ctrl+Del and the down arrow on the last row to the deleter and adder its owner sets.
 */
#include "CatalogueGrid.h"

#include "Dialogs.h"
#include "ErrorHandler.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace orvia::lentara {

CatalogueGrid::CatalogueGrid(CatalogueData &data, records::TTable &table, std::vector<GridColumn> columns,
                             bool editable, bool wholeRows, bool titles, QWidget *parent)
    : QTableView(parent), data_(&data), editable_(editable) {
    // The model is parented to the view, so it lives exactly as long as the grid.
    model_ = new CatalogueGridModel(data, table, std::move(columns), editable, this);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(wholeRows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Any key starts editing, so a value can be typed straight into a cell.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(editable);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setVisible(titles);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    SizeColumns();
    // The current row stays marked when the grid loses the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &CatalogueGrid::RowChosen);
    connect(&data, &CatalogueData::Changed, this, &CatalogueGrid::Follow);
    // Only editable grids watch the application's focus, since only they can hold an appended row
    // to drop.
    if (editable_)
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // Only a move to another control of the same window leaves the grid: a message box
            // or another window taking the focus leaves the row as it is.
            if (!now || !Holds(old) || Holds(now) || now->window() != window()) return;
            FocusLeft();
        });
    // Synchronises once at construction, so the grid opens on the table's current row.
    Follow();
}

void CatalogueGrid::SizeColumns() {
    // The row height follows the font; changeEvent recomputes it after a font or style change.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    int total = 0;
    bool fills = false;
    for (int i = 0; i < model_->columnCount(); ++i) {
        const GridColumn &column = model_->columns()[static_cast<std::size_t>(i)];
        int width = column.width;
        // A fitted column is as wide as its title or the sample "-00.00", whichever is wider, plus
        // 12 pixels.
        if (width == kFitWidth)
            width = std::max(horizontalHeader()->fontMetrics().horizontalAdvance(column.title),
                             fontMetrics().horizontalAdvance(QStringLiteral("-00.00"))) + 12;
        if (width > 0) {
            horizontalHeader()->setSectionResizeMode(i, QHeaderView::Interactive);
            setColumnWidth(i, width);
            total += width;
        } else {
            horizontalHeader()->setSectionResizeMode(i, QHeaderView::Stretch);
            fills = true;
        }
    }
    // With no stretching column, the grid is held wide enough for every column, its frame and a
    // vertical scrollbar.
    if (!fills) setMinimumWidth(total + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
}

void CatalogueGrid::changeEvent(QEvent *event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) SizeColumns();
}

bool CatalogueGrid::Holds(const QWidget *widget) const {
    // isAncestorOf also covers the cell editors inside the viewport, so moving the focus into an
    // editor is not taken as leaving the grid.
    return widget && (widget == this || isAncestorOf(widget));
}

void CatalogueGrid::Follow() {
    // data_ is a QPointer, so once the data has been freed these calls do nothing.
    if (!data_) return;
    // Makes RowChosen ignore the current-index change that Follow itself causes, so following the
    // table never moves the table back.
    following_ = true;
    model_->Reload();
    const int row = model_->currentRow();
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        // The current column is kept, so following a row move leaves the cursor in the same
        // column; with no current index, column 0 is used.
        const int column = std::max(0, currentIndex().column());
        const QModelIndex target = model_->index(row, column);
        if (currentIndex() != target)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                          (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                                             : QItemSelectionModel::NoUpdate));
        else if (!selectionModel()->isSelected(target))
            selectionModel()->select(target, QItemSelectionModel::ClearAndSelect |
                                                 (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                                    : QItemSelectionModel::NoUpdate));
        scrollTo(target);
    }
    following_ = false;
}

void CatalogueGrid::RowChosen(const QModelIndex &current, const QModelIndex &previous) {
    // A move to another column of the same row never moves the table.
    if (!data_ || following_ || !current.isValid() || current.row() == previous.row()) return;
    // A row being appended has no stored key to locate.
    if (model_->appendedRow(current.row())) return;
    const int key = model_->keyAt(current.row());
    ui::RunGuarded(this, [&] { data_->Move(table(), key); });
    // Storing the row left may have failed, or moved the grids: show where the table stands.
    if (model_->currentRow() != current.row()) Follow();
}

void CatalogueGrid::CommitPendingEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    // Each visible direct child of the viewport is taken as an open editor. commitData writes its
    // text through the model to the row, and closeEditor ends the editing without moving to
    // another cell.
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CatalogueGrid::FocusLeft() {
    if (!editable_ || !data_) return;
    CommitPendingEdit();
    // Only a blank appended row is settled here; a row with typed values stays in edit until a
    // move or "OK" stores it.
    if (data_->BlankInsert(table())) ui::RunGuarded(this, [&] { data_->Settle(table()); });
}

void CatalogueGrid::keyPressEvent(QKeyEvent *event) {
    if (editable_ && data_ && deleter_ && event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        const ui::DialogAnswer answer = ui::Dialogs::Show({this, kDeleteRecordCaption, kDeleteRecordQuestion,
                                                           ui::DialogIcon::Question, ui::DialogButtons::OkCancel,
                                                           ui::DialogAnswer::Ok});
        // The deleter runs only on Ok; Cancel leaves the row as it is.
        if (answer == ui::DialogAnswer::Ok) ui::RunGuarded(this, deleter_);
        return;
    }
    // The down arrow adds a row only from the last row, outside an editor, and when that row is
    // not already an appended one. Holding the key therefore adds a single row, not a chain of
    // empty ones.
    if (editable_ && data_ && adder_ && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState && model_->rowCount() > 0 &&
        currentIndex().row() == model_->rowCount() - 1 && !model_->appendedRow(currentIndex().row())) {
        event->accept();
        const int column = std::max(0, currentIndex().column());
        // The cursor moves to the new row, keeping its column, only when the adder succeeded and
        // the table's current row is an appended one; a refused add leaves the cursor where it
        // was.
        if (ui::RunGuarded(this, adder_) && model_->appendedRow(model_->currentRow()))
            setCurrentIndex(model_->index(model_->currentRow(), column));
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace orvia::lentara

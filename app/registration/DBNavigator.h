// The four movement buttons (first, previous, next, last row) over one table, enabled by
// where the table's current row stands.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

namespace orvia {

namespace records {
class TTable;
}

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last };

    explicit TDBNavigator(records::TTable &table, QWidget *parent = nullptr);

    // Runs one button's move as a click on it does, enabled or not: the before-action hook
    // first (false cancels the move), then the move, then the after-action hook. Errors of the
    // table go to the general error handler.
    void BtnClick(Button button);
    void SetBeforeAction(std::function<bool()> hook) { beforeAction_ = std::move(hook); }
    void SetAfterAction(std::function<void()> hook) { afterAction_ = std::move(hook); }

    // First and previous are off on the first row, next and last on the last one; all are
    // off while the table is closed.
    void UpdateButtons();
    QToolButton *button(Button button) const { return buttons_[static_cast<std::size_t>(button)]; }

private:
    records::TTable &table_;
    std::array<QToolButton *, 4> buttons_{};
    std::function<bool()> beforeAction_;
    std::function<void()> afterAction_;
};

}  // namespace orvia

/*
 * Shows four tool buttons that move a table's current row to the first, previous, next or last
 * record, enabling each from where that row stands. The constructor draws every icon twice, once
 * normal and once greyed for the disabled state, and connects each click to BtnClick. BtnClick
 * runs the optional before hook, then the move under the error guard, then re-evaluates the
 * buttons and calls the optional after hook. Within this file UpdateButtons runs only at
 * construction and after BtnClick, so a table moved some other way leaves the buttons as they were
 * until it is called again.
 */
#include "DBNavigator.h"

#include "ErrorHandler.h"
#include "Table.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace orvia {

namespace {

// A triangle pointing left or right, with a bar before it for first and last.
QIcon ArrowIcon(bool forward, bool toEnd, const QColor &colour) {
    const int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Tip x is mirrored for the two directions and pulled back by one pixel when a bar follows.
    // Last gives tip 11.5, base 4.0 and a bar at x 12..14; First gives tip 4.5, base 12.0 and a
    // bar at x 2..4.
    const double tip = forward ? (toEnd ? 11.5 : 12.5) : (toEnd ? 4.5 : 3.5);
    const double base = forward ? tip - 7.5 : tip + 7.5;
    QPainterPath triangle;
    triangle.moveTo(base, 3);
    triangle.lineTo(tip, 8);
    triangle.lineTo(base, 13);
    triangle.closeSubpath();
    painter.drawPath(triangle);
    // The bar is 2 px wide and spans y 3..13, the same height as the triangle.
    if (toEnd) painter.drawRect(QRectF(forward ? 12 : 2, 3, 2, 10));
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

TDBNavigator::TDBNavigator(records::TTable &table, QWidget *parent) : QWidget(parent), table_(table) {
    setObjectName(QStringLiteral("DBNavigator"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    struct Spec {
        Button button;
        const char *name;
        const char *hint;
        bool forward;
        bool toEnd;
    };
    const Spec specs[] = {{Button::First, "nbFirst", "Primeiro registro", false, true},
                          {Button::Prior, "nbPrior", "Registro anterior", false, false},
                          {Button::Next, "nbNext", "Próximo registro", true, false},
                          {Button::Last, "nbLast", "Último registro", true, true}};
    for (const Spec &spec : specs) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setToolTip(QString::fromUtf8(spec.hint));
        QIcon icon = ArrowIcon(spec.forward, spec.toEnd, QColor(0x24, 0x3B, 0x55));
        // The explicit Disabled pixmap makes a disabled button show the grey arrow instead of the
        // look Qt would derive.
        icon.addPixmap(ArrowIcon(spec.forward, spec.toEnd, QColor(0xA8, 0xB0, 0xB8)).pixmap(16, 16), QIcon::Disabled);
        button->setIcon(icon);
        button->setFixedSize(30, 26);
        button->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(button);
        // Indexed by the enum value, so the array order follows First, Prior, Next, Last, as
        // button() expects.
        buttons_[static_cast<std::size_t>(spec.button)] = button;
        connect(button, &QToolButton::clicked, this, [this, which = spec.button] { BtnClick(which); });
    }
    UpdateButtons();
}

void TDBNavigator::BtnClick(Button button) {
    // With the table closed nothing runs: no hooks and no UpdateButtons.
    if (!table_.active()) return;
    ui::RunGuarded(this, [&] {
        // This return leaves only the lambda, so a cancelled move still reaches UpdateButtons and
        // the after hook below.
        if (beforeAction_ && !beforeAction_()) return;
        switch (button) {
        case Button::First: table_.First(); break;
        case Button::Prior: table_.Prior(); break;
        case Button::Next: table_.Next(); break;
        case Button::Last: table_.Last(); break;
        }
    });
    UpdateButtons();
    if (afterAction_) afterAction_();
}

void TDBNavigator::UpdateButtons() {
    const bool active = table_.active();
    // An empty table disables all four; Bof/Eof decide on the first or last row.
    const bool up = active && !table_.IsEmpty() && !table_.Bof();
    const bool down = active && !table_.IsEmpty() && !table_.Eof();
    button(Button::First)->setEnabled(up);
    button(Button::Prior)->setEnabled(up);
    button(Button::Next)->setEnabled(down);
    button(Button::Last)->setEnabled(down);
}

}  // namespace orvia

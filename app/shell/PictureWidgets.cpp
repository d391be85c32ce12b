/*
 * Implements the two picture controls. On each paint, BtnImage passes its rectangle, emblem, texts
 * and current state to art::PaintButtonPicture, and TImage passes its rectangle to the painter
 * function it was built with. BtnImage repaints on mouse enter and leave, so its raised look
 * follows the pointer.
 */
#include "PictureWidgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvia {

BtnImage::BtnImage(art::Emblem emblem, const QString &caption, const QString &detail, QWidget *parent)
    : QAbstractButton(parent), emblem_(emblem), caption_(caption), detail_(detail) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(caption);
    setToolTip(caption);
}

// The checks run in priority order: disabled over pressed, pressed over raised, raised over
// focused. A focused button under the mouse therefore shows as raised.
art::PictureState BtnImage::pictureState() const {
    if (!isEnabled()) return art::PictureState::Disabled;
    if (isDown()) return art::PictureState::Pressed;
    if (underMouse()) return art::PictureState::Raised;
    if (hasFocus()) return art::PictureState::Focused;
    return art::PictureState::Normal;
}

void BtnImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    art::PaintButtonPicture(painter, rect(), emblem_, caption_, detail_, pictureState());
}

void BtnImage::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    // Without this repaint the Raised state would not appear until something else repainted the
    // button; leaveEvent does the same for the return to Normal or Focused.
    update();
}

void BtnImage::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    update();
}

TImage::TImage(Painter painter, QWidget *parent) : QWidget(parent), painter_(std::move(painter)) {}

void TImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter_(painter, rect());
}

void TImage::mouseReleaseEvent(QMouseEvent *event) {
    // The signal fires only when the left button is released inside the widget, so a press dragged
    // out and released elsewhere emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace orvia

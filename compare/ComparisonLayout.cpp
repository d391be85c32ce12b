/*
 * Builds the labels, pictures and buttons of a comparison window and records each one with its
 * design rectangle and design font size. LayOut then scales and centres them all for the real
 * window size. Each helper creates a widget, gives it an object name and style, and hands it to
 * Place. A widget moves only after it has been registered through Place. ZoomedImage renders a
 * picture at the current zoom by painting in design pixels through a scale transform.
 */
#include "ComparisonLayout.h"

#include "Rounding.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace orvia::compare {

QLabel *DesignLayout::Text(QWidget *parent, const QString &text, QRect design, const char *name, QColor colour,
                           int fontPixels, bool bold) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return Place(label, design, fontPixels);
}

QLabel *DesignLayout::Caption(QWidget *parent, const QString &text, QRect design, const char *name, int fontPixels) {
    QLabel *label = Text(parent, text, design, name, Qt::white, fontPixels, true);
    label->setAlignment(Qt::AlignCenter);
    // This replaces the whole stylesheet that Text set, so the white text colour must be given
    // again alongside the band's background and border.
    label->setStyleSheet(QStringLiteral("color: white; background: #1c2c4c; border: 1px solid #44587c;"));
    return label;
}

QLabel *DesignLayout::Picture(QWidget *parent, QRect design, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return Place(label, design, 0);
}

QPushButton *DesignLayout::Button(QWidget *parent, const QString &text, QRect design, const char *name) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons get a 12-pixel design font so that their text scales with the rest of the window.
    return Place(button, design, 12);
}

bool DesignLayout::LayOut(QSize size) {
    // For a 1600 x 1200 window the ratios are 2 and about 2.065, so zoom is 2. The origin is then
    // (0, (1200 - 1162) / 2) = (0, 19).
    const double zoom = std::min(static_cast<double>(size.width()) / design_.width(),
                                 static_cast<double>(size.height()) / design_.height());
    const QPoint origin((size.width() - maps::RoundToInt(design_.width() * zoom)) / 2,
                        (size.height() - maps::RoundToInt(design_.height() * zoom)) / 2);
    // The origin shift applies only to widgets whose parent is the top window. Widgets on a panel
    // are placed relative to the panel, which has already been shifted.
    QWidget *window = placed_.empty() ? nullptr : placed_.front().widget->window();
    for (const Placed &p : placed_) {
        const QRect &d = p.design;
        const QPoint topLeft(maps::RoundToInt(d.x() * zoom), maps::RoundToInt(d.y() * zoom));
        // The far corner is scaled on its own, not the width, so rectangles that share an edge
        // still touch after rounding. At zoom 2, x 10 and width 5 give left 20 and end 30; right
        // is 29 because a QRect built from two points includes both.
        const QPoint end(maps::RoundToInt((d.x() + d.width()) * zoom), maps::RoundToInt((d.y() + d.height()) * zoom));
        const QPoint shift = p.widget->parentWidget() == window ? origin : QPoint();
        p.widget->setGeometry(QRect(shift + topLeft, shift + end - QPoint(1, 1)));
        if (p.fontPixels > 0) {
            QFont font = p.widget->font();
            // Fonts never shrink below 6 pixels, however small the zoom.
            font.setPixelSize(std::max(6, maps::RoundToInt(p.fontPixels * zoom)));
            p.widget->setFont(font);
        }
    }
    // Geometry is applied on every call. The result only reports a zoom change, and the first call
    // always reports one because zoom_ starts at 0.
    if (zoom == zoom_) return false;
    zoom_ = zoom;
    return true;
}

QPoint DesignLayout::ToDesign(QPoint displayed) const {
    // Before the first LayOut zoom_ is 0, so points are mapped 1:1 instead of being divided by
    // zero.
    const double zoom = zoom_ > 0 ? zoom_ : 1.0;
    return {maps::RoundToInt(displayed.x() / zoom), maps::RoundToInt(displayed.y() / zoom)};
}

QImage ZoomedImage(QSize design, double zoom, QColor background, const std::function<void(QPainter &)> &draw) {
    // A 300 x 200 design at zoom 1.5 gives a 450 x 300 image.
    QImage image(maps::RoundToInt(design.width() * zoom), maps::RoundToInt(design.height() * zoom), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setWorldTransform(QTransform::fromScale(zoom, zoom));
    draw(painter);
    return image;
}

}  // namespace orvia::compare

// The comparison windows' design (800 x 581 pixels, as drawn for an 800 x 600 screen) laid out
// on a window of any size: every widget keeps its design rectangle and font size, and the
// whole is enlarged by the smaller of the two ratios and centred. Pictures are drawn at the
// displayed size by their window.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPainter;
class QPushButton;
class QWidget;

namespace orvia::compare {

inline constexpr QSize kComparisonWindowDesign{800, 581};

class DesignLayout {
public:
    explicit DesignLayout(QSize design = kComparisonWindowDesign) : design_(design) {}

    // Keeps `widget` at `design` (in its parent's design pixels; a widget on a panel moves
    // with the panel) with a font of `fontPixels` design pixels (0: its own font).
    template <class W> W *Place(W *widget, QRect design, int fontPixels = 0) {
        placed_.push_back({widget, design, fontPixels});
        return widget;
    }
    QLabel *Text(QWidget *parent, const QString &text, QRect design, const char *name, QColor colour, int fontPixels,
                 bool bold = false);
    // A centred title on a dark blue band.
    QLabel *Caption(QWidget *parent, const QString &text, QRect design, const char *name, int fontPixels = 11);
    QLabel *Picture(QWidget *parent, QRect design, const char *name);
    QPushButton *Button(QWidget *parent, const QString &text, QRect design, const char *name);

    // Places everything for a window of `size`; true when the zoom changed (the pictures are
    // then to be drawn again).
    bool LayOut(QSize size);
    double zoom() const { return zoom_; }
    // The design point under a point of a picture displayed at the zoom.
    QPoint ToDesign(QPoint displayed) const;

private:
    struct Placed {
        QWidget *widget;
        QRect design;
        int fontPixels;
    };
    QSize design_;
    std::vector<Placed> placed_;
    double zoom_ = 0.0;
};

// A picture of a design size drawn at `zoom`: filled with `background`, then drawn on by
// `draw` in design pixels.
QImage ZoomedImage(QSize design, double zoom, QColor background, const std::function<void(QPainter &)> &draw);

}  // namespace orvia::compare

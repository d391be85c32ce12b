// Where the pixels of a map view's design (493 x 369, the view in which the readouts, the
// operator's marks and the clicks are given) lie on the view as it is displayed, enlarged to
// the screen, and on the camera image behind it. The window draws its views and reads the
// pointer through this one transform, so what a design pixel means does not depend on the
// screen.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QTransform>

namespace orvia::maps {

inline constexpr double kViewScale = 0.77;  // design view pixels per camera pixel
inline constexpr int kViewWidth = 493;
inline constexpr int kViewHeight = 369;

class ViewTransform {
public:
    // `zoom` displayed pixels per design pixel (1: the design size itself).
    explicit ViewTransform(double zoom = 1.0);

    double zoom() const { return zoom_; }
    // Displayed pixels per camera pixel.
    double displayScale() const { return kViewScale * zoom_; }
    // A design size as displayed, rounded to whole pixels (493 x 369 for the view itself).
    QSize DisplaySize(QSize design = {kViewWidth, kViewHeight}) const;

    // The design pixel under a displayed point: round(displayed / zoom).
    QPoint ToView(QPointF displayed) const;
    // The displayed point of a design point (not rounded), and the whole displayed pixel of a
    // design pixel.
    QPointF ToDisplay(QPointF view) const { return view * zoom_; }
    QPoint ToDisplayPixel(QPoint view) const;
    // The design point of a camera pixel, and the reverse.
    static QPointF CameraToView(QPointF camera) { return camera * kViewScale; }
    static QPointF ViewToCamera(QPointF view) { return view / kViewScale; }

    // What a painter on a displayed picture is set to, to draw in design pixels.
    QTransform PainterTransform() const { return QTransform::fromScale(zoom_, zoom_); }

    bool operator==(const ViewTransform &other) const { return zoom_ == other.zoom_; }

private:
    double zoom_;
};

// The largest zoom at which `design` fits into `available`, never below `minimum`.
double FittingZoom(QSize available, QSize design, double minimum = 0.5);

}  // namespace orvia::maps

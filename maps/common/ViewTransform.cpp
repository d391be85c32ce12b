/*
 * Converts between design, displayed and camera pixels with one zoom factor, rounding to whole
 * pixels where a point becomes a pixel.
 */
#include "ViewTransform.h"

#include "Rounding.h"

#include <algorithm>

namespace orvia::maps {

// A zero, negative or NaN zoom becomes 1, so ToView never divides by zero.
ViewTransform::ViewTransform(double zoom) : zoom_(zoom > 0 ? zoom : 1.0) {}

QSize ViewTransform::DisplaySize(QSize design) const {
    // Each side is at least 1: zoom 0.001 on 493 rounds to 0 and becomes 1.
    return {std::max(1, RoundToInt(design.width() * zoom_)), std::max(1, RoundToInt(design.height() * zoom_))};
}

QPoint ViewTransform::ToView(QPointF displayed) const {
    return {RoundToInt(displayed.x() / zoom_), RoundToInt(displayed.y() / zoom_)};
}

QPoint ViewTransform::ToDisplayPixel(QPoint view) const {
    return {RoundToInt(view.x() * zoom_), RoundToInt(view.y() * zoom_)};
}

double FittingZoom(QSize available, QSize design, double minimum) {
    if (design.isEmpty()) return 1.0;
    // For example, 986 x 800 available for 493 x 369 gives min(2, 2.168) = 2.
    const double zoom = std::min(available.width() / double(design.width()), available.height() / double(design.height()));
    return std::max(minimum, zoom);
}

}  // namespace orvia::maps

/*
 * Turns a window or tab size into the zoom of the fixed page design and the offset that centres
 * the page, then maps each design rectangle onto the displayed tab with that zoom and offset.
 */
#include "MapWindowLayout.h"

#include "Rounding.h"
#include "ViewTransform.h"

#include <algorithm>

namespace orvia::maps {

double MapWindowScale(QSize size) {
    return std::min(size.width() / double(kMapWindowDesign.width()), size.height() / double(kMapWindowDesign.height()));
}

QRect PageLayout::Place(const QRect &design) const {
    const QPoint topLeft = origin + QPoint(RoundToInt(design.x() * zoom), RoundToInt(design.y() * zoom));
    return {topLeft, QSize(RoundToInt(design.width() * zoom), RoundToInt(design.height() * zoom))};
}

PageLayout LayOutPage(QSize size) {
    PageLayout layout;
    layout.zoom = FittingZoom(size, kMapPageDesign);
    // Each margin is half the space left over, never negative: with a zoom of 1.0, a tab 1000
    // pixels wide gets (1000 - 796) / 2 = 102 on the left.
    layout.origin = QPoint(std::max(0, RoundToInt((size.width() - kMapPageDesign.width() * layout.zoom) / 2)),
                           std::max(0, RoundToInt((size.height() - kMapPageDesign.height() * layout.zoom) / 2)));
    return layout;
}

}  // namespace orvia::maps

// The map window's design (796 x 577 pixels, as drawn for an 800 x 600 screen) and where its
// parts go on a window of another size: the header, buttons and texts grow with the window as
// the main window's design area does, and every tab puts its legend, view and panels at the
// same places, the view as large as the tab allows.
#pragma once

#include <QRect>
#include <QSize>

namespace orvia::maps {

inline constexpr QSize kMapWindowDesign{796, 577};
inline constexpr int kMapHeaderHeight = 120;
inline constexpr int kMapFontPixels = 10;  // the design's small 8-point text

// A tab's contents at design size: legend (or key, or lists), view, panels, and the line under
// the legend (the 3D pick readout).
inline constexpr QSize kMapPageDesign{796, 400};
inline constexpr QRect kPageLegend{4, 6, 115, 369};
inline constexpr QRect kPageView{123, 6, 493, 369};
inline constexpr QRect kPagePanels{622, 0, 172, 400};
inline constexpr QRect kPageBelowLegend{4, 378, 115, 22};

// How much the window's design is enlarged on a window of `size` (the smaller of the two
// ratios, as the main window's design area).
double MapWindowScale(QSize size);

// The places on a tab of `size`: the zoom of its design (displayed pixels per design pixel,
// the views' zoom), and each design rectangle enlarged by it, the whole centred on the tab.
struct PageLayout {
    double zoom = 1.0;
    QPoint origin;
    QRect Place(const QRect &design) const;
};
PageLayout LayOutPage(QSize size);

}  // namespace orvia::maps

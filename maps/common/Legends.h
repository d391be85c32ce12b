// The colour-scale legends beside the maps: 15 bands for the normalised (or personalised)
// scale, 25 for the absolute scale, red at the top. Each band carries its lower bound in
// dioptres on the right and the matching radius of curvature in millimetres on the left;
// one row can be framed to show where the value under the pointer falls.
#pragma once

#include "ColourScales.h"

#include <QRgb>
#include <QString>

class QPainter;

namespace orvia::maps {

// The legend box, corners (x1, y1) and (x2, y2).
struct LegendBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// Boxes of the window (on a 115 x 369 black image) and of the printed report.
inline constexpr LegendBox kWindowLegendBox{42, 5, 68, 360};
inline constexpr LegendBox kReportLegend15Box{45, 10, 75, 465};
inline constexpr LegendBox kReportLegend25Box{45, 15, 75, 465};
inline constexpr int kWindowLegendWidth = 115;
inline constexpr int kWindowLegendHeight = 369;

struct LegendStyle {
    QString fontName = QStringLiteral("Arial");
    int fontSize = 9;  // points; also sets the left label's and the highlight's offsets
    bool bold = false;
    bool italic = false;
    QRgb textColour = 0xFFFFFF00u;  // the window's yellow
    QRgb penColour = 0xFFFFFFFFu;   // band outlines and the box
    int penWidth = 1;
    bool outlineBox = false;

    // 9-point yellow text and a white pen, as in the map window.
    static LegendStyle Window() { return {}; }
    // Black text and pen on the report's white legend image.
    static LegendStyle Report(int fontSize) {
        LegendStyle style;
        style.fontSize = fontSize;
        style.textColour = 0xFF000000u;
        style.penColour = 0xFF000000u;
        return style;
    }
};

// The 15-level legend of `scale`. `highlight` is the colour index (1..15) whose row is framed
// in the text colour, 0 for none; `hideRadii` leaves out the left (radius) labels.
void DrawLegend15(QPainter &painter, const LegendBox &box, const ColourScale &scale, int highlight,
                  const LegendStyle &style, bool hideRadii = false);

// The 25-level legend of the absolute scale; `highlight` is 1..25, 0 for none; the radii are
// `radiusConstant` over the levels (1000, focal distances, on the refractive map).
void DrawLegend25(QPainter &painter, const LegendBox &box, int highlight, const LegendStyle &style,
                  double radiusConstant = kKeratometricConstant);

}  // namespace orvia::maps

// Drawing primitives shared by every map picture: fonts and text placed as the canvas
// places them (top-left of the text cell at the given point), angle labels, the dotted
// reference circle and the inverting centre cross.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QImage;
class QPainter;

namespace orvia::maps {

// A font of `points` at 96 dots per inch, as the map pictures are laid out; "Arial" falls
// back to a metric-compatible face where Arial itself is not installed.
QFont MapFont(const QString &family, double points, bool bold = false, bool italic = false);

// Whether the painter draws enlarged (a displayed view or a printer page): then texts and
// lines are smoothed and the pixel-sized marks grow with the picture.
bool IsEnlarged(const QPainter &painter);

// Writes `text` with its top-left corner at (x, y) in the painter's font and pen; smoothed
// when the painter is enlarged. With a valid `outline` colour the glyphs get a thin outline
// of it (about one displayed pixel), so they stay readable over any picture.
void TextOut(QPainter &painter, int x, int y, const QString &text, const QColor &outline = QColor());

// Labels every `step` degrees on a circle of `radius` around (cx, cy): "0" at 0 degrees,
// else 360 - f; labels with 90 < f < 270 move `leftShift` pixels left; y is raised by 6.
struct LabelStyle {
    QString fontName = QStringLiteral("Arial");
    double fontSize = 7;
    bool bold = false;
    bool italic = false;
    bool transparent = true;
    QColor colour = Qt::black;
    QColor background = Qt::white;  // behind each label when not transparent
    QColor outline;                 // around each glyph when valid (labels over the eye image)
};
void DrawAngleLabels(QPainter &painter, int radius, int cx, int cy, const LabelStyle &style, int leftShift, int step);

// One pixel every `step` degrees (0..360 inclusive) on a circle of `radius` around (cx, cy);
// on an enlarged painter each dot is one pixel of its coordinates, enlarged with them.
void DrawDottedCircle(QImage &image, int cx, int cy, QColor colour, int step, int radius);
void DrawDottedCircle(QPainter &painter, int cx, int cy, QColor colour, int step, int radius);

// Four one-pixel strokes of `arm` pixels meeting at (x, y), drawn as pen OR NOT screen with a
// black pen, so the cross inverts what is under it and shows on any colour. Each stroke is
// the row or column of pixels it covers, so an enlarged painter draws it enlarged.
void DrawCross(QPainter &painter, int x, int y, int arm);

}  // namespace orvia::maps

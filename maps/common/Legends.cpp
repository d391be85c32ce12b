#include "Legends.h"

#include "Canvas.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <QPainter>
#include <QPen>

#include <functional>

namespace orvia::maps {

namespace {

QString Text(double value) { return QString::fromStdString(FormatFloat("0.00", value)); }

// Outline of the rectangle whose corners are (left, top) and (right, bottom), the right and
// bottom edges excluded, as the canvas's rectangles are.
void Frame(QPainter &painter, int left, int top, int right, int bottom) {
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

// One band of a legend: its rectangle, colour and the two labels.
struct Band {
    int top, bottom, left, right;
    QRgb colour;
    int index;  // colour index, compared with the highlight
    QString level, radius;
};

// Draws the bands top to bottom with their labels at `labelDy` below the band top.
void DrawBands(QPainter &painter, const LegendBox &box, int highlight, const LegendStyle &style, bool hideRadii,
               int labelDy, int bands, const std::function<Band(int)> &band) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(MapFont(style.fontName, style.fontSize, style.bold, style.italic));
    const QPen pen(QColor::fromRgb(style.penColour), style.penWidth);
    const QPen textPen(QColor::fromRgb(style.textColour), style.penWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (style.outlineBox) Frame(painter, box.x1, box.y1, box.x2, box.y2);

    const int w = box.x2 - box.x1;
    const int rightLabelX = RoundToInt(box.x1 + 1.2 * w);
    const int leftLabelX = box.x1 - 4 * style.fontSize;
    for (int i = 0; i < bands; ++i) {
        const Band b = band(i);
        painter.fillRect(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top), QColor::fromRgb(b.colour));
        painter.setPen(pen);
        Frame(painter, b.left, b.top, b.right, b.bottom);

        painter.setPen(textPen);
        TextOut(painter, rightLabelX, b.top + labelDy, b.level);
        if (!hideRadii) TextOut(painter, leftLabelX, b.top + labelDy, b.radius);
        if (b.index == highlight)
            Frame(painter, leftLabelX - 3, b.top - 1, box.x2 + 5 * style.fontSize, b.bottom + 1);
        painter.setPen(pen);
    }
    painter.restore();
}

}  // namespace

void DrawLegend15(QPainter &painter, const LegendBox &box, const ColourScale &scale, int highlight,
                  const LegendStyle &style, bool hideRadii) {
    const int h = RoundToInt((box.y2 - box.y1) / 15.0);
    const int w = box.x2 - box.x1;
    DrawBands(painter, box, highlight, style, hideRadii, 1, 15, [&](int i) {
        const std::size_t level = static_cast<std::size_t>(14 - i);
        return Band{RoundToInt(box.y1 + i * h + 0.1 * h), RoundToInt(box.y1 + i * h + 0.9 * h), RoundToInt(box.x1 + 0.1 * w),
                    RoundToInt(box.x1 + 0.9 * w), NormalisedColour(15 - i), 15 - i, Text(scale.level[level]),
                    Text(scale.levelRadius[level])};
    });
}

void DrawLegend25(QPainter &painter, const LegendBox &box, int highlight, const LegendStyle &style, double radiusConstant) {
    const AbsoluteScaleLevels &absolute = AbsoluteScale();
    const int h = RoundToInt((box.y2 - box.y1) / 25.0);
    const int w = box.x2 - box.x1;
    // Here each band reaches down to the next one and out to the box's right edge.
    DrawBands(painter, box, highlight, style, false, -1, 25, [&](int i) {
        const std::size_t level = static_cast<std::size_t>(25 - i);
        return Band{RoundToInt(box.y1 + i * h + 0.1 * h), RoundToInt(box.y1 + (i + 1) * h), RoundToInt(box.x1 + 0.1 * w), box.x2,
                    AbsoluteColour(25 - i), 25 - i, Text(absolute.level[level]),
                    Text(radiusConstant == kKeratometricConstant ? absolute.levelRadius[level] : radiusConstant / absolute.level[level])};
    });
}

}  // namespace orvia::maps

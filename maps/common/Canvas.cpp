#include "Canvas.h"

#include "Rounding.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace orvia::maps {

QFont MapFont(const QString &family, double points, bool bold, bool italic) {
    QFont font(family);
    if (family == QLatin1String("Arial")) font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(std::max(1, static_cast<int>(RoundHalfEven(points * 96.0 / 72.0))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void TextOut(QPainter &painter, int x, int y, const QString &text) {
    painter.drawText(QPoint(x, y + QFontMetrics(painter.font()).ascent()), text);
}

void DrawAngleLabels(QPainter &painter, int radius, int cx, int cy, const LabelStyle &style, int leftShift, int step) {
    if (step <= 0) return;
    painter.save();
    painter.setFont(MapFont(style.fontName, style.fontSize, style.bold, style.italic));
    painter.setPen(style.colour);
    const QFontMetrics metrics(painter.font());
    for (int f = 0; f < 360; f += step) {
        const double a = f * M_PI / 180.0;
        int x = cx + static_cast<int>(RoundHalfEven(radius * std::cos(a)));
        if (f > 90 && f < 270) x -= leftShift;
        const int y = cy + static_cast<int>(RoundHalfEven(radius * std::sin(a))) - 6;
        const QString text = f == 0 ? QStringLiteral("0") : QString::number(360 - f);
        if (!style.transparent) painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), style.background);
        TextOut(painter, x, y, text);
    }
    painter.restore();
}

void DrawDottedCircle(QImage &image, int cx, int cy, QColor colour, int step, int radius) {
    if (step <= 0) return;
    const QRgb rgb = colour.rgb();
    for (int g = 0; g <= 360; g += step) {
        const double a = g * M_PI / 180.0;
        const int x = cx + static_cast<int>(RoundHalfEven(radius * std::cos(a)));
        const int y = cy + static_cast<int>(RoundHalfEven(radius * std::sin(a)));
        if (image.valid(x, y)) image.setPixel(x, y, rgb);
    }
}

void DrawCross(QPainter &painter, int x, int y, int arm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
    painter.setPen(QPen(Qt::black, 1));
    // Each stroke stops short of (x, y), as a line drawn to a point leaves that point out,
    // so the centre is not inverted twice.
    const QPoint ends[4] = {{x, y + arm}, {x, y - arm}, {x + arm, y}, {x - arm, y}};
    for (const QPoint &from : ends) {
        const QPoint direction((x > from.x()) - (x < from.x()), (y > from.y()) - (y < from.y()));
        painter.drawLine(from, QPoint(x, y) - direction);
    }
    painter.restore();
}

}  // namespace orvia::maps

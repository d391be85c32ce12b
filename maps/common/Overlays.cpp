/*
 * Draws the layers that go over or around a colour raster, on the caller's painter or image and in
 * the caller's canvas units. ComposeView writes pixels directly: it lays down the eye image, then
 * copies every non-black raster pixel as opaque, so anything drawn with a painter has to come
 * after it to stay visible where the raster has colour. The grid, pupil and keratometry functions
 * save and restore the painter state, and choose antialiasing and pen style from
 * IsEnlarged(painter). Annotations are kept as "x%y%text" strings and parsed again each time they
 * are drawn.
 */
#include "Overlays.h"

#include "Canvas.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <QPainter>
#include <QPen>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

// Only these formats let the pixel loop treat each scanline as an array of one QRgb per pixel.
bool Is32Bit(const QImage &image) {
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// The point at `radius` from `centre` along image direction `degrees` (y downwards).
QPoint Along(QPoint centre, int degrees, int radius) {
    const double a = degrees * M_PI / 180.0;
    return {centre.x() + RoundToInt(radius * std::cos(a)), centre.y() + RoundToInt(radius * std::sin(a))};
}

}  // namespace

void ComposeView(const QImage &raster, QImage &view, const QImage *eyeImage, QRgb background, bool stretch) {
    if (view.isNull()) return;
    if (!Is32Bit(view)) view = view.convertToFormat(QImage::Format_RGB32);
    const bool withEye = eyeImage && !eyeImage->isNull();
    if (withEye) {
        QPainter painter(&view);
        // Unstretched, the eye image is drawn at its own size, and any part of a larger view
        // outside it keeps its earlier pixels.
        if (stretch) painter.drawImage(view.rect(), *eyeImage);
        else painter.drawImage(QPoint(0, 0), *eyeImage);
    }
    // With no raster, the view keeps only the eye image, or is left unchanged when there is no eye
    // image either.
    if (raster.isNull()) return;
    const QImage source = Is32Bit(raster) ? raster : raster.convertToFormat(QImage::Format_RGB32);

    // The raster is centred: offset by half the difference of the sizes (0 in the window).
    const int dx = (view.width() - source.width()) / 2;
    const int dy = (view.height() - source.height()) / 2;
    // The background colour is made opaque, whatever alpha the caller passed.
    const QRgb fill = 0xFF000000u | (background & 0x00FFFFFFu);
    // The copy is clipped on both sides: a 500-wide raster in a 493-wide view gives dx = -7 / 2 =
    // -3, so x runs from 3 to 495 and lands on 0 to 492.
    const int x0 = std::max(0, -dx), x1 = std::min(source.width(), view.width() - dx);
    const int y0 = std::max(0, -dy), y1 = std::min(source.height(), view.height() - dy);
    for (int y = y0; y < y1; ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(view.scanLine(y + dy));
        for (int x = x0; x < x1; ++x) {
            const QRgb pixel = from[x];
            // Any pixel with a non-zero RGB part counts as data and is copied with full alpha;
            // only pure black RGB, whatever its alpha, counts as no data.
            if ((pixel & 0x00FFFFFFu) != 0) to[x + dx] = 0xFF000000u | pixel;
            else if (!withEye) to[x + dx] = fill;
            // A black pixel over the eye image leaves the eye image showing.
        }
    }
}

void DrawPupil(QPainter &painter, const PupilBox &pupil, double scale) {
    // Each edge is scaled and rounded on its own; QRect built from two points includes its
    // bottom-right corner, hence the -1 on right and bottom.
    const int left = RoundToInt(scale * pupil.left());
    const int top = RoundToInt(scale * pupil.top());
    const int right = RoundToInt(scale * pupil.right());
    const int bottom = RoundToInt(scale * pupil.bottom());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, IsEnlarged(painter));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // The outline passes through both corners, as the box's edges are the pupil's edges.
    painter.drawEllipse(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    painter.restore();
}

void DrawGrid(QPainter &painter, double scale, double mmPerPixel) {
    // Without a device there is no size to take the canvas from.
    if (!painter.device()) return;
    // The whole device, in the painter's coordinates.
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    // Mapping the device rectangle through the inverted world transform gives the canvas in the
    // painter's own units, so an enlarged painter spaces its lines in design pixels.
    DrawGrid(painter, painter.worldTransform().inverted().mapRect(device), scale, mmPerPixel);
}

void DrawGrid(QPainter &painter, const QRect &canvas, double scale, double mmPerPixel) {
    if (mmPerPixel <= 0) return;
    // The line spacing in canvas pixels: scale 1.0 at 0.02 mm per pixel gives 50. A spacing of 0
    // would never advance the loops, so the function returns instead.
    const int d = RoundToInt(scale / mmPerPixel);
    if (d <= 0) return;
    const int left = canvas.left();
    const int top = canvas.top();
    const int width = canvas.width();
    const int height = canvas.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (IsEnlarged(painter)) {
        // One displayed pixel wide, dotted every other displayed pixel, as the design's grid.
        QPen pen(QColor::fromRgb(kGridColour), 1, Qt::CustomDashLine);
        pen.setCosmetic(true);
        pen.setDashPattern({1, 1});
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        for (int x = 0; x < width; x += d) painter.drawLine(QPointF(left + x + 0.5, top), QPointF(left + x + 0.5, top + height));
        for (int y = 0; y < height; y += d) painter.drawLine(QPointF(left, top + y + 0.5), QPointF(left + width, top + y + 0.5));
        painter.restore();
        return;
    }
    // Without enlargement the grid is built point by point: every other pixel along each line,
    // starting on the line's first pixel, all drawn in one call.
    QVector<QPoint> dots;
    for (int x = 0; x < width; x += d)
        for (int y = 0; y < height; y += 2) dots.append({left + x, top + y});
    for (int y = 0; y < height; y += d)
        for (int x = 0; x < width; x += 2) dots.append({left + x, top + y});
    painter.setPen(QPen(QColor::fromRgb(kGridColour), 1));
    painter.drawPoints(dots.constData(), static_cast<int>(dots.size()));
    painter.restore();
}

void DrawGrid(QImage &image, double scale, double mmPerPixel) {
    QPainter painter(&image);
    DrawGrid(painter, scale, mmPerPixel);
}

std::array<int, 4> KeratometryStrokeDirections(const KeratometryReading &reading) {
    auto direction = [](int degrees) {
        // Folds any angle into 1..360. A steep axis of 200 gives 160 and, for its opposite, 360 -
        // 380 = -20, which becomes 340; an axis of 0 gives 360.
        int d = degrees % 360;
        if (d <= 0) d += 360;
        return d;
    };
    return {direction(360 - reading.steepAxis), direction(360 - (reading.steepAxis + 180)),
            direction(360 - reading.flatAxis), direction(360 - (reading.flatAxis + 180))};
}

void DrawKeratometryAxes(QPainter &painter, QPoint centre, double scale, double mmPerPixel,
                         const KeratometryZones &zones, const PolarPowerGrid &grid,
                         const KeratometryValues &values) {
    if (mmPerPixel <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, IsEnlarged(painter));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(MapFont(values.fontName, values.fontSize));
    const QColor axisColour = QColor::fromRgb(kKeratometryAxisColour);
    QPen dotted(axisColour, 1, Qt::CustomDashLine);
    dotted.setDashPattern({1, 1});
    const QPen solid(axisColour, 1);
    for (std::size_t zone = 0; zone < zones.size(); ++zone) {
        const double z = kKeratometryZonesMm[zone];
        // Halving after rounding: a 3 mm zone at 0.02 mm per pixel and scale 1.5 gives round(225)
        // / 2 = 112 canvas pixels and round(150) / 2 = 75 polar samples.
        const int rz = RoundToInt(z / mmPerPixel * scale) / 2;  // zone radius on the canvas
        const int rv = RoundToInt(z / mmPerPixel) / 2;          // zone radius in polar samples
        painter.setPen(dotted);
        painter.drawEllipse(QRect(centre.x() - rz, centre.y() - rz, 2 * rz, 2 * rz));
        painter.setPen(solid);
        for (int direction : KeratometryStrokeDirections(zones[zone])) {
            const QPoint outer = Along(centre, direction, rz + 10);
            painter.drawLine(outer, Along(centre, direction, rz - 14));
            if (!values.show) continue;
            // The power is read along the stroke's own direction at the zone radius in samples; a
            // radius outside the grid reads as 0 and gets no text.
            const double power = rv >= 0 && rv < kPolarRadii ? grid.power(direction, rv) : 0.0;
            if (power == 0) continue;
            painter.setPen(QColor::fromRgb(values.colour));
            TextOut(painter, outer.x(), outer.y(), QString::fromStdString(FormatFloat("00.00", power)));
            painter.setPen(solid);
        }
    }
    painter.restore();
}

QPoint AnnotationPlacement::Place(QPoint windowPoint) const {
    // The coordinates are divided before rounding and the offset is added after: divisor 0.77 with
    // offset 1 maps (100, 50) to (131, 66).
    return {RoundToInt(windowPoint.x() / divisor) + offset, RoundToInt(windowPoint.y() / divisor) + offset};
}

QString AnnotationLine(int x, int y, const QString &text) {
    // The text is appended unchanged and may itself contain "%"; the parser splits only at the
    // first two.
    return QString::number(x) + QLatin1Char('%') + QString::number(y) + QLatin1Char('%') + text;
}

void DrawAnnotations(QPainter &first, QPainter *second, const QStringList &lines, const AnnotationStyle &style) {
    // Both canvases receive the same placed point; a null second canvas is skipped.
    QPainter *const canvases[2] = {&first, second};
    for (const QString &line : lines) {
        // x and y end at the first two "%"; the text is everything after the second.
        const qsizetype a = line.indexOf(QLatin1Char('%'));
        const qsizetype b = a < 0 ? -1 : line.indexOf(QLatin1Char('%'), a + 1);
        if (b < 0) continue;
        bool xOk = false, yOk = false;
        const int x = line.left(a).trimmed().toInt(&xOk);
        const int y = line.mid(a + 1, b - a - 1).trimmed().toInt(&yOk);
        // A line whose x or y is not an integer is skipped rather than drawn at 0.
        if (!xOk || !yOk) continue;
        const QString text = line.mid(b + 1);
        const QPoint at = style.placement.Place({x, y});
        for (QPainter *painter : canvases) {
            if (!painter) continue;
            painter->save();
            painter->setFont(MapFont(style.fontName, style.fontSize));
            painter->setPen(Qt::black);
            painter->setBackgroundMode(Qt::TransparentMode);
            TextOut(*painter, at.x(), at.y(), text);
            painter->restore();
            // The cross is drawn after the painter state is restored, so the text's font and black
            // pen are no longer set when it is drawn.
            if (style.crosses) DrawCross(*painter, at.x(), at.y(), 4);
        }
    }
}

}  // namespace orvia::maps

/*
 * Implements the shared map drawing primitives with QPainter and QImage. Font sizes convert points
 * to pixels at 96 dpi, and circle positions come from cos and sin rounded half-even. Text is drawn
 * plainly when the painter is neither enlarged nor outlined. Otherwise it is drawn smoothed, and
 * outlined text goes through a glyph-path cache. That cache is a function-local hash guarded by a
 * mutex and is the only state shared between calls.
 */
#include "Canvas.h"

#include "Rounding.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <QHash>

#include <cmath>
#include <mutex>

namespace orvia::maps {

namespace {

// Cache key: the same text at another baseline or in another font is a separate entry.
struct TextPathKey {
    QFont font;
    QPoint baseline;
    QString text;
    bool operator==(const TextPathKey &other) const {
        return baseline == other.baseline && text == other.text && font == other.font;
    }
};

// Hashes exactly the fields operator== compares, so equal keys land in the same bucket as QHash
// requires.
size_t qHash(const TextPathKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.baseline.x(), key.baseline.y(), key.text);
}

// The glyph outline of `text` at `baseline`. Kept: every map window of a size writes the same
// outlined labels at the same places, and shaping them into a path is a good part of drawing them.
QPainterPath TextPath(const QFont &font, QPoint baseline, const QString &text) {
    static std::mutex mutex;
    static QHash<TextPathKey, QPainterPath> paths;
    constexpr qsizetype kMostPaths = 2048;  // a few window sizes' labels and read-outs
    TextPathKey key{font, baseline, text};
    // The lock covers both the lookup and the insert, so two callers cannot shape and insert the
    // same key at once.
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = paths.constFind(key); found != paths.cend()) return *found;
    QPainterPath path;
    path.addText(baseline, font, text);
    // When full, the cache is emptied outright rather than evicting one entry, so labels are
    // reshaped on later calls.
    if (paths.size() >= kMostPaths) paths.clear();
    paths.insert(std::move(key), path);
    return path;
}

}  // namespace

QFont MapFont(const QString &family, double points, bool bold, bool italic) {
    QFont font(family);
    if (family == QLatin1String("Arial")) font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // For example, 7 points gives 7 × 96 / 72 = 9.33, which rounds to 9 px; the max keeps zero or
    // tiny sizes at one pixel.
    font.setPixelSize(std::max(1, static_cast<int>(RoundHalfEven(points * 96.0 / 72.0))));
    font.setBold(bold);
    font.setItalic(italic);
    // Crisp by default; TextOut switches to PreferAntialias only when it smooths.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Scale, rotation, shear and projection count as enlarged; a pure translation does not.
bool IsEnlarged(const QPainter &painter) { return painter.worldTransform().type() > QTransform::TxTranslate; }

void TextOut(QPainter &painter, int x, int y, const QString &text, const QColor &outline) {
    // Converts the top-left point to a baseline: with y = 10 and an ascent of 9, the baseline is y
    // = 19.
    const QPoint baseline(x, y + QFontMetrics(painter.font()).ascent());
    if (!IsEnlarged(painter) && !outline.isValid()) {
        painter.drawText(baseline, text);
        return;
    }
    // Save and restore keep the changed font and render hints from leaking to the caller's
    // painter.
    painter.save();
    QFont font = painter.font();
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (outline.isValid()) {
        // The key holds the PreferAntialias font, so these entries never match paths shaped from
        // the crisp font.
        const QPainterPath path = TextPath(font, baseline, text);
        // Two device pixels wide, half of it outside the glyphs, whatever the enlargement.
        QPen pen(outline, 2.0);
        pen.setCosmetic(true);
        pen.setJoinStyle(Qt::RoundJoin);
        // Stroking before filling lets the fill cover the inner half of the stroke, leaving only
        // the outer half visible.
        painter.strokePath(path, pen);
        painter.fillPath(path, painter.pen().color());
    } else {
        painter.setFont(font);
        painter.drawText(baseline, text);
    }
    painter.restore();
}

void DrawAngleLabels(QPainter &painter, int radius, int cx, int cy, const LabelStyle &style, int leftShift, int step) {
    if (step <= 0) return;
    painter.save();
    painter.setFont(MapFont(style.fontName, style.fontSize, style.bold, style.italic));
    painter.setPen(style.colour);
    const QFontMetrics metrics(painter.font());
    // With step 30: f = 0 prints "0", f = 90 prints "270", and f = 180 prints "180" shifted
    // leftShift pixels left.
    for (int f = 0; f < 360; f += step) {
        const double a = f * M_PI / 180.0;
        int x = cx + static_cast<int>(RoundHalfEven(radius * std::cos(a)));
        if (f > 90 && f < 270) x -= leftShift;
        const int y = cy + static_cast<int>(RoundHalfEven(radius * std::sin(a))) - 6;
        const QString text = f == 0 ? QStringLiteral("0") : QString::number(360 - f);
        // The background box starts at the label's top-left point and spans its advance and line
        // height.
        if (!style.transparent) painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), style.background);
        TextOut(painter, x, y, text, style.outline);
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
        // Dots falling outside the image are skipped instead of written.
        if (image.valid(x, y)) image.setPixel(x, y, rgb);
    }
}

void DrawDottedCircle(QPainter &painter, int cx, int cy, QColor colour, int step, int radius) {
    if (step <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Forces plain overwrite so any composition mode the caller had set does not apply to the
    // dots.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (int g = 0; g <= 360; g += step) {
        const double a = g * M_PI / 180.0;
        const int x = cx + static_cast<int>(RoundHalfEven(radius * std::cos(a)));
        const int y = cy + static_cast<int>(RoundHalfEven(radius * std::sin(a)));
        painter.fillRect(QRect(x, y, 1, 1), colour);
    }
    painter.restore();
}

void DrawCross(QPainter &painter, int x, int y, int arm) {
    if (arm <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A device that cannot invert (a PDF file, a printer) gets the cross in black.
    if (painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
    // Each stroke stops short of (x, y), so the centre is not inverted twice: the pixels
    // y + 1 .. y + arm below it, y - arm .. y - 1 above, and likewise across.
    const QRect strokes[4] = {{x, y + 1, 1, arm}, {x, y - arm, 1, arm}, {x + 1, y, arm, 1}, {x - arm, y, arm, 1}};
    // Under RasterOp_SourceOrNotDestination a black source gives NOT destination, which inverts
    // the pixels; without raster-op support it paints black.
    for (const QRect &stroke : strokes) painter.fillRect(stroke, Qt::black);
    painter.restore();
}

}  // namespace orvia::maps

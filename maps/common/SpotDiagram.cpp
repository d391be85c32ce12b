/*
 * Derives the spot diagram's scale from a refraction trace and draws the diagram, its two mm
 * scales and the pointer readout. SpotGeometryOf finds the largest retina-plane height over all
 * meridians and sets a scale factor so that this spread fills the image height less 20 pixels. The
 * labels, dots, scales and readout all read that one SpotGeometry, so it must be built from the
 * same trace that is drawn.
 */
#include "SpotDiagram.h"

#include "Geometry.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

QString Mm(const char *pattern, double value) { return QString::fromStdString(FormatFloat(pattern, value)); }

}  // namespace

SpotGeometry SpotGeometryOf(const RefractionTrace &trace, double f, int width, int height) {
    SpotGeometry g;
    g.width = width;
    g.height = height;
    g.mmPerPixel = f;
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (int j = 0; j <= trace.counts[k]; ++j) g.M = std::max(g.M, std::fabs(trace.retina[k][j]));
    // Zero or negative f, or no spread at all, leaves Mp and g at 0, and later steps test for
    // that. For example, M = 0.5 mm and f = 0.01 give Mp = 50 and, for height 359, g = 339 x 0.5 /
    // 50 = 3.39.
    g.Mp = f > 0 ? g.M / f : 0.0;
    g.g = g.Mp > 0 ? (height - 20) * 0.5 / g.Mp : 0.0;
    g.cx = RoundToInt(width * 0.5);
    g.cy = RoundToInt(height * 0.5);
    return g;
}

std::array<double, 11> SpotScaleLabels(const SpotGeometry &g) {
    std::array<double, 11> labels{};
    // The labels step by Mp / 5 around Mp, then convert to mm. With Mp = 50 and f = 0.01, label 0
    // is 0, label 5 is 0.5 (M) and label 10 is 1.0 (2M).
    for (int i = 0; i <= 10; ++i) labels[static_cast<std::size_t>(i)] = (g.Mp + (i - 5) * g.Mp / 5.0) * g.mmPerPixel;
    return labels;
}

void DrawSpotDiagram(QImage &image, const RefractionTrace &trace, const SpotGeometry &g, const SpotColours &colours) {
    image.fill(colours.background);
    QPainter painter(&image);
    painter.setPen(QColor::fromRgb(colours.text));
    painter.setFont(QFont(QStringLiteral("Verdana"), 8));
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(image.width() - 110, 10 + ascent, QStringLiteral("Imagem no Plano"));
    painter.drawText(image.width() - 90, 25 + ascent, QStringLiteral("da Retina"));
    painter.end();
    // The caption is drawn even when there is no spread. Negated tests also stop on NaN.
    if (!(g.g > 0) || !(g.mmPerPixel > 0)) return;
    for (int meridian = 1; meridian <= kMeridians; ++meridian) {
        const std::size_t k = static_cast<std::size_t>(meridian - 1);
        const double a = meridian * kTargetPi / 180.0;
        for (int j = 1; j <= trace.counts[k]; ++j) {
            // The retina height goes from mm to pixels and then to image pixels, keeping its sign
            // so negative heights land opposite the meridian's direction. With 0.25 mm, f = 0.01
            // and g = 3.39, r = 25 x 3.39 = 84.75.
            const double r = trace.retina[k][j] / g.mmPerPixel * g.g;
            const int x = g.cx + RoundToInt(std::cos(a) * r);
            const int y = g.cy + RoundToInt(std::sin(a) * r);
            if (image.valid(x, y)) image.setPixel(x, y, colours.dot);
        }
    }
}

void DrawSpotScales(QImage &horizontal, QImage &vertical, const SpotGeometry &g, const SpotColours &colours) {
    const std::array<double, 11> labels = SpotScaleLabels(g);
    QFont font(QStringLiteral("Small Fonts"));
    font.setPointSizeF(7);
    const QColor ink = QColor::fromRgb(colours.text);

    horizontal.fill(colours.background);
    {
        QPainter p(&horizontal);
        p.setFont(font);
        p.setPen(ink);
        const int W = horizontal.width();
        const int ascent = p.fontMetrics().ascent();
        p.drawLine(1, 1, W - 5, 1);
        p.drawText(W - 25, 3 + ascent, QStringLiteral("(mm)"));
        for (int i = 1; i <= 9; ++i) {
            // Ticks sit at tenths of the width, and only labels 1 to 9 are drawn. With W = 477,
            // tick 1 falls at round(47.7) = 48.
            const int x = RoundToInt(i * W / 10.0);
            p.drawLine(x, 1, x, 5);
            p.drawText(x - 5, 5 + ascent, Mm("0.00", labels[static_cast<std::size_t>(i)]));
        }
    }
    vertical.fill(colours.background);
    {
        QPainter p(&vertical);
        p.setFont(font);
        p.setPen(ink);
        const int w = vertical.width();
        const int H = vertical.height();
        const int ascent = p.fontMetrics().ascent();
        p.drawLine(w - 1, 5, w - 1, H);
        p.drawText(1, 3 + ascent, QStringLiteral("(mm)"));
        for (int j = 1; j <= 9; ++j) {
            const int y = RoundToInt(j * H / 10.0);
            p.drawLine(w - 5, y, w - 1, y);
            // Labels are read in reverse, so the top tick (j = 1) shows label 10 (2M) and the
            // bottom tick shows label 2.
            p.drawText(w - 24, y - 5 + ascent, Mm("0.00", labels[static_cast<std::size_t>(11 - j)]));
        }
    }
}

SpotReadout SpotReadoutAt(const SpotGeometry &g, int x, int y) {
    SpotReadout readout;
    if (!(g.g > 0)) return readout;
    // The distance is measured from the exact half size, which is 179.5 for height 359, not from
    // the rounded centre cy.
    double dx = x - g.width / 2.0;
    double dy = y - g.height / 2.0;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Inside the circle the spot's largest height reaches, Mp x g from the centre.
    if (!(distance <= g.Mp * g.g)) return readout;
    // The distance is rounded to whole unscaled pixels before conversion. For example, 84.75 /
    // 3.39 = 25, which shows as 0.25 mm at f = 0.01.
    const long r = RoundHalfEven(distance / g.g);
    // On the axes through the centre the angle is taken one pixel aside, as on the maps.
    if (dx == 0) dx = 1;
    if (dy == 0) dy = 1;
    const int a = MeridianAngle(dx, dy, kRefractiveDegreeFactor);
    readout.inside = true;
    readout.angle = QString::number(361 - a) + QStringLiteral("º");
    readout.distance = Mm("#,##0.00;(#,##0.00)", r * g.mmPerPixel) + QStringLiteral(" mm");
    return readout;
}

}  // namespace orvia::maps

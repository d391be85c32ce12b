/*
 * Paints the comparison pictures. Every raster walks its bitmap pixel by pixel, maps each pixel to
 * a meridian and camera radius through PixelPolarMap, and asks a per-map rule for a colour.
 * CropToCircle then replaces black and out-of-circle pixels with the background. DrawMapMarks adds
 * angle labels and the dotted circle. The three column functions order levels and colours from top
 * to bottom and pass them to DrawScaleColumn.
 */
#include "ComparisonPictures.h"

#include "Canvas.h"
#include "ColourScales.h"
#include "Geometry.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvia::compare {

namespace {

constexpr QRgb kBlack = 0xFF000000u;

// Colours every pixel of the raster for which `colour(meridian, r)` answers a colour.
template <class Colour> QImage Raster(const MapGeometry &geometry, Colour colour) {
    QImage image(geometry.width, geometry.height, QImage::Format_RGB32);
    image.fill(kBlack);
    const maps::PixelPolarMap polar(geometry.width, geometry.height, geometry.scale, geometry.cx(), geometry.cy());
    for (int y = 0; y < geometry.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < geometry.width; ++x) {
            const int r = polar.radius(x, y);
            // Radii outside the polar grid have no power and stay black.
            if (r >= maps::kPolarRadii) continue;
            const QRgb c = colour(polar.meridian(x, y), r);
            // A rule answers 0 for no colour, and the pixel then keeps the black fill.
            if (c) line[x] = c;
        }
    }
    return image;
}

// Truncated radius of the last valid ring of meridian 1..360.
int OuterRadius(const ExamGrids &exam, int meridian) {
    const auto row = static_cast<std::size_t>(meridian - 1);
    // The count is clamped so that m[row][count], the radius of the last valid ring, stays inside
    // the ring array.
    const int count = std::clamp<int>(exam.counts[row], 0, kRings - 1);
    return static_cast<int>(std::trunc(exam.m[row][count]));
}

QString Number(double value) { return QString::fromStdString(FormatFloat("0.00", value)); }

}  // namespace

int MapGeometry::cx() const { return maps::RoundToInt(320 * scale) + shifted; }
int MapGeometry::cy() const { return maps::RoundToInt(240 * scale) + lowered; }

QImage ExamRaster(const MapGeometry &geometry, const ExamGrids &exam, const maps::PolarPowerGrid &grid, int margin) {
    return Raster(geometry, [&](int meridian, int r) -> QRgb {
        // With an outer radius of 120 and a margin of 2, radii up to 117 are coloured.
        if (r >= OuterRadius(exam, meridian) - margin) return 0;
        return maps::ColourOfAbsolute(grid.power(meridian, r)).colour;
    });
}

QImage NormalisedRaster(const MapGeometry &geometry, const ExamGrids &exam, const maps::PolarPowerGrid &grid,
                        const maps::ColourScale &scale) {
    return Raster(geometry, [&](int meridian, int r) -> QRgb {
        const double power = grid.power(meridian, r);
        // Unlike the other rasters, this one includes the outer radius itself and skips powers of
        // 0 or below.
        if (r > OuterRadius(exam, meridian) || power <= 0) return 0;
        return maps::ColourOfNormalised(scale, power).colour;
    });
}

QImage DifferenceRaster(const MapGeometry &geometry, const ExamGrids &difference, const maps::PolarPowerGrid &grid,
                        const DifferenceLevels &levels) {
    return Raster(geometry, [&](int meridian, int r) -> QRgb {
        // Invalid levels (no samples) leave the whole raster black.
        if (!levels.valid() || r >= OuterRadius(difference, meridian)) return 0;
        return maps::NormalisedColour(DifferenceClass(levels, grid.power(meridian, r)));
    });
}

QImage CropToCircle(const QImage &raster, int inset, QRgb background) {
    QImage cropped = raster.convertToFormat(QImage::Format_RGB32);
    // The radius comes from the height alone. A 200-high raster with inset 10 gives a radius of 90
    // about the bitmap's centre.
    const double radius = (raster.height() - 2.0 * inset) / 2.0;
    const double cx = raster.width() / 2.0;
    const double cy = raster.height() / 2.0;
    for (int y = 0; y < cropped.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(cropped.scanLine(y));
        for (int x = 0; x < cropped.width(); ++x) {
            // Distances are measured from pixel centres, hence the 0.5.
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            // Pure black pixels inside the circle, which no rule coloured, also take the
            // background.
            if (dx * dx + dy * dy > radius * radius || line[x] == kBlack) line[x] = background;
        }
    }
    return cropped;
}

void DrawMapMarks(QImage &image, int cx, int cy, int labelRadius, int dotRadius, int dotCy, QColor colour,
                  double fontSize, double zoom) {
    QPainter painter(&image);
    painter.setWorldTransform(QTransform::fromScale(zoom, zoom));
    maps::LabelStyle style;
    style.fontName = QStringLiteral("Small Fonts");
    style.fontSize = fontSize;
    style.colour = colour;
    maps::DrawAngleLabels(painter, labelRadius, cx, cy, style, 10, 20);
    // When zoomed, the dotted circle is drawn through the scaled painter. At zoom 1 the painter is
    // ended first, so no painter is active on the image while the image overload draws on it
    // directly.
    if (zoom != 1.0) {
        maps::DrawDottedCircle(painter, cx, dotCy, colour, 5, dotRadius);
        return;
    }
    painter.end();
    maps::DrawDottedCircle(image, cx, dotCy, colour, 5, dotRadius);
}

void DrawScaleColumn(QPainter &painter, QRect box, const std::vector<double> &levels, const std::vector<QRgb> &colours,
                     bool radii, const ColumnStyle &style) {
    const int n = static_cast<int>(levels.size());
    if (n == 0) return;
    const int x1 = box.left(), y1 = box.top(), x2 = box.right(), y2 = box.bottom();
    // A box 250 high with 25 levels gives slots 10 high. Each swatch spans 10%–90% of its slot's
    // height and 1%–50% of the width, with the label at 70%.
    const int h = maps::RoundToInt(static_cast<double>(y2 - y1) / n);
    const int w = x2 - x1;
    painter.save();
    painter.setFont(maps::MapFont(QStringLiteral("Small Fonts"), style.fontSize));
    for (int i = 0; i < n; ++i) {
        const int top = y1 + i * h;
        const QRect slot(QPoint(maps::RoundToInt(x1 + 0.01 * w), maps::RoundToInt(top + 0.1 * h)),
                         QPoint(maps::RoundToInt(x1 + 0.5 * w), maps::RoundToInt(top + 0.9 * h)));
        painter.setPen(QPen(style.pen, 1));
        painter.setBrush(QColor::fromRgb(colours[static_cast<std::size_t>(i)]));
        painter.drawRect(slot);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(style.text);
        const double level = levels[static_cast<std::size_t>(i)];
        // With more than 15 slots the text sits one pixel lower.
        maps::TextOut(painter, maps::RoundToInt(x1 + 0.7 * w), top + (n > 15 ? 2 : 1), Number(level));
        // The radius label is 337.5 / level, so 45 D reads "7.50". It is placed four font sizes
        // left of the box, and level 0 is skipped to avoid dividing by zero.
        if (radii && level != 0)
            maps::TextOut(painter, maps::RoundToInt(x1 - 4 * style.fontSize), top + 1,
                          Number(maps::kKeratometricConstant / level));
    }
    painter.restore();
}

void DrawAbsoluteColumn(QPainter &painter, QRect box, const ColumnStyle &style) {
    std::vector<double> levels;
    std::vector<QRgb> colours;
    for (int i = 0; i < 25; ++i) {
        // Scale indices run from 25 down to 1, so the highest level and its colour sit in the top
        // slot.
        levels.push_back(maps::AbsoluteScale().level[static_cast<std::size_t>(25 - i)]);
        colours.push_back(maps::AbsoluteColour(25 - i));
    }
    DrawScaleColumn(painter, box, levels, colours, true, style);
}

void DrawDifferenceColumn(QPainter &painter, QRect box, const DifferenceLevels &levels, const ColumnStyle &style) {
    // Invalid levels draw no column at all.
    if (!levels.valid()) return;
    std::vector<double> values;
    std::vector<QRgb> colours;
    for (int i = 0; i < 15; ++i) {
        // Level 14 pairs with colour 15, down to level 0 with colour 1. This matches
        // DifferenceClass: each slot shows the lower bound of its class.
        values.push_back(levels.level[static_cast<std::size_t>(14 - i)]);
        colours.push_back(maps::NormalisedColour(15 - i));
    }
    DrawScaleColumn(painter, box, values, colours, false, style);
}

void DrawNormalisedColumn(QPainter &painter, QRect box, const maps::ColourScale &scale, const ColumnStyle &style) {
    std::vector<double> values;
    std::vector<QRgb> colours;
    for (int i = 0; i < 15; ++i) {
        values.push_back(scale.level[static_cast<std::size_t>(14 - i)]);
        colours.push_back(maps::NormalisedColour(15 - i));
    }
    // This column shows radii; the difference column does not.
    DrawScaleColumn(painter, box, values, colours, true, style);
}

}  // namespace orvia::compare

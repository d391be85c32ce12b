/*
 * Writes the map's powers as rounded whole numbers in their scale colours on a polar lattice.
 * DrawNumericView clears a bitmap to black and passes its painter to DrawNumericValues, which can
 * also write over any other painter.
 */
#include "NumericView.h"

#include "Canvas.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace orvia::maps {

namespace {

// The angle factor of the numeric view: pi to five decimals.
constexpr double kDegreesToRadians = 3.14159 / 180.0;

}  // namespace

void DrawNumericView(QImage &bitmap, int fontSize, int cy, int cx, double scale, const PolarPowerGrid &grid,
                     const MapExam &exam, const ColourScale &colours) {
    if (bitmap.isNull()) return;
    bitmap.fill(QColor(Qt::black));
    QPainter painter(&bitmap);
    DrawNumericValues(painter, fontSize, cy, cx, scale, grid, exam, colours);
}

void DrawNumericValues(QPainter &painter, int fontSize, int cy, int cx, double scale, const PolarPowerGrid &grid,
                       const MapExam &exam, const ColourScale &colours, const SampleFilter &hasValue) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(MapFont(QStringLiteral("Arial"), fontSize));
    // Meridians run from 360 down to 20 in steps of 20; 0 is never visited because 360 points the
    // same way.
    for (int k = 360; k >= 20; k -= 20) {
        const double limit = scale * exam.radiusOf(k, exam.count(k));
        const double angle = k * kDegreesToRadians;
        // The limit is the outermost valid ring's radius in canvas pixels: with scale 1.5 and a
        // ring radius of 100, j takes 0, 40, 60, ..., 140.
        for (int j = 0; j <= limit && j < kPolarRadii; j += 20) {
            if (j == 20) continue;
            const double power = grid.power(k, j);
            // When a filter is given it replaces the zero-power test entirely, so it alone decides
            // which samples are written.
            if (hasValue ? !hasValue(k, j) : power <= 0) continue;
            const int x = RoundToInt(j * std::cos(angle) + cx) - 4;
            // The -4 shift puts the text's top-left up and to the left of the sample point; y is
            // rounded once before the centre is added and again after.
            const int y = RoundToInt(RoundToInt(j * std::sin(angle)) + cy) - 4;
            painter.setPen(QColor::fromRgb(ColourOfNormalised(colours, power).colour));
            TextOut(painter, x, y, QString::fromStdString(FormatFloat("0", power)));
        }
    }
    painter.restore();
}

}  // namespace orvia::maps

// The pictures of the comparison windows and pages: exam and difference rasters centred on
// the camera point (320, 240), cropped to a circle, with angle labels and the dotted circle,
// and the scale columns beside them.
#pragma once

#include "Difference.h"
#include "MapTypes.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <vector>

class QPainter;

namespace orvia::compare {

// A raster bitmap of width x height with `scale` bitmap pixels per camera pixel; its map
// centre is the camera point (320, 240) times the scale, rounded, moved down by `lowered`
// and right by `shifted` (negative: up or left).
struct MapGeometry {
    int width = 0;
    int height = 0;
    double scale = 1.0;
    int lowered = 0;
    int shifted = 0;
    int cx() const;
    int cy() const;
};

// An exam map: a pixel at camera radius r (its distance from the centre over the scale,
// rounded) on meridian a is coloured with the absolute scale when r is below the truncated
// radius of a's last valid ring minus `margin`; others are black.
QImage ExamRaster(const MapGeometry &geometry, const ExamGrids &exam, const maps::PolarPowerGrid &grid, int margin);

// A normalised map of the exam's own 15-level scale (Duplo's relative mode): pixels up to
// the last ring's truncated radius with a power above 0.
QImage NormalisedRaster(const MapGeometry &geometry, const ExamGrids &exam, const maps::PolarPowerGrid &grid,
                        const maps::ColourScale &scale);

// A difference map: pixels below the truncated radius of the last ring used, coloured by
// their class against the levels; all black when the levels are not valid.
QImage DifferenceRaster(const MapGeometry &geometry, const ExamGrids &difference, const maps::PolarPowerGrid &grid,
                        const DifferenceLevels &levels);

// The raster cropped to the circle `inset` pixels inside its height, centred on the bitmap;
// outside it, and on pure black pixels, `background`.
QImage CropToCircle(const QImage &raster, int inset, QRgb background);

// Angle labels every 20 degrees on `labelRadius` around (cx, cy) and a dotted circle (one dot
// every 5 degrees) of `dotRadius` around (cx, dotCy), in `colour`. Positions and sizes are
// design pixels; on an image enlarged by `zoom` (a window scaled to the screen) they are
// drawn enlarged with it.
void DrawMapMarks(QImage &image, int cx, int cy, int labelRadius, int dotRadius, int dotCy, QColor colour,
                  double fontSize = 6, double zoom = 1.0);

// A scale column of n slots in `box` (x1, y1)-(x2, y2): slot i (0 at the top) filled with
// `colours[i]` and labelled with `levels[i]` ("0.00"); with `radii` the radius 337.5 / level
// left of the slots.
struct ColumnStyle {
    double fontSize = 5;
    QColor text = Qt::yellow;
    QColor pen = Qt::white;
};
void DrawScaleColumn(QPainter &painter, QRect box, const std::vector<double> &levels, const std::vector<QRgb> &colours,
                     bool radii, const ColumnStyle &style);
// The absolute scale's 25 slots (54 D at the top) and a difference scale's 15 slots.
void DrawAbsoluteColumn(QPainter &painter, QRect box, const ColumnStyle &style);
void DrawDifferenceColumn(QPainter &painter, QRect box, const DifferenceLevels &levels, const ColumnStyle &style);
void DrawNormalisedColumn(QPainter &painter, QRect box, const maps::ColourScale &scale, const ColumnStyle &style);

}  // namespace orvia::compare

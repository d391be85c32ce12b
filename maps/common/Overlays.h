// What the map pictures draw over and around the colour rasters: the composition of a raster
// over the frontal eye image, the pupil, the millimetre grid, the keratometry axes and the
// operator's annotations. The map window, the thumbnail, the printed report and the
// comparison modules call these with their own scales and canvases; the window's
// "Mostrar ..." options decide whether they are called, not what they draw.
#pragma once

#include "MapTypes.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>

class QPainter;

namespace orvia::maps {

// Paints the map raster onto the view, centred on it, over the eye image. With an eye image
// the view first gets that image (stretched to the view's size when `stretch` is set, else
// unscaled at (0, 0)) and the raster's black (no-data) pixels leave it visible; without one,
// the black pixels become `background`. View pixels outside the raster are left as they are.
// `view` is converted to a 32-bit format when it is not one.
void ComposeView(const QImage &raster, QImage &view, const QImage *eyeImage, QRgb background, bool stretch = true);

// The pupil: the ellipse inscribed in the pupil box scaled by `scale` (camera to canvas
// pixels), with its corners rounded to whole pixels; black pen, nothing filled.
void DrawPupil(QPainter &painter, const PupilBox &pupil, double scale);

// The millimetre grid: dotted lines of colour (35, 35, 35) every round(scale / mmPerPixel)
// canvas pixels, starting at the canvas corner (not at the exam centre), each across the
// whole canvas. Dots are every other pixel, starting on the first pixel of each line. On an
// enlarged painter the lines stay at those places and are dotted in displayed pixels.
inline constexpr QRgb kGridColour = 0xFF232323u;
void DrawGrid(QPainter &painter, double scale, double mmPerPixel);
void DrawGrid(QImage &image, double scale, double mmPerPixel);
// The same on the part `canvas` of the painter (its own coordinates), lines from its corner.
void DrawGrid(QPainter &painter, const QRect &canvas, double scale, double mmPerPixel);

// The keratometry of the 3, 5 and 7 mm zones, in that order.
using KeratometryZones = std::array<KeratometryReading, 3>;
inline constexpr std::array<double, 3> kKeratometryZonesMm = {3.0, 5.0, 7.0};
inline constexpr QRgb kKeratometryAxisColour = 0xFFC8C8C8u;  // (200, 200, 200)

// Where a keratometry value is written, and in which font.
struct KeratometryValues {
    bool show = false;            // the window's "Mostrar Cor" value display
    QRgb colour = 0xFF000000u;    // the chosen colour
    QString fontName = QStringLiteral("Arial");
    double fontSize = 7;
};

// For each zone Z: a dotted circle of radius rz = round(Z / f x scale) div 2 around `centre`,
// and four solid strokes from radius rz + 10 in to rz - 14 along the steep and flat axes and
// their opposites (image directions 360 - axis and 360 - (axis + 180), 0 taken as 360), all
// in (200, 200, 200). With value display on, each stroke's outer end gets the Power of its
// direction's meridian at polar radius round(Z / f) div 2, as "00.00" (nothing where it is 0).
void DrawKeratometryAxes(QPainter &painter, QPoint centre, double scale, double mmPerPixel,
                         const KeratometryZones &zones, const PolarPowerGrid &grid,
                         const KeratometryValues &values = {});

// The image directions (1..360) of the four strokes of one zone: steep, steep opposite, flat,
// flat opposite.
std::array<int, 4> KeratometryStrokeDirections(const KeratometryReading &reading);

// Where an annotation recorded on a window view lands on the canvas being drawn:
// (round(x / divisor) + offset, round(y / divisor) + offset). The window draws with the
// identity; the report, at camera scale, divides by the window's 0.77 and adds 1.
struct AnnotationPlacement {
    double divisor = 1.0;
    int offset = 0;
    QPoint Place(QPoint windowPoint) const;
};

// One annotation as the window keeps it: "x%y%text".
QString AnnotationLine(int x, int y, const QString &text);

// Draws every annotation line on `first` and, when given, on `second`: the text in black with
// its top-left at the placed point, then (when `crosses` is set) a cross of arm 4 there.
// Lines that do not hold two integers and a text are skipped.
struct AnnotationStyle {
    AnnotationPlacement placement;
    bool crosses = true;  // the axial report writes the texts only
    QString fontName = QStringLiteral("Arial");
    double fontSize = 7;
};
void DrawAnnotations(QPainter &first, QPainter *second, const QStringList &lines, const AnnotationStyle &style = {});

}  // namespace orvia::maps

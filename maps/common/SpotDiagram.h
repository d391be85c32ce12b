// The "PSF" view of the refractive map: where the axial rays refracted at every ring meet the
// retina plane, each meridian's points along its own direction, with a horizontal and a
// vertical scale in mm, and the pointer's readout over it.
#pragma once

#include "Refraction.h"

#include <QImage>
#include <QString>

#include <array>

namespace orvia::maps {

inline constexpr int kSpotWidth = 478;
inline constexpr int kSpotHeight = 359;
inline constexpr int kSpotVerticalScaleWidth = 25;
inline constexpr int kSpotHorizontalScaleWidth = 477;
inline constexpr int kSpotHorizontalScaleHeight = 20;

struct SpotColours {
    QRgb background, text, dot;
};
inline constexpr SpotColours kWindowSpotColours{0xFF000000u, 0xFFFFFF00u, 0xFFFFFFFFu};
inline constexpr SpotColours kReportSpotColours{0xFFFFFFFFu, 0xFF000000u, 0xFF000000u};

// How far the spot spreads and how it is drawn in a W x H image: M the largest ray height in
// the retina plane (mm; the largest magnitude, so that a spot on the far side of the axis
// still fits), Mp = M / f (pixels), g = (H - 20) / 2 / Mp image pixels per pixel (0 when
// there is no spread), the centre (round(W / 2), round(H / 2)).
struct SpotGeometry {
    double M = 0.0, Mp = 0.0, g = 0.0;
    int cx = 0, cy = 0, width = 0, height = 0;
    double mmPerPixel = 0.0;
};
SpotGeometry SpotGeometryOf(const RefractionTrace &trace, double mmPerPixel, int width = kSpotWidth,
                            int height = kSpotHeight);

// The eleven scale labels L[i] = (Mp + (i - 5) Mp / 5) f, mm: 0, M / 5, ..., M, ..., 2M.
std::array<double, 11> SpotScaleLabels(const SpotGeometry &geometry);

// The spot diagram into `image` (its size is the geometry's): background, the caption "Imagem
// no Plano" / "da Retina" at the top right, one dot per traced ring of every meridian.
void DrawSpotDiagram(QImage &image, const RefractionTrace &trace, const SpotGeometry &geometry, const SpotColours &colours);

// The two scales: `horizontal` (477 x 20) below the diagram, `vertical` (25 x 359) at its left,
// each with its line, "(mm)", nine ticks and their labels formatted "0.00".
void DrawSpotScales(QImage &horizontal, QImage &vertical, const SpotGeometry &geometry, const SpotColours &colours);

// The pointer at (x, y) of the diagram: inside the spot's circle the angle ((361 - angle) and
// "º") and the distance from the centre ("0.00 mm"), and a cross pointer; outside, nothing.
struct SpotReadout {
    bool inside = false;
    QString angle, distance;
};
SpotReadout SpotReadoutAt(const SpotGeometry &geometry, int x, int y);

}  // namespace orvia::maps

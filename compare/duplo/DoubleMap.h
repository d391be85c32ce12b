// The double map: two exams side by side, each an interactive curvature map with its own
// keratometry of three zones, pointer readouts, click marker and overlays, coloured with the
// absolute scale ("Abs") or each with its own normalised scale ("Rel"). Kept and drawn
// without widgets; the window shows these pictures and passes the operator's actions in.
#pragma once

#include "ComparisonInput.h"
#include "ComparisonPictures.h"
#include "MapViews.h"
#include "Overlays.h"

#include <QImage>
#include <QPoint>

#include <array>

namespace orvia::compare::duplo {

// Screen: 0.51 map pixels per camera pixel, rasters of 326 x 245 centred on (163, 122), shown
// in 328 x 246 pictures. Page: 0.66, 421 x 316, centre (211, 158); the click point is carried
// over multiplied by 1.31.
inline constexpr MapGeometry kScreenRaster{326, 245, 0.51};
inline constexpr QSize kScreenPicture{328, 246};
inline constexpr MapGeometry kPageRaster{421, 316, 0.66};
inline constexpr double kPageClickFactor = 1.31;
inline constexpr QPoint kNoClick{1000, 1000};
// Keratometry zones of radius 1.5, 2.5 and 3.5 mm (the 3, 5 and 7 mm panels).
inline constexpr std::array<double, 3> kZoneRadiiMm{1.5, 2.5, 3.5};

struct HalfOverlays {
    bool keratometry = true;
    bool pupil = true;
    bool grid = true;
};

struct DoubleHalf {
    ExamGrids grids;  // tangential powers when the map is tangential
    PupilBox pupil;
    maps::PolarPowerGrid polar;
    maps::ColourScale scale;  // its own scale (relative mode)
    maps::KeratometryZones k;
    double centralPower = 0.0, centralRadius = 0.0, maxPower = 0.0;
    QPoint click = kNoClick;
    HalfOverlays overlays;
    maps::ReadoutTexts frozen;  // the readouts captured at the last click
    QImage raster;              // the screen raster at the zoom, kept until the scale or zoom changes

    bool hasPupil() const { return pupil.found(); }
};

class DoubleMap {
public:
    // Halves of exams 0 (left) and 1 (right); the choice's line 1 "Rel" chooses relative
    // scales, anything else the absolute scale.
    explicit DoubleMap(const ComparisonInput &input);

    bool absolute() const { return absolute_; }
    bool tangential() const { return tangential_; }
    double mmPerPixel() const { return mmPerPixel_; }
    const DoubleHalf &half(int h) const { return halves_.at(static_cast<std::size_t>(h)); }

    // Scale panel: the values of the last scale computation (of either half) and a half's
    // values as its boxes show them ("0.00").
    maps::PersonalisedValues lastScale() const { return last_; }
    std::array<QString, 4> ScaleTexts(int h) const;
    bool personalised() const { return personalised_; }
    // "OK" of half h's panel: nothing when the typed values equal the last computation's (as
    // two decimals show them); else the flag takes `personalised`, the half's scale is
    // computed again (the typed values when personalised) and its raster drawn again.
    bool ApplyScale(int h, const maps::PersonalisedValues &typed, bool personalised);

    // The size the screen pictures are displayed at: `zoom` displayed pixels per design pixel
    // (the rasters are drawn again at that size). False when it was already that.
    bool SetZoom(double zoom);
    double zoom() const { return zoom_; }
    // The half's picture on screen at the zoom: the cropped raster with angle labels, dotted
    // circle, centre cross, click marker and the overlays that are on, placed in design pixels.
    QImage Picture(int h) const;
    // The same on the printed page.
    QImage PagePicture(int h) const;

    // The readout at a design point of the half's picture: Value when the point lies within 250
    // camera pixels and the half has a power there; NoValue when within 250 but without a
    // power; OutOfRange beyond (texts cleared in both).
    maps::Readout ReadoutAt(int h, QPoint point) const;
    // Left click over the map: marks the point and freezes `live`. Right click: the marker
    // and the frozen texts are cleared.
    void Mark(int h, QPoint point, const maps::ReadoutTexts &live);
    void Unmark(int h);
    void SetOverlays(int h, const HalfOverlays &overlays);

    // Panel texts: keratometry of zone z (steep, flat, difference), central power, central
    // radius, largest power.
    std::array<QString, 3> KeratometryTexts(int h, int zone) const;
    QString CentralPowerText(int h) const;
    QString CentralRadiusText(int h) const;
    QString MaxPowerText(int h) const;

private:
    void ComputeScale(DoubleHalf &half, const maps::PersonalisedValues *personal);
    QImage HalfRaster(const DoubleHalf &half, const MapGeometry &geometry) const;
    void DrawOverlays(QImage &picture, const DoubleHalf &half, double scale, QPoint centre, QPoint click,
                      double zoom) const;

    std::array<DoubleHalf, 2> halves_;
    bool absolute_ = true;
    bool tangential_ = false;
    bool personalised_ = false;
    double mmPerPixel_ = 0.0;
    double zoom_ = 1.0;
    maps::PersonalisedValues last_;
};

}  // namespace orvia::compare::duplo

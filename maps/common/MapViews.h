// Everything the map window shows, kept and drawn without widgets: the computed map, the
// kept rasters and the four view pictures, the legends, the options, the readouts, the
// operator's annotations, the scale panel's rule, the threshold and the tabular view. The
// window (Inicial) only shows these pictures and passes the operator's actions in, so all
// of it can be tested and timed without a screen.
#pragma once

#include "ElevationViews.h"
#include "MapComputation.h"
#include "Overlays.h"
#include "MapModule.h"
#include "SpotDiagram.h"
#include "TabularView.h"
#include "ViewTransform.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace orvia::maps {

inline constexpr int kLegendWidth = 115;
inline constexpr int kLegendHeight = 369;
inline constexpr int kReadoutLimit = 250;  // camera pixels from the centre

// The three keratometry lines of one zone: steep and flat "P (R) @ Aº" followed by `suffix`,
// and the difference "P (R)".
std::array<QString, 3> KeratometryLines(const KeratometryReading &k, const QString &suffix);

// The window's tabs, in order; the report numbers them from 1. The elevation map has its
// profile where the others have the absolute view; the refractive map adds the spot diagram.
enum class MapTab { Colour = 0, Surface3D, Threshold, Tabular, Numeric, Absolute, Profile = Absolute, Spot };

inline constexpr QSize kSpotViewSize{kSpotWidth, kSpotHeight};

// The options menu.
struct MapOptions {
    bool grid = true;
    bool pupil = true;
    bool keratometry = true;
    bool showValues = false;          // "Mostrar Cor": a colour is checked
    QRgb valueColour = 0xFF000000u;
};

// The four texts of a readout panel column.
struct ReadoutTexts {
    QString angle, distance, power, radius;
    bool empty() const { return angle.isEmpty(); }
};

// What the pointer over the colour map or the absolute view reads.
struct Readout {
    enum class Kind { Value, NoValue, OutOfRange } kind = Kind::OutOfRange;
    ReadoutTexts texts;  // set for Value; cleared for NoValue; unchanged for OutOfRange
    int legendIndex = 0;  // colour index to highlight (0: none)
};

class MapViews {
public:
    // `exam` as the module keeps it (tangential powers already converted); images optional.
    MapViews(const MapModuleKind &kind, MapExam exam, std::optional<QImage> frontal, std::string levelFileDirectory);

    // Start-up: computes the map and the keratometry and builds every view.
    void Compute();

    // The size the views are displayed at: `zoom` displayed pixels per design pixel. The
    // pictures are drawn anew at that size from the polar grid (overlays and texts drawn at
    // it too); everything else (readouts, marks, the marker, the small map's lines) stays in
    // design pixels. False when the zoom was already that.
    bool SetZoom(double zoom);
    const ViewTransform &transform() const { return transform_; }

    const MapExam &exam() const { return exam_; }
    const MapResults &results() const { return *results_; }
    bool hasPupil() const { return exam_.pupil.found(); }
    const std::optional<QImage> &frontal() const { return frontal_; }
    QPoint viewCentre() const { return viewCentre_; }

    // The pictures the window shows, at the displayed size.
    const QImage &view(MapTab tab) const;
    const QImage &legend15() const { return legend15_; }
    const QImage &legend25() const { return legend25_; }

    // The texts of the keratometry panels (steep, flat, difference per zone) and the central readings.
    std::array<std::array<QString, 3>, 3> KeratometryTexts() const;
    QString CentralPowerText() const;
    QString CentralRadiusText() const;
    QString MaxPowerText() const;

    // Options: every change redraws the overlays of all views.
    const MapOptions &options() const { return options_; }
    void SetOptions(const MapOptions &options);
    // "Mostrar Cor": choosing the checked colour again turns value display off.
    void ChooseValueColour(QRgb colour);

    // The readout at design view point (x, y); redraws the legend of that view with the highlight.
    Readout ReadoutAt(MapTab tab, int x, int y);

    // Left click with a valid readout: a mark at (x, y) with the first five characters of the
    // power readout, on the colour map and absolute views. Right click clears every mark.
    void AddAnnotation(int x, int y, const ReadoutTexts &texts);
    void ClearAnnotations();
    const QStringList &annotations() const { return annotations_; }
    QPoint marker() const { return marker_; }
    bool marked() const { return marker_ != QPoint(1000, 1000); }

    // The scale panel. The current Max, Min, Centre and Step; the texts the panel shows for
    // them ("0.00", "." as decimal point); and "OK", which compares the typed values with
    // the ones shown: when none differs it returns false and changes nothing (no level
    // moves, the level file is not rewritten); otherwise it recomputes the scale (the typed
    // values when `personalised`, else the automatic ones), writes the level file and
    // redraws every view.
    PersonalisedValues ScaleValues() const;
    std::array<QString, 4> ScaleTexts() const;
    bool ApplyScale(const PersonalisedValues &typed, bool personalised);

    // The threshold track bar: range and start position in half dioptres.
    int thresholdMinimum() const { return thresholdMinimum_; }
    int thresholdMaximum() const { return thresholdMaximum_; }
    int thresholdPosition() const { return thresholdPosition_; }
    // "Atualizar": the threshold view for T = position / 2.
    void UpdateThreshold(int position);
    QString ThresholdText() const;  // T formatted "0.0"

    // The tabular view of pair p (1..180): the two lists and the small map with its two lines
    // (148 x 110 design pixels, displayed at the views' zoom).
    TabularRows Tabular(int pair) const;
    QImage SmallMap(int pair) const;

    // The 3D legend with a highlighted index (0: none).
    QImage Legend3D(int highlight) const;

    // The elevation map. The target's axial offset, set before Compute; the computed
    // elevations; "OK" of the personalisation panel: the elevation computed again over the
    // sphere of the personalised radius (two decimals) when given, else the mean axial
    // radius, with the personalised scale when given, the level file and every view.
    void SetTargetOffset(double z0) { z0_ = z0; }
    std::shared_ptr<const ElevationResults> elevation() const { return elevation_; }
    void ApplyElevation(const PersonalisedValues *scale, std::optional<double> radius);
    std::optional<double> personalRadius() const { return personalRadius_; }
    QString ReferenceRadiusText() const;  // "#0.00"
    // The profile at angle 0..359 and the small map with its arrow towards the profile
    // meridian and a plain line the opposite way (148 x 110 design pixels, displayed size).
    std::vector<ProfilePoint> Profile(int angle) const;
    QImage ProfileSmallMap(int angle) const;
    // Which samples of the mapped grid hold values: empty (a power above 0) but on the
    // elevation map. The axial powers the keratometry and the readouts use.
    SampleFilter Samples() const;
    const PolarPowerGrid &AxialGrid() const;

    // The refractive map's spot diagram, drawn at the displayed size: the trace (set before
    // Compute), the diagram, its two scales, and the readout at a displayed point.
    void SetRefractionTrace(std::shared_ptr<const RefractionTrace> trace) { trace_ = std::move(trace); }
    const std::shared_ptr<const RefractionTrace> &trace() const { return trace_; }
    const QImage &spot() const { return spot_; }
    const QImage &spotHorizontalScale() const { return spotHorizontal_; }
    const QImage &spotVerticalScale() const { return spotVertical_; }
    SpotReadout SpotAt(QPoint displayed) const;

private:
    // The four map pictures. Each is drawn when it is first asked for after a change, so that
    // opening the window draws only the tab on screen; its raster (the coloured map at the
    // displayed size) and its composition over the eye image go stale separately, as options
    // change the composition only.
    enum Picture { kColourPicture, kNumericPicture, kThresholdPicture, kAbsolutePicture, kPictures };
    struct LazyPicture {
        QImage raster, view;
        bool rasterStale = true, viewStale = true;
    };
    static Picture PictureOf(MapTab tab);
    // The picture (raster and composition) drawn anew when stale; the raster alone.
    QImage &Drawn(Picture picture) const;
    const QImage &Raster(Picture picture) const;
    QImage DrawRaster(Picture picture) const;
    void Compose(Picture picture) const;
    // Every picture to be drawn anew when next asked for: rasters too, or the compositions only.
    void Invalidate(bool rasters);
    void InvalidatePicture(Picture picture, bool raster);

    void BuildLegends(int highlight15, int highlight25);
    void DrawLabelsAndCircle(QImage &view) const;
    void DrawCommonOverlays(QImage &view, bool keratometry) const;
    void ComputeElevationViews(const PersonalisedValues *scale);
    // Everything drawn from the computed map: threshold range, legends, spot; the pictures go stale.
    void BuildAll();
    void BuildSpot();
    QImage NewView() const;
    const QImage *Eye() const;  // the frontal image to compose the views over, or none
    QImage NewLegend() const;
    QImage ThresholdRaster() const;
    // A painter on a displayed picture that draws in design pixels.
    void Begin(QPainter &painter, QImage &picture) const;

    MapModuleKind kind_;
    MapExam exam_;    // what the views map (the elevation map: d holds the ring elevations)
    MapExam source_;  // the exam as the module keeps it (the elevation map's axial exam)
    std::optional<QImage> frontal_;
    QImage displayedFrontal_;  // the frontal image at the displayed size, when enlarged
    std::string levelFileDirectory_;
    std::unique_ptr<MapResults> results_;
    QPoint viewCentre_;
    MapOptions options_;
    ViewTransform transform_;
    bool computed_ = false;
    QStringList annotations_;
    QPoint marker_{1000, 1000};

    mutable std::array<LazyPicture, kPictures> pictures_;
    QImage legend15_, legend25_;
    int thresholdMinimum_ = 0, thresholdMaximum_ = 0, thresholdPosition_ = 0;

    double z0_ = -120.0;
    std::optional<double> personalRadius_;
    std::shared_ptr<ElevationResults> elevation_;
    std::shared_ptr<const RefractionTrace> trace_;
    QImage spot_, spotHorizontal_, spotVertical_;
};

// The number in an edit box: the longest valid prefix with "." as decimal point, or 0.
double LeadingNumber(const QString &text);

}  // namespace orvia::maps

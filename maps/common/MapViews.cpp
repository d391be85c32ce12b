/*
 * Holds one exam's computed map and draws the window's pictures from it: the colour, absolute,
 * threshold and numeric views, their legends, the spot diagram and the small maps. Compute, or
 * ComputeElevationViews on the elevation map, fills the results, and BuildAll sets the threshold
 * range and marks everything for redrawing. Each picture has two lazy layers: a raster of the map
 * at the displayed size, and a view that composes that raster over the eye image with labels,
 * overlays and annotations. Zoom, scale and threshold changes make rasters stale, while options
 * and annotations make only views stale; view() and Drawn rebuild whatever is stale when asked.
 */
#include "MapViews.h"

#include "Canvas.h"
#include "ColourScales.h"
#include "Geometry.h"
#include "Legends.h"
#include "NumberFormat.h"
#include "NumericView.h"
#include "Rasters.h"
#include "Refraction.h"
#include "Rounding.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kYellow = 0xFFFFFF00u;

// Measure's pattern gives negative values their own section after the semicolon, in parentheses.
QString Format(const char *pattern, double value) { return QString::fromStdString(FormatFloat(pattern, value)); }
QString Measure(double value) { return Format("#,##0.00;(#,##0.00)", value); }

}  // namespace

// A black image at the displayed size of the current zoom; the numeric raster, the elevation map's
// absolute view and every composed view start from it.
QImage MapViews::NewView() const {
    QImage image(transform_.DisplaySize(), QImage::Format_RGB32);
    image.fill(kBlack);
    return image;
}

QImage MapViews::NewLegend() const {
    QImage image(transform_.DisplaySize({kLegendWidth, kLegendHeight}), QImage::Format_RGB32);
    image.fill(kBlack);
    return image;
}

// Whatever is painted through this painter is in design pixels, because the transform's world
// matrix scales it to the displayed size.
void MapViews::Begin(QPainter &painter, QImage &picture) const {
    painter.begin(&picture);
    painter.setWorldTransform(transform_.PainterTransform());
}

// The smoothed copy is used when one was made for the zoom, otherwise the original; the result is
// null when there is no frontal image.
const QImage *MapViews::Eye() const {
    if (!frontal_) return nullptr;
    return displayedFrontal_.isNull() ? &*frontal_ : &displayedFrontal_;
}

// When the zoom gives the same transform, nothing changes and the call returns false. Otherwise
// rasters, legends and the spot are all sized by the transform, so they are rebuilt, but only once
// the map has been computed.
bool MapViews::SetZoom(double zoom) {
    const ViewTransform transform(zoom);
    if (transform == transform_) return false;
    transform_ = transform;
    // At the design size the eye image is stretched onto the view as it is; enlarged, it is
    // smoothed to the displayed size once.
    displayedFrontal_ = frontal_ && zoom != 1.0
                            ? frontal_->scaled(transform_.DisplaySize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            : QImage();
    if (computed_) {
        Invalidate(true);
        BuildLegends(0, 0);
        BuildSpot();
    }
    return true;
}

// source_ is built from exam_ and remains the exam as received. The elevation computation always
// starts from it, while exam_ is replaced by the elevation exam.
MapViews::MapViews(const MapModuleKind &kind, MapExam exam, std::optional<QImage> frontal, std::string levelFileDirectory)
    : kind_(kind), exam_(std::move(exam)), source_(exam_), frontal_(std::move(frontal)),
      levelFileDirectory_(std::move(levelFileDirectory)), results_(std::make_unique<MapResults>()) {
    // The exam centre in the view's design pixels: camera pixels times kViewScale, rounded.
    viewCentre_ = QPoint(RoundToInt(exam_.centreX * kViewScale), RoundToInt(exam_.centreY * kViewScale));
    // The pupil option cannot stay on for an exam without a pupil box; SetOptions keeps the same
    // rule.
    if (!hasPupil()) options_.pupil = false;
}

// Each call starts from source_, never from an earlier elevation exam, so every personalised scale
// or radius is applied to the same input. The results are copied into exam_ and results_ so that
// the common drawing code reads the elevation like any other map.
void MapViews::ComputeElevationViews(const PersonalisedValues *scale) {
    auto elevation = std::make_shared<ElevationResults>();
    ComputeElevation(source_, z0_, personalRadius_, scale, levelFileDirectory_, *elevation);
    elevation_ = std::move(elevation);
    exam_ = elevation_->elevationExam;
    *results_ = ElevationAsMapResults(*elevation_);
}

// On the elevation map only the samples that ElevationSamples accepts are drawn; other maps use a
// default-constructed filter.
SampleFilter MapViews::Samples() const { return elevation_ ? ElevationSamples(elevation_) : SampleFilter(); }

// Readouts and keratometry axes use axial powers: the elevation results' axial grid on the
// elevation map, otherwise the map's own grid.
const PolarPowerGrid &MapViews::AxialGrid() const { return elevation_ ? elevation_->axial.grid : results_->grid; }

void MapViews::Compute() {
    if (kind_.elevation) {
        ComputeElevationViews(nullptr);
    } else {
        // ComputeKeratometry reads the grid that ComputeMap fills, so this order is required.
        ComputeMap(exam_, *results_, levelFileDirectory_);
        ComputeKeratometry(exam_, *results_);
    }
    BuildAll();
}

void MapViews::BuildAll() {
    // The threshold track bar runs in half dioptres between the exam's extreme powers.
    double maxP = 0.0;
    // Each count is clamped to at least 0, so ring 0 of every meridian is always read and both
    // extremes come from the exam's own powers.
    double minP = 1000.0;
    for (int k = 1; k <= kMeridians; ++k)
        for (int j = 0; j <= exam_.count(k); ++j) {
            maxP = std::max(maxP, exam_.powerOf(k, j));
            minP = std::min(minP, exam_.powerOf(k, j));
        }
    // The bounds are in half dioptres. A maximum of 44.6 D rounds to 45, giving (45 + 1) x 2 = 92;
    // a minimum of 40.2 D gives (40 + 1) x 2 = 82.
    thresholdMaximum_ = static_cast<int>((RoundHalfEven(maxP) + 1) * 2);
    thresholdMinimum_ = static_cast<int>((RoundHalfEven(minP) + 1) * 2);
    // The upper bound is raised to the lower one when it is smaller, because std::clamp needs lo
    // <= hi.
    thresholdPosition_ = std::clamp(static_cast<int>(RoundHalfEven(maxP) + 1), thresholdMinimum_,
                                    std::max(thresholdMinimum_, thresholdMaximum_));

    // After new results every raster is redrawn on its next request, and the legends are rebuilt
    // with no highlight.
    computed_ = true;
    Invalidate(true);
    BuildLegends(0, 0);
    BuildSpot();
}

void MapViews::BuildSpot() {
    // Without a ray trace there is no spot diagram, and the spot images keep whatever they held.
    if (!trace_) return;
    const QSize size = transform_.DisplaySize(kSpotViewSize);
    spot_ = QImage(size, QImage::Format_RGB32);
    DrawSpotDiagram(spot_, *trace_, SpotGeometryOf(*trace_, exam_.mmPerPixel, size.width(), size.height()), kWindowSpotColours);
    spotHorizontal_ = QImage(transform_.DisplaySize({kSpotHorizontalScaleWidth, kSpotHorizontalScaleHeight}), QImage::Format_RGB32);
    spotVertical_ = QImage(transform_.DisplaySize({kSpotVerticalScaleWidth, kSpotHeight}), QImage::Format_RGB32);
    // The scales get a geometry of their own, from the horizontal scale's width and the vertical
    // scale's height, so their ticks match those images rather than the diagram.
    const SpotGeometry scales = SpotGeometryOf(*trace_, exam_.mmPerPixel, spotHorizontal_.width(), spotVertical_.height());
    DrawSpotScales(spotHorizontal_, spotVertical_, scales, kWindowSpotColours);
}

SpotReadout MapViews::SpotAt(QPoint displayed) const {
    // The readout uses the geometry of spot_ as built, so the point must be given in spot_'s
    // displayed pixels.
    if (!trace_) return {};
    return SpotReadoutAt(SpotGeometryOf(*trace_, exam_.mmPerPixel, spot_.width(), spot_.height()), displayed.x(), displayed.y());
}

MapViews::Picture MapViews::PictureOf(MapTab tab) {
    switch (tab) {
    case MapTab::Numeric: return kNumericPicture;
    case MapTab::Threshold: return kThresholdPicture;
    case MapTab::Absolute: return kAbsolutePicture;
    // Any other tab shows the colour picture.
    default: return kColourPicture;
    }
}

const QImage &MapViews::view(MapTab tab) const { return Drawn(PictureOf(tab)); }

const QImage &MapViews::Raster(Picture picture) const {
    LazyPicture &p = pictures_[picture];
    // Redrawing the raster also marks its view stale, so a view is never left composed over an old
    // raster.
    if (p.rasterStale) {
        p.raster = DrawRaster(picture);
        p.rasterStale = false;
        p.viewStale = true;
    }
    return p.raster;
}

QImage &MapViews::Drawn(Picture picture) const {
    // The raster is brought up to date first, so Compose always reads a current one.
    Raster(picture);
    LazyPicture &p = pictures_[picture];
    if (p.viewStale) {
        Compose(picture);
        p.viewStale = false;
    }
    return p.view;
}

void MapViews::InvalidatePicture(Picture picture, bool raster) {
    pictures_[picture].viewStale = true;
    // A stale raster implies a stale view; when only overlays change, the view alone can be
    // marked.
    if (raster) pictures_[picture].rasterStale = true;
}

void MapViews::Invalidate(bool rasters) {
    for (int picture = 0; picture < kPictures; ++picture) InvalidatePicture(static_cast<Picture>(picture), rasters);
}

// Gives three lines: the steep and flat power, with the radius in brackets, at their axis plus the
// zone suffix, then the two differences. For example: "43.25 (7.80) @ 90º (3mm)".
std::array<QString, 3> KeratometryLines(const KeratometryReading &k, const QString &suffix) {
    return {Format("0.00", k.steepPower) + " (" + Format("0.00", k.steepRadius) + ") @ " + QString::number(k.steepAxis) +
                QStringLiteral("º") + suffix,
            Format("0.00", k.flatPower) + " (" + Format("0.00", k.flatRadius) + ") @ " + QString::number(k.flatAxis) +
                QStringLiteral("º") + suffix,
            Format("0.00", k.powerDifference) + " (" + Format("0.00", k.radiusDifference) + ")"};
}

std::array<std::array<QString, 3>, 3> MapViews::KeratometryTexts() const {
    std::array<std::array<QString, 3>, 3> texts;
    // Zones 0..2 hold radii of 1.5, 2.5 and 3.5 mm, labelled by their diameters.
    const char *zone[3] = {"3", "5", "7"};
    for (std::size_t z = 0; z < 3; ++z) {
        const KeratometryReading &k = results_->zones[z];
        texts[z] = KeratometryLines(k, QStringLiteral(" (%1mm)").arg(QLatin1String(zone[z])));
    }
    return texts;
}

QString MapViews::CentralPowerText() const { return Format("0.00", results_->central.power) + " D"; }
QString MapViews::CentralRadiusText() const { return Format("0.00", results_->central.radius) + " mm"; }
QString MapViews::MaxPowerText() const { return Format("0.00", results_->maxPower) + " D"; }

// The rasters are drawn at the displayed size: one displayed pixel per raster pixel, its
// polar sample taken at displayed distance / (0.77 x zoom) camera pixels.
QImage MapViews::ThresholdRaster() const {
    const QSize size = transform_.DisplaySize();
    const QPoint centre = transform_.ToDisplayPixel(viewCentre_);
    // The position counts half dioptres, so position 89 colours at 44.5 D.
    return PowerRaster(size.width(), size.height(), transform_.displayScale(), centre.x(), centre.y(), exam_,
                       results_->grid, {Colouring::Threshold, nullptr, thresholdPosition_ / 2.0, Samples()});
}

QImage MapViews::DrawRaster(Picture picture) const {
    const QSize size = transform_.DisplaySize();
    const QPoint centre = transform_.ToDisplayPixel(viewCentre_);
    const double scale = transform_.displayScale();
    switch (picture) {
    case kColourPicture:
        return PowerRaster(size.width(), size.height(), scale, centre.x(), centre.y(), exam_, results_->grid,
                           {Colouring::Normalised, &results_->scale, 0.0, Samples()}, kBlack);
    case kAbsolutePicture:
        // The elevation map has no absolute view.
        return kind_.elevation ? NewView()
                               : PowerRaster(size.width(), size.height(), scale, centre.x(), centre.y(), exam_,
                                             results_->grid, {Colouring::Absolute});
    case kThresholdPicture: return ThresholdRaster();
    default: break;
    }
    // The numeric picture is painted rather than rastered: its values are drawn in design pixels
    // around viewCentre_ through the painter's transform.
    QImage numeric = NewView();
    QPainter painter;
    Begin(painter, numeric);
    DrawNumericValues(painter, 7, viewCentre_.y(), viewCentre_.x(), kViewScale, results_->grid, exam_, results_->scale,
                      Samples());
    painter.end();
    return numeric;
}

void MapViews::BuildLegends(int highlight15, int highlight25) {
    // BuildAll and ApplyScale pass 0 to both legends; ReadoutAt passes its index only to the
    // legend of the tab shown.
    legend15_ = Legend3D(highlight15);
    legend25_ = NewLegend();
    QPainter painter;
    Begin(painter, legend25_);
    // This legend's values follow the radius constant: 337.5 for curvature maps, 1000 for the
    // refractive map.
    DrawLegend25(painter, kWindowLegendBox, highlight25, LegendStyle::Window(), exam_.radiusConstant);
}

QImage MapViews::Legend3D(int highlight) const {
    QImage legend = NewLegend();
    QPainter painter;
    Begin(painter, legend);
    // Radii of curvature mean nothing beside elevations: their legend has the levels alone.
    DrawLegend15(painter, kWindowLegendBox, results_->scale, highlight, LegendStyle::Window(), kind_.elevation);
    painter.end();
    return legend;
}

// Labels and the dotted reference circle, as every window view has them; the labels outlined
// in black so they read over the eye image.
void MapViews::DrawLabelsAndCircle(QImage &view) const {
    QPainter painter;
    Begin(painter, view);
    LabelStyle labels;
    labels.colour = QColor::fromRgb(kYellow);
    labels.outline = Qt::black;
    DrawAngleLabels(painter, 170, viewCentre_.x(), viewCentre_.y(), labels, 10, 20);
    DrawDottedCircle(painter, viewCentre_.x(), viewCentre_.y(), QColor::fromRgb(kYellow), 5, 160);
}

void MapViews::DrawCommonOverlays(QImage &view, bool keratometryLast) const {
    QPainter painter;
    Begin(painter, view);
    const auto axes = [&] {
        // keratometryLast decides whether the axes lie under the cross and grid or over them.
        if (options_.keratometry)
            DrawKeratometryAxes(painter, viewCentre_, kViewScale, exam_.mmPerPixel, results_->zones, AxialGrid(),
                                {options_.showValues, options_.valueColour});
    };
    if (options_.pupil && hasPupil()) DrawPupil(painter, exam_.pupil, kViewScale);
    if (!keratometryLast) axes();
    DrawCross(painter, viewCentre_.x(), viewCentre_.y(), 8);
    if (options_.grid) DrawGrid(painter, QRect(0, 0, kViewWidth, kViewHeight), kViewScale, exam_.mmPerPixel);
    if (keratometryLast) axes();
}

// The picture over the eye image with its labels and overlays; the operator's marks on the
// colour map and the absolute view.
void MapViews::Compose(Picture picture) const {
    QImage &view = pictures_[picture].view;
    view = NewView();
    // Each compose starts from a new black view, so overlays from an earlier compose never pile
    // up.
    ComposeView(pictures_[picture].raster, view, Eye(), kBlack);
    DrawLabelsAndCircle(view);
    // The numeric picture gets only its labels and circle.
    if (picture == kNumericPicture) return;
    // On the colour picture the axes go under the cross and grid; on the absolute and threshold
    // pictures they go on top.
    DrawCommonOverlays(view, picture != kColourPicture);
    // The threshold view never shows the operator's marks, and with none recorded there is nothing
    // more to paint.
    if (picture == kThresholdPicture || annotations_.isEmpty()) return;
    QPainter painter;
    Begin(painter, view);
    DrawAnnotations(painter, nullptr, annotations_);
}

void MapViews::SetOptions(const MapOptions &options) {
    options_ = options;
    if (!hasPupil()) options_.pupil = false;
    // Options change only what Compose draws, so the rasters are kept and only the views are
    // recomposed.
    Invalidate(false);
}

void MapViews::ChooseValueColour(QRgb colour) {
    MapOptions options = options_;
    // Choosing the colour already in use hides the values; any other choice shows them in that
    // colour.
    if (options.showValues && options.valueColour == colour) {
        options.showValues = false;
    } else {
        options.showValues = true;
        options.valueColour = colour;
    }
    SetOptions(options);
}

Readout MapViews::ReadoutAt(MapTab tab, int x, int y) {
    Readout readout;
    double dx = x - viewCentre_.x();
    double dy = y - viewCentre_.y();
    // The distance from the centre in camera pixels: design pixels divided by kViewScale, rounded
    // half to even.
    const long r = RoundHalfEven(std::sqrt(dx * dx + dy * dy) / kViewScale);
    // On the axes through the centre the angle is taken one pixel aside.
    if (dx == 0) dx = 1;
    if (dy == 0) dy = 1;
    // The refractive map turns the angle into a meridian with its own degree factor.
    const int a = MeridianAngle(dx, dy, kind_.refractive ? kRefractiveDegreeFactor : 180.0 / M_PI);
    // Points at or beyond kReadoutLimit leave the readout as constructed.
    if (r < kReadoutLimit) {
        const int radius = static_cast<int>(r);
        // Power and radius of the power map; on the elevation map those of the axial map,
        // where the elevation has a value, the legend showing the elevation's level.
        const double power = AxialGrid().power(a, radius);
        const bool hasValue = elevation_ ? Samples()(a, radius) && power > 0 : power > 0;
        if (hasValue) {
            readout.kind = Readout::Kind::Value;
            // The angle is shown as 361 - a, so meridian 1 reads 360º. The distance is r times mm
            // per pixel; for example, 100 pixels at 0.02 mm give 2.00 mm.
            readout.texts = {QString::number(361 - a) + QStringLiteral("º"), Measure(r * exam_.mmPerPixel) + " mm",
                             Measure(power) + " D", Measure(AxialGrid().radius(a, radius)) + " mm"};
            const double mapped = results_->grid.power(a, radius);
            // The absolute tab indexes the absolute scale by the axial power. Other tabs, and the
            // elevation map on every tab, index the normalised scale by the mapped value, which is
            // the elevation on that map.
            readout.legendIndex = tab == MapTab::Absolute && !elevation_ ? AbsoluteIndex(power) : NormalisedIndex(results_->scale, mapped);
        } else {
            readout.kind = Readout::Kind::NoValue;
        }
    }
    // Only the legend of the tab shown is highlighted, and the other is reset to 0; where there is
    // no value, the index is left as constructed.
    BuildLegends(tab == MapTab::Absolute ? 0 : readout.legendIndex, tab == MapTab::Absolute ? readout.legendIndex : 0);
    return readout;
}

void MapViews::AddAnnotation(int x, int y, const ReadoutTexts &texts) {
    marker_ = QPoint(x, y);
    // Only the first five characters of the power text go into the mark.
    const QString line = AnnotationLine(x, y, texts.power.left(5));
    // The line is kept so that later composes redraw it; for now it is painted straight onto the
    // current colour and absolute views, which stay valid.
    annotations_.append(line);
    QPainter colour, absolute;
    Begin(colour, Drawn(kColourPicture));
    Begin(absolute, Drawn(kAbsolutePicture));
    DrawAnnotations(colour, &absolute, QStringList{line});
}

void MapViews::ClearAnnotations() {
    // Only these two views are recomposed, now without marks; their rasters are kept.
    annotations_.clear();
    InvalidatePicture(kColourPicture, false);
    InvalidatePicture(kAbsolutePicture, false);
}

double LeadingNumber(const QString &text) {
    const std::string s = text.trimmed().toStdString();
    // Starts with the whole trimmed text and drops one character at a time until TryParseReal
    // accepts a prefix with '.' as the separator; empty or unparsable text gives 0.
    for (std::size_t length = s.size(); length > 0; --length) {
        double value = 0.0;
        if (TryParseReal(std::string_view(s).substr(0, length), '.', value)) return value;
    }
    return 0.0;
}

PersonalisedValues MapViews::ScaleValues() const {
    const ColourScale &s = results_->scale;
    // Given in PersonalisedValues order: maximum, minimum, centre, step.
    return {s.max, s.min, s.centre, s.step};
}

std::array<QString, 4> MapViews::ScaleTexts() const {
    const PersonalisedValues v = ScaleValues();
    if (kind_.elevation) {
        // A personalised elevation scale shows the levels it reaches: Level[14] and Level[0].
        const ColourScale &s = results_->scale;
        const double max = s.personalised ? s.level[14] : v.max;
        const double min = s.personalised ? s.level[0] : v.min;
        // Elevations keep two integer digits, so 3.5 reads "03.50".
        return {Format("00.00", max), Format("00.00", min), Format("00.00", v.centre), Format("00.00", v.step)};
    }
    return {Format("0.00", v.max), Format("0.00", v.min), Format("0.00", v.centre), Format("0.00", v.step)};
}

bool MapViews::ApplyScale(const PersonalisedValues &typed, bool personalised) {
    if (kind_.elevation) {
        // The elevation map recomputes on every call, with or without a personalised scale, and
        // keeps the current personal radius.
        ApplyElevation(personalised ? &typed : nullptr, personalRadius_);
        return true;
    }
    // The operator sees two decimals: a value is changed only when it differs from what the
    // panel shows, not from the unrounded scale behind it.
    const std::array<QString, 4> shown = ScaleTexts();
    // For example, a shown maximum of "45.00" and a typed 45.00 count as unchanged, even when the
    // scale behind holds 44.997.
    if (typed.max == LeadingNumber(shown[0]) && typed.min == LeadingNumber(shown[1]) &&
        typed.centre == LeadingNumber(shown[2]) && typed.step == LeadingNumber(shown[3]))
        return false;
    ComputeNormalisedScale(exam_.d, exam_.counts, results_->scale, personalised ? &typed : nullptr);
    // The level file is rewritten to match the new scale, and then every raster and both legends
    // are redrawn from it.
    WriteLevelFile(levelFileDirectory_, results_->scale, SystemDecimalSeparator());
    Invalidate(true);
    BuildLegends(0, 0);
    // The cross at the last marked point is painted onto the freshly composed colour and absolute
    // views, since Compose does not draw it.
    QPainter colour, absolute;
    Begin(colour, Drawn(kColourPicture));
    Begin(absolute, Drawn(kAbsolutePicture));
    DrawCross(colour, marker_.x(), marker_.y(), 8);
    DrawCross(absolute, marker_.x(), marker_.y(), 8);
    return true;
}

void MapViews::UpdateThreshold(int position) {
    // Positions outside the current bounds are pulled inside them; only the threshold raster
    // depends on the position.
    thresholdPosition_ = std::clamp(position, thresholdMinimum_, std::max(thresholdMinimum_, thresholdMaximum_));
    InvalidatePicture(kThresholdPicture, true);
}

// For example, position 89 reads "44.5".
QString MapViews::ThresholdText() const { return Format("0.0", thresholdPosition_ / 2.0); }

TabularRows MapViews::Tabular(int pair) const {
    // The elevation map's table comes from its axial exam and ring data, not from exam_, which
    // holds elevations.
    if (elevation_) return ElevationTabularRows(pair, elevation_->axialExam, elevation_->rings);
    return TabularRowsOf(pair, exam_);
}

void MapViews::ApplyElevation(const PersonalisedValues *scale, std::optional<double> radius) {
    // The radius is kept to two decimals, so 7.856 becomes 7.86; no value means no personal
    // radius.
    personalRadius_ = radius ? std::optional<double>(RoundTwoDecimals(*radius)) : std::nullopt;
    ComputeElevationViews(scale);
    // BuildAll resets the threshold position, so the operator's position is saved here and
    // restored, clamped to the new range.
    const int position = thresholdPosition_;
    BuildAll();  // thresholds, rasters, views and legends of the new elevations
    UpdateThreshold(position);
    if (marked()) {
        QPainter painter;
        Begin(painter, Drawn(kColourPicture));
        DrawCross(painter, marker_.x(), marker_.y(), 8);
    }
}

QString MapViews::ReferenceRadiusText() const {
    // Empty outside the elevation map.
    return elevation_ ? Format("#0.00", elevation_->rings.referenceRadius) : QString();
}

std::vector<ProfilePoint> MapViews::Profile(int angle) const {
    if (!elevation_) return {};
    return ElevationProfile(*elevation_, exam_, angle);
}

QImage MapViews::ProfileSmallMap(int angle) const {
    QImage small = Raster(kColourPicture).scaled(transform_.DisplaySize({148, 110}), Qt::IgnoreAspectRatio,
                                        transform_.zoom() == 1.0 ? Qt::FastTransformation : Qt::SmoothTransformation);
    QPainter painter(&small);
    painter.setWorldTransform(transform_.PainterTransform());
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The exam centre is mapped into the 148 x 110 small map by the factors 0.23 and 0.22. A
    // centre at (320, 240) lands at (74, 53), and the half-length of the line is 53 - 5 = 48.
    const QPointF origin(RoundToInt(exam_.centreX * 0.23), RoundToInt(exam_.centreY * 0.22));
    const double length = RoundToInt(exam_.centreY * 0.22) - 5;
    const double a = ProfileMeridian(angle) * M_PI / 180.0;
    const QPointF towards(std::cos(a), std::sin(a));
    const QPointF tip = origin + length * towards;
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawLine(origin, tip);
    // The meridian is drawn across the whole diameter, with the arrow head only at the end it
    // points to.
    painter.drawLine(origin, origin - length * towards);
    // The arrow head: two strokes of 10 pixels back from the tip at 30 degrees either side.
    for (double side : {-1.0, 1.0}) {
        // back points from the tip towards the origin, turned 30 degrees to either side.
        const double back = a + M_PI + side * M_PI / 6.0;
        painter.drawLine(tip, tip + 10.0 * QPointF(std::cos(back), std::sin(back)));
    }
    return small;
}

QImage MapViews::SmallMap(int pair) const {
    // The colour raster reduced to the small map's displayed size; its lines in design pixels.
    QImage small = Raster(kColourPicture).scaled(transform_.DisplaySize({148, 110}), Qt::IgnoreAspectRatio,
                                        transform_.zoom() == 1.0 ? Qt::FastTransformation : Qt::SmoothTransformation);
    QPainter painter(&small);
    painter.setWorldTransform(transform_.PainterTransform());
    painter.setRenderHint(QPainter::Antialiasing, transform_.zoom() != 1.0);
    const QPoint origin(RoundToInt(exam_.centreX * 0.23), RoundToInt(exam_.centreY * 0.22));
    const int length = RoundToInt(exam_.centreY * 0.22) - 5;
    const auto line = [&](double degrees, QRgb colour) {
        const double a = degrees * M_PI / 180.0;
        painter.setPen(QColor::fromRgb(colour));
        painter.drawLine(origin, origin + QPoint(RoundToInt(length * std::cos(a)), RoundToInt(length * std::sin(a))));
    };
    constexpr QRgb kBlue = 0xFF0000FFu;
    constexpr QRgb kRed = 0xFFFF0000u;
    // Draws the pair's two half-meridians from the centre. For pair 30, the line at -150 degrees
    // is blue and the one at 30 is red; for pair 120, -60 is red and 120 is blue.
    line(pair - 180, pair < 90 ? kBlue : kRed);
    line(pair, pair > 90 ? kBlue : kRed);
    return small;
}

}  // namespace orvia::maps

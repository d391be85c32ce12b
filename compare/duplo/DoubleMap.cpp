/*
 * Builds both halves once in the constructor from exams 0 and 1, each with its curvature grids,
 * polar powers, keratometry of three zones, pupil, central and largest powers, a normalised scale
 * in relative mode and a cached screen raster. Later calls change only a half's view state (click,
 * frozen texts, overlays, scale) or the zoom, and the calls that change colours or size rebuild
 * the cached raster. Picture and PagePicture compose a raster with the angle marks, crosses and
 * overlays each time they are asked. last_ is shared by both halves: it holds the most recent
 * scale computation, and ApplyScale compares typed values against it.
 */
#include "DoubleMap.h"

#include "Canvas.h"
#include "ColourScales.h"
#include "ComparisonMaps.h"
#include "Geometry.h"
#include "Keratometry.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <QPainter>

#include <cmath>

namespace orvia::compare::duplo {

namespace {

// Helpers that turn numbers into panel and readout texts through the given FormatFloat pattern.
QString Format(const char *pattern, double value) { return QString::fromStdString(FormatFloat(pattern, value)); }
QString Measure(double value) { return Format("#,##0.00;(#,##0.00)", value); }

// Scales the raster size and the map-pixels-per-camera-pixel factor together. For example, zoom 2
// on kScreenRaster gives 652 x 490 at 1.02.
MapGeometry Zoomed(const MapGeometry &design, double zoom) {
    return {maps::RoundToInt(design.width * zoom), maps::RoundToInt(design.height * zoom), design.scale * zoom};
}

}  // namespace

DoubleMap::DoubleMap(const ComparisonInput &input)
    : absolute_(input.choice.size() < 2 || input.choice.at(1) != QStringLiteral("Rel")),
      tangential_(input.tangential()), mmPerPixel_(input.mmPerPixel) {
    for (std::size_t h = 0; h < halves_.size(); ++h) {
        DoubleHalf &half = halves_[h];
        // Zone 0's keratometry comes with the exam map computed at 1.5 mm. Zones 1 and 2 are
        // simulated from the same polar grid at 2.5 and 3.5 mm.
        ExamMap map = ComputeExamMap(input.exams.at(h), tangential_, mmPerPixel_, kZoneRadiiMm[0]);
        half.grids = std::move(map.grids);
        half.polar = std::move(map.polar);
        half.k[0] = map.k;
        for (std::size_t z = 1; z < 3; ++z) half.k[z] = maps::SimulatedKeratometry(half.polar, kZoneRadiiMm[z], mmPerPixel_);
        // With fewer than two pupils the half keeps its default PupilBox, and the pupil overlay is
        // then forced off so it is never drawn without a pupil.
        if (h < input.pupils.size()) half.pupil = input.pupils[h];
        if (!half.hasPupil()) half.overlays.pupil = false;
        const maps::PolarSample centre = maps::CentralSample(half.polar);
        half.centralPower = centre.power;
        half.centralRadius = centre.radius;
        half.maxPower = maps::MaxPower(half.grids.d, half.grids.counts);
        // Only relative maps get a scale here. ComputeScale also writes last_, so after
        // construction last_ holds half 1's scale, and in absolute mode it keeps its default.
        if (!absolute_) ComputeScale(half, nullptr);
        // Drawn at zoom 1 (zoom_ starts at 1.0), matching the design layout the window applies
        // first.
        half.raster = HalfRaster(half, kScreenRaster);
    }
}

// Exact comparison, so only a real change rebuilds both rasters. The false return lets a caller
// skip redrawing.
bool DoubleMap::SetZoom(double zoom) {
    if (zoom == zoom_) return false;
    zoom_ = zoom;
    for (DoubleHalf &half : halves_) half.raster = HalfRaster(half, Zoomed(kScreenRaster, zoom_));
    return true;
}

void DoubleMap::ComputeScale(DoubleHalf &half, const maps::PersonalisedValues *personal) {
    maps::ComputeNormalisedScale(half.grids.d, half.grids.counts, half.scale, personal);
    // last_ takes the fields in max, min, centre, step order, the same order as ScaleTexts and the
    // panel boxes.
    last_ = {half.scale.max, half.scale.min, half.scale.centre, half.scale.step};
}

std::array<QString, 4> DoubleMap::ScaleTexts(int h) const {
    const maps::ColourScale &s = half(h).scale;
    return {Format("0.00", s.max), Format("0.00", s.min), Format("0.00", s.centre), Format("0.00", s.step)};
}

bool DoubleMap::ApplyScale(int h, const maps::PersonalisedValues &typed, bool personalised) {
    if (absolute_) return false;
    // The boxes show two decimals: the last computation counts as unchanged when the typed
    // values are what two decimals make of it.
    const auto shown = [](double v) { return maps::LeadingNumber(Format("0.00", v)); };
    // Each last_ value goes through the same two-decimal formatting and parsing as the boxes. For
    // example, a max of 45.678 shows as "45.68", and a typed 45.68 then counts as unchanged. last_
    // may come from the other half's latest computation.
    if (typed.max == shown(last_.max) && typed.min == shown(last_.min) && typed.centre == shown(last_.centre) &&
        typed.step == shown(last_.step))
        return false;
    // One flag for the whole map, set by whichever half applied last.
    personalised_ = personalised;
    DoubleHalf &target = halves_.at(static_cast<std::size_t>(h));
    // When personalised the typed values are used; otherwise the scale is recomputed from the
    // half's own powers alone.
    ComputeScale(target, personalised ? &typed : nullptr);
    // Rebuilt at the current zoom so that the next Picture shows the new colours without waiting
    // for a resize.
    target.raster = HalfRaster(target, Zoomed(kScreenRaster, zoom_));
    return true;
}

QImage DoubleMap::HalfRaster(const DoubleHalf &half, const MapGeometry &geometry) const {
    // The absolute raster ignores half.scale, which is why scale changes are refused in absolute
    // mode.
    if (absolute_) return ExamRaster(geometry, half.grids, half.polar, 11);
    return NormalisedRaster(geometry, half.grids, half.polar, half.scale);
}

void DoubleMap::DrawOverlays(QImage &picture, const DoubleHalf &half, double scale, QPoint centre, QPoint click,
                             double zoom) const {
    QPainter painter(&picture);
    // The world transform lets crosses, pupil, grid and axes be given in design pixels on a zoomed
    // picture; the page passes a zoom of 1.
    painter.setWorldTransform(QTransform::fromScale(zoom, zoom));
    maps::DrawCross(painter, centre.x(), centre.y(), 8);
    // The click cross is always drawn. Unclicked, it sits at kNoClick (1000, 1000), outside both
    // the screen picture and the 421 x 316 page raster, so none of it is visible.
    maps::DrawCross(painter, click.x(), click.y(), 8);
    // The pupil needs both the overlay switch and a found pupil.
    if (half.overlays.pupil && half.hasPupil()) maps::DrawPupil(painter, half.pupil, scale);
    if (half.overlays.grid) maps::DrawGrid(painter, scale, mmPerPixel_);
    if (half.overlays.keratometry) maps::DrawKeratometryAxes(painter, centre, scale, mmPerPixel_, half.k, half.polar);
}

QImage DoubleMap::Picture(int h) const {
    const DoubleHalf &source = half(h);
    // Sized by the zoom. For example, zoom 1.5 makes the 328 x 246 picture 492 x 369.
    QImage picture(maps::RoundToInt(kScreenPicture.width() * zoom_), maps::RoundToInt(kScreenPicture.height() * zoom_),
                   QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        // The cached raster already has the zoomed size, so it is drawn unscaled at the origin,
        // and the crop fills outside the circle with opaque black.
        painter.drawImage(0, 0, CropToCircle(source.raster, 0, 0xFF000000u));
    }
    // Centre in design pixels, (163, 122); DrawMapMarks and DrawOverlays scale it by zoom_.
    const int cx = kScreenRaster.cx(), cy = kScreenRaster.cy();
    DrawMapMarks(picture, cx, cy, 110, 100, cy - 2, Qt::yellow, 6, zoom_);
    DrawOverlays(picture, source, kScreenRaster.scale, {cx, cy}, source.click, zoom_);
    return picture;
}

QImage DoubleMap::PagePicture(int h) const {
    const DoubleHalf &source = half(h);
    // The page raster is built fresh at 0.66 on each call instead of using the cached screen
    // raster, and it is cropped onto white.
    QImage picture = CropToCircle(HalfRaster(source, kPageRaster), 10, 0xFFFFFFFFu);
    const int cx = kPageRaster.cx(), cy = kPageRaster.cy();
    DrawMapMarks(picture, cx, cy, 150, 140, cy, Qt::black, 7);
    // Carries the screen click to page pixels. For example, (163, 122) becomes (214, 160), near
    // the page centre (211, 158). The no-click point is kept as is.
    const QPoint click = source.click == kNoClick
                             ? kNoClick
                             : QPoint(maps::RoundToInt(source.click.x() * kPageClickFactor),
                                      maps::RoundToInt(source.click.y() * kPageClickFactor));
    DrawOverlays(picture, source, kPageRaster.scale, {cx, cy}, click, 1.0);
    return picture;
}

maps::Readout DoubleMap::ReadoutAt(int h, QPoint point) const {
    maps::Readout readout;
    double dx = point.x() - kScreenRaster.cx();
    double dy = point.y() - kScreenRaster.cy();
    // Converts the design distance to camera pixels, rounding half to even. For example, a point
    // 51 design pixels right of the centre gives 51 / 0.51 = 100.
    const long r = maps::RoundHalfEven(std::sqrt(dx * dx + dy * dy) / kScreenRaster.scale);
    if (r >= maps::kReadoutLimit) return readout;  // OutOfRange, texts empty
    // On the axes through the centre the angle is taken one pixel aside, as the map window does.
    if (dx == 0) dx = 1;
    if (dy == 0) dy = 1;
    const int a = maps::MeridianAngle(dx, dy);
    const DoubleHalf &source = half(h);
    const int radius = static_cast<int>(r);
    const double power = source.polar.power(a, radius);
    // A non-positive power means there is no measurement at that meridian and radius, which is
    // reported as NoValue with empty texts.
    if (power <= 0) {
        readout.kind = maps::Readout::Kind::NoValue;
        return readout;
    }
    readout.kind = maps::Readout::Kind::Value;
    // The angle is shown as 361 - a. The distance is r times mm per pixel; for example, r 100 at
    // 0.01 mm reads "1.00 mm".
    readout.texts = {QString::number(361 - a) + QStringLiteral("º"), Measure(r * mmPerPixel_) + QStringLiteral(" mm"),
                     Measure(power) + QStringLiteral(" D"), Measure(source.polar.radius(a, radius)) + QStringLiteral(" mm")};
    return readout;
}

void DoubleMap::Mark(int h, QPoint point, const maps::ReadoutTexts &live) {
    DoubleHalf &target = halves_.at(static_cast<std::size_t>(h));
    // No range check here; the window marks only after a readout with a value.
    target.click = point;
    target.frozen = live;
}

void DoubleMap::Unmark(int h) {
    DoubleHalf &target = halves_.at(static_cast<std::size_t>(h));
    target.click = kNoClick;
    // Empty frozen texts also tell the page to leave out the readout box.
    target.frozen = {};
}

void DoubleMap::SetOverlays(int h, const HalfOverlays &overlays) {
    DoubleHalf &target = halves_.at(static_cast<std::size_t>(h));
    target.overlays = overlays;
    // Applies the same pupil rule as the constructor, so overlays coming from a menu cannot switch
    // on a pupil the half does not have.
    if (!target.hasPupil()) target.overlays.pupil = false;
}

std::array<QString, 3> DoubleMap::KeratometryTexts(int h, int zone) const {
    // zone must be 0, 1 or 2, as at() rejects anything else.
    const maps::KeratometryReading &k = half(h).k.at(static_cast<std::size_t>(zone));
    return {SteepLine(k), FlatLine(k), DifferenceLine(k, true)};
}

QString DoubleMap::CentralPowerText(int h) const { return Format("0.00", half(h).centralPower) + QStringLiteral(" D"); }
QString DoubleMap::CentralRadiusText(int h) const { return Format("0.00", half(h).centralRadius) + QStringLiteral(" mm"); }
QString DoubleMap::MaxPowerText(int h) const { return Format("0.00", half(h).maxPower) + QStringLiteral(" D"); }

}  // namespace orvia::compare::duplo

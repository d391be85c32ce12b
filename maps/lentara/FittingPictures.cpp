/*
 * Draws the fitting pictures around the fluorescein raster: the axial power map, the axial and
 * fluorescein scales, the fluorescein map's labels and the profile overlay, each in the colours of
 * a PictureInk. All angle code shares one convention: a labelled meridian m lies at image angle
 * 360 − m with y downwards. Under it, ChoiceOfHandle undoes HandlePoint for meridians 1..180 and
 * circle indices up to maxCircle, so a handle placed from a choice reads back as that choice.
 * DrawProfileOverlay draws the circle, line and handle of a choice at those same places.
 */
#include "FittingPictures.h"

#include "Canvas.h"
#include "FluoresceinMap.h"
#include "Legends.h"
#include "NumberFormat.h"
#include "Rasters.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvia::lentara {

namespace {

constexpr double kDegree = M_PI / 180.0;

// The axial and fluorescein angle labels share this 7-point Arial in the ink's text colour.
maps::LabelStyle Labels(const PictureInk &ink) {
    maps::LabelStyle style;
    style.fontName = QStringLiteral("Arial");
    style.fontSize = 7;
    style.colour = ink.text;
    return style;
}

}  // namespace

QImage AxialPicture(const maps::MapExam &exam, const maps::PolarPowerGrid &grid, const maps::ColourScale &scale,
                    QSize size, const PictureInk &ink) {
    maps::RasterColouring colouring;
    colouring.kind = maps::Colouring::Normalised;
    colouring.scale = &scale;
    QImage picture = maps::PowerRaster(size.width(), size.height(), 0.49, 160, 120, exam, grid, colouring,
                                       ink.background.rgb());
    {
        // The inner block ends the painter before DrawDottedCircle, which takes the image itself,
        // works on the same pixels.
        QPainter painter(&picture);
        maps::DrawAngleLabels(painter, 115, 158, 119, Labels(ink), 10, 20);
    }
    maps::DrawDottedCircle(picture, 158, 117, ink.text, 5, 105);
    return picture;
}

QImage AxialScale(const maps::ColourScale &scale, int highlight, const PictureInk &ink) {
    QImage image(kScaleWidth, kScaleHeight, QImage::Format_RGB32);
    image.fill(ink.background);
    QPainter painter(&image);
    maps::LegendStyle style;
    style.fontName = QStringLiteral("Small Fonts");
    style.fontSize = 6;
    style.textColour = ink.text.rgb();
    // Band outlines contrast with the background: white only on pure black, black on any other
    // background.
    style.penColour = ink.background == Qt::black ? 0xFFFFFFFFu : 0xFF000000u;
    maps::DrawLegend15(painter, {31, 10, 51, 223}, scale, highlight, style, false);
    return image;
}

QImage FluoresceinScale(const PictureInk &ink) {
    QImage image(kScaleWidth, kScaleHeight, QImage::Format_RGB32);
    image.fill(ink.background);
    QPainter painter(&image);
    const QColor frame = ink.background == Qt::black ? QColor(Qt::white) : QColor(Qt::black);
    painter.setPen(frame);
    // With a 1-pixel pen the frame covers x 14..37 and y from the ramp top − 2 to the ramp's last
    // row + 2. This leaves one blank pixel on each side of the ramp lines at x 16..35.
    painter.drawRect(14, kScaleRampTop - 2, 23, kFluoresceinScaleRows + 3);
    for (int row = 0; row < kFluoresceinScaleRows; ++row) {
        painter.setPen(QColor(0, ScaleRowGreen(row), 0));
        painter.drawLine(16, kScaleRampTop + row, 35, kScaleRampTop + row);
    }
    painter.setFont(maps::MapFont(QStringLiteral("Arial"), 7));
    painter.setPen(ink.text);
    // Half the font height lifts each label so it is centred on its row.
    const int half = painter.fontMetrics().height() / 2;
    for (int row = 0; row < kFluoresceinScaleRows; row += kScaleLabelStep) {
        const QString text = QString::fromStdString(FormatFloat("#,#0.0;(#,##0.00)", ScaleRowThicknessUm(row)));
        // x 39 is two pixels right of the frame's right edge at 37.
        maps::TextOut(painter, 16 + 23, kScaleRampTop + row - half, text);
    }
    // The unit's text ends at the row just below the ramp.
    maps::TextOut(painter, 1, kScaleRampTop + kFluoresceinScaleRows - painter.fontMetrics().height(), QStringLiteral("µm"));
    return image;
}

int ScaleMarkerRow(double thicknessMm) {
    // The negated test also sends NaN to kMarkerOffRow, since every comparison with NaN is false.
    if (!(thicknessMm >= 0 && thicknessMm <= 0.35)) return kMarkerOffRow;
    // 0 mm gives row 10, the ramp top; 0.161 mm gives 161 / 1.61 + 10 = 110; 0.35 mm gives 227.
    return static_cast<int>(std::lround(thicknessMm * 1000 / 1.61 + 10));
}

void DecorateFluorescein(QImage &map, const PictureInk &ink) {
    {
        QPainter painter(&map);
        maps::DrawAngleLabels(painter, 116, 152, 119, Labels(ink), 0, 20);
    }
    maps::DrawDottedCircle(map, 158, 117, ink.text, 5, 105);
}

QPointF HandlePoint(const ProfileChoice &choice) {
    // With y downwards, meridian 90 gives 270°, sin −1, so the handle lies straight above the
    // centre.
    const double angle = (360 - choice.meridian) * kDegree;
    return QPointF(kFluoresceinCentre) + choice.circleIndex * QPointF(std::cos(angle), std::sin(angle));
}

int MapPointAngle(QPointF point) {
    const double dx = point.x() - kFluoresceinCentre.x();
    const double dy = kFluoresceinCentre.y() - point.y();  // upwards
    // Within half a pixel of the centre the direction means nothing, so the angle is 0.
    if (std::hypot(dx, dy) < 0.5) return 0;
    const int angle = static_cast<int>(std::lround(std::atan2(dy, dx) / kDegree));
    // atan2 gives −180..180; adding 360 before the modulo maps, e.g., −90 (straight below) to 270.
    return (angle + 360) % 360;
}

ProfileChoice ChoiceOfHandle(QPointF point, int maxCircle) {
    ProfileChoice choice;
    const int angle = MapPointAngle(point);
    // Angle 0 and 270..359 (the lower right quarter) give 1, and 181..269 clamp to 180. For
    // example, 300 gives 1 and 200 gives 180.
    choice.meridian = angle >= 270 || angle < 1 ? 1 : std::min(angle, 180);
    const QPointF offset = point - QPointF(kFluoresceinCentre);
    const int distance = static_cast<int>(std::lround(std::hypot(offset.x(), offset.y())));
    // The upper bound never drops below 1, so clamp's lo ≤ hi holds even for maxCircle ≤ 0.
    // Distance 0 becomes 1.
    choice.circleIndex = std::clamp(distance, 1, std::max(1, std::min(maxCircle, kMaxCircleIndex)));
    return choice;
}

int ProfileMeridian(int meridian) { return 360 - meridian; }

std::vector<QPointF> CirclePoints(const FluoresceinGrid &grid, int circleIndex) {
    // The core's profile runs over the exam's meridians; label angle a is meridian 360 - a.
    const std::vector<ProfilePoint> profile = CircleProfile(grid, CircleCameraRadius(circleIndex));
    std::vector<QPointF> points;
    points.reserve(profile.size());
    // 360 − meridian turns exam meridians into label angles, so the walk runs in reverse of the
    // profile's order. Exam meridian 360 would become 0, so it is skipped here.
    for (auto p = profile.rbegin(); p != profile.rend(); ++p) {
        const int meridian = static_cast<int>(p->x);
        if (meridian != 360) points.emplace_back(360 - meridian, p->thicknessUm);
    }
    // Exam meridian 360 is appended last as label angle 360, after all the others.
    for (const ProfilePoint &p : profile)
        if (static_cast<int>(p.x) == 360) points.emplace_back(360, p.thicknessUm);
    return points;
}

void DrawProfileOverlay(QImage &map, const ProfileChoice &choice, bool dragging) {
    QPainter painter(&map);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = kFluoresceinCentre;
    QPen circlePen(QColor(0, 255, 255));
    if (dragging) circlePen.setStyle(Qt::DotLine);
    painter.setPen(circlePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, choice.circleIndex, choice.circleIndex);

    const double angle = (360 - choice.meridian) * kDegree;
    // The line runs 20 pixels past the circle on both sides of the centre.
    const double reach = choice.circleIndex + 20;
    const QPointF direction(std::cos(angle), std::sin(angle));
    const QPointF end = centre + reach * direction;
    painter.setPen(QPen(QColor(255, 255, 0), 1));
    painter.drawLine(centre - reach * direction, end);
    // 150 − m and 210 − m are the backward direction 180 − m turned 30° either way. These two
    // 10-pixel strokes form the arrowhead pointing outward at the line's end.
    for (const int stroke : {150 - choice.meridian, 210 - choice.meridian}) {
        const double a = stroke * kDegree;
        painter.drawLine(end, end + 10.0 * QPointF(std::cos(a), std::sin(a)));
    }
    // The brush is set only now, so the circle above stays unfilled while the radius-3 handle on
    // the circle is solid yellow.
    painter.setBrush(QColor(255, 255, 0));
    painter.drawEllipse(HandlePoint(choice), 3, 3);
}

}  // namespace orvia::lentara

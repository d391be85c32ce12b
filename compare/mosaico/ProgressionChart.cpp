/*
 * Builds a Qt chart with two line series, steep and flat powers, plotted at x = 1..n. It has a
 * category x axis naming up to four exams and a value y axis in whole dioptres. Each point gets a
 * text item with its axis in degrees, parented to the chart. PlaceLabels positions those items
 * from the current plot area: it runs on each plot-area change, after SetZoom rescales fonts and
 * pens, and inside Render once the chart is laid out in a temporary scene.
 */
#include "ProgressionChart.h"

#include "Canvas.h"

#include <QBrush>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>

#include <cmath>

namespace orvia::compare::mosaico {

namespace {

const QColor kSteepColour(220, 40, 40);
const QColor kFlatColour(40, 110, 230);
const char *kExamNames[4] = {"Pré", "Pós", "Acomp. 1", "Acomp. 2"};
constexpr double kMarkerSize = 3.5;  // design pixels

// Points sit at x = p + 1 so they line up with the category axis values; three values give points
// at 1, 2 and 3.
QLineSeries *Series(const std::vector<double> &values, QColor colour) {
    auto *series = new QLineSeries;
    for (std::size_t p = 0; p < values.size(); ++p) series->append(static_cast<double>(p + 1), values[p]);
    series->setPen(QPen(colour, 2));
    series->setPointsVisible(true);
    series->setMarkerSize(kMarkerSize);
    return series;
}

}  // namespace

ProgressionChart::ProgressionChart(const ProgressionSeries &series, bool dark) : series_(series), chart_(new QChart) {
    const QColor ink = dark ? Qt::white : Qt::black;
    chart_->setBackgroundBrush(dark ? Qt::black : Qt::white);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->legend()->hide();
    if (chart_->layout()) chart_->layout()->setContentsMargins(0, 0, 0, 0);

    QLineSeries *steep = Series(series_.steep, kSteepColour);
    QLineSeries *flat = Series(series_.flat, kFlatColour);
    chart_->addSeries(steep);
    chart_->addSeries(flat);

    const QFont font = maps::MapFont(QStringLiteral("Small Fonts"), 6);
    const int n = static_cast<int>(series_.steep.size());
    auto *x = new QCategoryAxis;
    // Leaves 0.4 of margin beside the outer points: for n = 3 the axis runs from 0.6 to 3.4.
    x->setRange(0.6, n + 0.4);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Each name is keyed on the point's x value and drawn on that value, so it sits under its
    // point; points past the fourth get no name.
    for (int p = 0; p < n && p < 4; ++p) x->append(QString::fromUtf8(kExamNames[p]), p + 1);
    auto *y = new QValueAxis;
    // A single power gives the axis one dioptre so that the points stay on it.
    y->setRange(series_.low, series_.high > series_.low ? series_.high : series_.low + 1);
    // Whole dioptres: a tick every 1, 2 or 5 D, so the short chart keeps a few readable ticks.
    const double range = y->max() - y->min();
    // Example: low 40 and high 46 give a range of 6, an interval of 2 and ticks at 40, 42, 44 and
    // 46, counted from the minimum.
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(y->min());
    y->setTickInterval(range <= 4 ? 1 : range <= 10 ? 2 : 5);
    y->setLabelFormat(QStringLiteral("%.0f"));
    for (QAbstractAxis *axis : {static_cast<QAbstractAxis *>(x), static_cast<QAbstractAxis *>(y)}) {
        axis->setLabelsFont(font);
        axis->setLabelsColor(ink);
        axis->setLinePenColor(ink);
        axis->setGridLineColor(dark ? QColor(60, 60, 60) : QColor(200, 200, 200));
    }
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    for (QLineSeries *s : {steep, flat}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }

    // One label per point: the steep series' axes and the flat series' axes.
    const auto labels = [&](const std::vector<int> &axes, QColor colour, std::vector<QGraphicsSimpleTextItem *> &out) {
        for (const int axis : axes) {
            // The label's parent is the chart, so it is deleted and moved with it.
            auto *label = new QGraphicsSimpleTextItem(QString::number(axis) + QStringLiteral("º"), chart_);
            label->setFont(font);
            label->setBrush(dark ? colour.lighter(140) : colour);
            label->setZValue(10);
            out.push_back(label);
        }
    };
    // The axis vectors set the label counts; PlaceLabels positions only up to the shorter of these
    // and the power values.
    labels(series_.steepAxis, kSteepColour, steepLabels_);
    labels(series_.flatAxis, kFlatColour, flatLabels_);
    // The lambda captures this, so the connection must not outlive this object.
    QObject::connect(chart_, &QChart::plotAreaChanged, chart_, [this] { PlaceLabels(); });
}

ProgressionChart::~ProgressionChart() {
    if (!chart_->scene()) delete chart_;  // a chart view's scene deletes the chart it shows
}

void ProgressionChart::SetZoom(double zoom) {
    zoom_ = zoom;
    // Font size follows the zoom: zoom 2 gives size 12.
    const QFont font = maps::MapFont(QStringLiteral("Small Fonts"), 6 * zoom);
    for (QAbstractAxis *axis : chart_->axes()) axis->setLabelsFont(font);
    for (const auto *labels : {&steepLabels_, &flatLabels_})
        for (QGraphicsSimpleTextItem *label : *labels) label->setFont(font);
    for (QAbstractSeries *series : chart_->series()) {
        // The cast holds because the constructor adds only QLineSeries.
        auto *line = static_cast<QLineSeries *>(series);
        QPen pen = line->pen();
        pen.setWidthF(2 * zoom);
        line->setPen(pen);
        line->setMarkerSize(kMarkerSize * zoom);
    }
    PlaceLabels();
}

void ProgressionChart::PlaceLabels() {
    const QList<QAbstractSeries *> all = chart_->series();
    // all[0] is steep and all[1] is flat, by the order of addSeries in the constructor.
    if (all.size() < 2) return;
    // Above (steep) or below (flat) the point; where that would leave the plot area, beside it,
    // still the steep one up and the flat one down.
    const QRectF plot = chart_->plotArea();
    const auto place = [&](const std::vector<double> &values, QAbstractSeries *series,
                           std::vector<QGraphicsSimpleTextItem *> &labels, bool above) {
        for (std::size_t p = 0; p < labels.size() && p < values.size(); ++p) {
            const QPointF at = chart_->mapToPosition(QPointF(static_cast<double>(p + 1), values[p]), series);
            const QRectF box = labels[p]->boundingRect();
            // Half a marker plus one pixel, scaled: 2.75 at zoom 1 and 5.5 at zoom 2.
            const double gap = (kMarkerSize / 2 + 1) * zoom_;
            QPointF to(at.x() - box.width() / 2, above ? at.y() - box.height() - gap : at.y() + gap);
            // If the box would leave the plot area vertically, it moves beside the point to the
            // right, with its bottom (steep) or top (flat) at the point's height.
            if (to.y() < plot.top() || to.y() + box.height() > plot.bottom())
                to = QPointF(at.x() + gap, above ? at.y() - box.height() : at.y());
            // If the label runs past the right edge, it flips to the point's left.
            if (to.x() + box.width() > plot.right()) to.setX(at.x() - box.width() - gap);
            labels[p]->setPos(to);
        }
    };
    place(series_.steep, all[0], steepLabels_, true);
    place(series_.flat, all[1], flatLabels_, false);
}

QImage ProgressionChart::Render(QSize size) {
    // Filling first gives any area the scene leaves undrawn the chart's background colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(chart_->backgroundBrush().color());
    QGraphicsScene scene;
    scene.addItem(chart_);
    chart_->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    // Activating the layout computes the plot area now, so mapToPosition in PlaceLabels uses this
    // size.
    chart_->layout()->activate();
    PlaceLabels();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // Taken out before the local scene is destroyed, since a scene deletes the items it still
    // holds.
    scene.removeItem(chart_);
    return image;
}

std::vector<QString> ProgressionChart::LabelTexts() const {
    std::vector<QString> texts;
    for (const auto *labels : {&steepLabels_, &flatLabels_})
        for (const QGraphicsSimpleTextItem *label : *labels) texts.push_back(label->text());
    return texts;
}

}  // namespace orvia::compare::mosaico

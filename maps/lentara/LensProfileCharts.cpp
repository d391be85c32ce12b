/*
 * Builds the tear-layer line charts shown in the window and redrawn for the report. NewChart makes
 * a chart with one line series on a bottom and a left value axis, and Fit sets those two axes from
 * a list of points. TearChartView holds one such chart: SetPoints replaces its series, Reset
 * empties it, and pointer motion shows a tooltip for the point whose x is nearest the pointer.
 * Render builds a separate chart with the same titles and the current points, in black on white,
 * and paints it into an image, so the on-screen chart is left as it is.
 */
#include "LensProfileCharts.h"

#include "NumberFormat.h"

#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace orvia::lentara {

namespace {

// Wraps FormatFloat's pattern formatting as a QString.
QString Format(const char *pattern, double value) { return QString::fromStdString(FormatFloat(pattern, value)); }

// A chart with one series and its two value axes.
QChart *NewChart(const QString &title, const QString &xTitle, QColor line, QLineSeries *&series) {
    auto *chart = new QChart();
    chart->setTitle(title);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->legend()->hide();
    // The series is created with the chart as its parent. The out parameter hands it back so the
    // caller can fill it later.
    series = new QLineSeries(chart);
    series->setPen(QPen(line, 2));
    chart->addSeries(series);
    auto *x = new QValueAxis(chart);
    x->setTitleText(xTitle);
    x->setLabelFormat(QStringLiteral("%.1f"));
    auto *y = new QValueAxis(chart);
    y->setTitleText(QStringLiteral("µm"));
    y->setLabelFormat(QStringLiteral("%.0f"));
    // Fit finds these axes as the first horizontal and the first vertical axis of the chart, so
    // each chart gets exactly one of each.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    return chart;
}

// The axes around the points; the tear axis always starts at 0 (touch).
void Fit(QChart *chart, const QList<QPointF> &points) {
    // These defaults apply to an empty list: x from 0 to 1 and y from 0 to 10.8 before nice
    // numbers. yMax keeps its floor of 10 even when points exist, so small profiles still get a 0
    // to 10 µm frame.
    double xMin = 0, xMax = 1, yMax = 10;
    if (!points.isEmpty()) {
        // Both x bounds are seeded from the first point, so the 0 and 1 defaults do not widen a
        // real range.
        xMin = xMax = points.front().x();
        for (const QPointF &p : points) {
            xMin = std::min(xMin, p.x());
            xMax = std::max(xMax, p.x());
            yMax = std::max(yMax, p.y());
        }
    }
    auto *x = static_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    auto *y = static_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    // The upper bound is at least xMin + 0.1, so a single point or equal x values still give a
    // usable range. For example, all x at 2.0 gives 2.0 to 2.1.
    x->setRange(xMin, std::max(xMax, xMin + 0.1));
    // Angles in steps of 45 degrees; lengths in whole millimetres where they fit.
    if (xMax > 300) {
        // For example, a largest x of 359 gives 0 to 360 with 9 ticks, so labels fall at 0, 45, …
        // 360.
        x->setRange(0, 360);
        x->setTickCount(9);
        x->setLabelFormat(QStringLiteral("%.0f"));
    } else {
        x->applyNiceNumbers();
    }
    // This adds 8% headroom above the highest point. A peak of 25 µm gives 27 before
    // applyNiceNumbers rounds the range.
    y->setRange(0, yMax * 1.08);
    y->applyNiceNumbers();
}

}  // namespace

// HintAt uses this. x gets three decimals and y one.
QString ChartHint(QPointF point) {
    return Format("#,##0.000;(#,##0.000)", point.x()) + QLatin1Char('\n') + Format("#,##0.0;(#,##0.0)", point.y());
}

TearChartView::TearChartView(const QString &title, const QString &xTitle, QWidget *parent)
    : QChartView(parent), title_(title), xTitle_(xTitle) {
    // The window draws the line in green; Render draws its copy in black.
    setChart(NewChart(title, xTitle, QColor(0, 140, 0), series_));
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
}

void TearChartView::SetPoints(const std::vector<QPointF> &points) {
    // The same QList feeds both the series and the axis fit.
    const QList<QPointF> list(points.begin(), points.end());
    series_->replace(list);
    Fit(chart(), list);
}

void TearChartView::Reset() {
    series_->clear();
    Fit(chart(), {});
}

QString TearChartView::HintAt(QPoint position) const {
    const QList<QPointF> points = series_->points();
    if (points.isEmpty()) return {};
    // The pointer is mapped from view pixels to scene coordinates and then to values on the
    // series' axes. Only x is used, so the nearest point is found by horizontal distance alone.
    // For example, with points at x 0, 1 and 2, a pointer at x 1.4 picks the point at 1.
    const double x = chart()->mapToValue(mapToScene(position), series_).x();
    // On a tie, min_element keeps the first of the equally near points.
    const auto nearest = std::min_element(points.begin(), points.end(), [x](const QPointF &a, const QPointF &b) {
        return std::abs(a.x() - x) < std::abs(b.x() - x);
    });
    return ChartHint(*nearest);
}

void TearChartView::mouseMoveEvent(QMouseEvent *event) {
    const QString hint = HintAt(event->position().toPoint());
    // The hint is set both as the widget's tooltip and shown at once at the pointer. An empty hint
    // hides any tooltip still showing.
    setToolTip(hint);
    if (hint.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    // The base handler still runs, so QChartView keeps its own mouse handling.
    QChartView::mouseMoveEvent(event);
}

void TearChartView::leaveEvent(QEvent *event) {
    // Clearing the tooltip on leave stops a stale hint from reappearing when the pointer comes
    // back.
    setToolTip(QString());
    QToolTip::hideText();
    QChartView::leaveEvent(event);
}

QImage TearChartView::Render(QSize size) const {
    QLineSeries *series = nullptr;
    // A fresh chart is built here, so the on-screen chart's colours and size are never changed for
    // printing.
    QChart *chart = NewChart(title_, xTitle_, Qt::black, series);
    series->replace(series_->points());
    Fit(chart, series_->points());
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setTitleBrush(Qt::black);
    QGraphicsScene scene;
    scene.addItem(chart);  // the scene frees it
    // The geometry is set after the chart joins the scene, so the chart lays itself out at exactly
    // the requested picture size.
    chart->setGeometry(0, 0, size.width(), size.height());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The source and target rectangles are the same, so the scene is painted 1:1 into the image.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

}  // namespace orvia::lentara

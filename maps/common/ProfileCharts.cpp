/*
 * Draws the corneal profile as two Qt charts: the sags of the cornea and of the reference sphere,
 * and the elevation, each plotted against mm. MakeCharts builds a ChartSet of two charts with
 * their series attached to both axes. Titles and Points fill a set, and Points refits the axes to
 * the new data. The ProfileCharts widget keeps one set in its members and rebuilds the struct from
 * them on each call. RenderProfileCharts builds a fresh set inside a scene and paints it onto an
 * image.
 */
#include "ProfileCharts.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

// The chart becomes the series' parent. The series is not yet bound to any axis, so Attach must
// follow once the axes exist.
QLineSeries *Series(const QString &name, QColor colour, QChart *chart) {
    auto *series = new QLineSeries(chart);
    series->setName(name);
    series->setPen(QPen(colour, 2));
    chart->addSeries(series);
    return series;
}

// Exactly one horizontal and one vertical axis are added. FitAxes takes the first of each, so
// adding more axes would change which one it fits.
QChart *NewChart(const QString &yTitle) {
    auto *chart = new QChart();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *x = new QValueAxis(chart);
    x->setTitleText(QStringLiteral("mm"));
    x->setLabelFormat(QStringLiteral("%.1f"));
    auto *y = new QValueAxis(chart);
    y->setTitleText(yTitle);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    return chart;
}

// Binds the series to every axis the chart has; called after NewChart so both axes are there.
void Attach(QChart *chart, QLineSeries *series) {
    for (QAbstractAxis *axis : chart->axes()) series->attachAxis(axis);
}

// The axes around the points, the y range rounded out to whole steps.
void FitAxes(QChart *chart, const std::vector<QLineSeries *> &series) {
    // These defaults remain only when no series has points; the x range is then 0..1, and y
    // becomes -0.08..0.08 before nice numbers are applied.
    double xMin = 0, xMax = 1, yMin = 0, yMax = 0;
    bool any = false;
    for (QLineSeries *s : series)
        for (const QPointF &p : s->points()) {
            // The first point replaces the defaults, so an x range of 0..1 never widens real data.
            if (!any) xMin = xMax = p.x(), yMin = yMax = p.y();
            any = true;
            xMin = std::min(xMin, p.x()), xMax = std::max(xMax, p.x());
            yMin = std::min(yMin, p.y()), yMax = std::max(yMax, p.y());
        }
    // At least 1 µm of span, so a flat profile still gets height; for yMin = yMax = 5, y runs
    // 4.92..5.08 before rounding.
    const double span = std::max(1.0, yMax - yMin);
    const double margin = span * 0.08;
    auto *x = static_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    auto *y = static_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    // At least 0.1 mm wide, so a single x position still gives a valid range.
    x->setRange(xMin, std::max(xMax, xMin + 0.1));
    y->setRange(yMin - margin, yMax + margin);
    y->applyNiceNumbers();
    x->setTickCount(9);
}

// The member pointer selects which field of each point becomes y; replace swaps every point at
// once.
void Fill(QLineSeries *series, const std::vector<ProfilePoint> &points, double ProfilePoint::*value) {
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const ProfilePoint &p : points) list.append(QPointF(p.x, p.*value));
    series->replace(list);
}

// Raw pointers into chart objects owned elsewhere; copying a set shares them.
struct ChartSet {
    QChart *sag, *elevation;
    QLineSeries *cornea, *sphere, *elevationLine;
};

// The sag chart carries two series and the elevation chart one; all are attached to both axes of
// their own chart.
ChartSet MakeCharts() {
    ChartSet set{};
    set.sag = NewChart(QStringLiteral("µm"));
    set.cornea = Series(QStringLiteral("Córnea"), QColor(200, 30, 30), set.sag);
    set.sphere = Series(QStringLiteral("Esfera"), QColor(20, 60, 200), set.sag);
    Attach(set.sag, set.cornea);
    Attach(set.sag, set.sphere);
    set.elevation = NewChart(QStringLiteral("µm"));
    set.elevationLine = Series(QStringLiteral("Elevação"), QColor(16, 128, 48), set.elevation);
    Attach(set.elevation, set.elevationLine);
    return set;
}

void Titles(const ChartSet &set, int angle) {
    set.sag->setTitle(SagChartTitle(angle));
    set.elevation->setTitle(ElevationChartTitle(angle));
}

void Points(const ChartSet &set, const std::vector<ProfilePoint> &points) {
    Fill(set.cornea, points, &ProfilePoint::cornea);
    Fill(set.sphere, points, &ProfilePoint::sphere);
    Fill(set.elevationLine, points, &ProfilePoint::elevation);
    // Both sag series are fitted together so cornea and sphere share one scale.
    FitAxes(set.sag, {set.cornea, set.sphere});
    FitAxes(set.elevation, {set.elevationLine});
}

}  // namespace

QString SagChartTitle(int angle) { return QStringLiteral("Elevações Córnea e Esfera em %1º").arg(angle); }
QString ElevationChartTitle(int angle) { return QStringLiteral("Elevação Real em %1º").arg(angle); }

ProfileCharts::ProfileCharts(QWidget *parent) : QWidget(parent) {
    const ChartSet set = MakeCharts();
    sag_ = set.sag;
    elevation_ = set.elevation;
    cornea_ = set.cornea;
    sphere_ = set.sphere;
    elevationLine_ = set.elevationLine;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    sagView_ = new QChartView(sag_, this);
    sagView_->setObjectName(QStringLiteral("chtElevacoes"));
    elevationView_ = new QChartView(elevation_, this);
    elevationView_->setObjectName(QStringLiteral("chtElevacaoReal"));
    for (QChartView *view : {sagView_, elevationView_}) {
        view->setRenderHint(QPainter::Antialiasing);
        layout->addWidget(view, 1);
    }
}

// The braces follow ChartSet's field order (sag, elevation, cornea, sphere, elevationLine);
// reordering either side would swap the charts.
void ProfileCharts::SetTitles(int angle) { Titles({sag_, elevation_, cornea_, sphere_, elevationLine_}, angle); }

void ProfileCharts::DrawProfile(const std::vector<ProfilePoint> &points) {
    Points({sag_, elevation_, cornea_, sphere_, elevationLine_}, points);
}

// Sizes never drop below 6 points; at scale 0.5 the 9-point title would be 4.5, so it becomes 6.
void ProfileCharts::SetTextScale(double scale) {
    const auto points = [scale](double design) { return std::max(6.0, design * scale); };
    for (QChart *chart : {sag_, elevation_}) {
        QFont title = chart->titleFont();
        title.setPointSizeF(points(9));
        title.setBold(true);
        chart->setTitleFont(title);
        QFont legend = chart->legend()->font();
        legend.setPointSizeF(points(8));
        chart->legend()->setFont(legend);
        for (QAbstractAxis *axis : chart->axes()) {
            QFont labels = axis->labelsFont();
            labels.setPointSizeF(points(7.5));
            axis->setLabelsFont(labels);
            QFont axisTitle = axis->titleFont();
            axisTitle.setPointSizeF(points(8));
            axis->setTitleFont(axisTitle);
        }
    }
}

// The charts live in a scene rather than views, so no widget has to be shown to paint them.
QImage RenderProfileCharts(const std::vector<ProfilePoint> &points, int angle, QSize size) {
    const ChartSet set = MakeCharts();
    QGraphicsScene scene;
    scene.addItem(set.sag);
    scene.addItem(set.elevation);
    // Each chart gets half the height: 360 px of the 720 in kReportProfileSize.
    const qreal half = size.height() / 2.0;
    for (QChart *chart : {set.sag, set.elevation}) {
        chart->setBackgroundBrush(Qt::white);
        chart->setBackgroundPen(Qt::NoPen);
        // Report fonts are fixed and ignore any window text scale.
        chart->setTitleFont(QFont(QStringLiteral("Arial"), 11, QFont::Bold));
    }
    set.sag->setGeometry(0, 0, size.width(), half);
    set.elevation->setGeometry(0, half, size.width(), half);
    Titles(set, angle);
    Points(set, points);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The source and target rectangles are equal, so the scene is painted 1:1 without scaling.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    return image;  // the scene owns and frees the charts
}

}  // namespace orvia::maps

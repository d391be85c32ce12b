// The two tear-layer profiles of the fitting window: along the chosen meridian (mm x µm) and
// around the chosen circle (angle x µm). Pointing at a chart shows the nearest point's values.
#pragma once

#include <QChartView>
#include <QImage>
#include <QPointF>
#include <QString>

#include <vector>

class QLineSeries;

namespace orvia::lentara {

// One chart with its single line series; its hint is the value pair nearest to the pointer.
class TearChartView : public QChartView {
    Q_OBJECT
public:
    TearChartView(const QString &title, const QString &xTitle, QWidget *parent = nullptr);

    // Replaces the points (x, µm) and fits the axes to them.
    void SetPoints(const std::vector<QPointF> &points);
    // Empties the series.
    void Reset();
    QLineSeries *series() const { return series_; }
    // The hint shown for the pointer at `position` (view pixels); empty when the chart has no points.
    QString HintAt(QPoint position) const;

    // The chart drawn into a picture of `size` on white with black lines, for the report.
    QImage Render(QSize size) const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLineSeries *series_ = nullptr;
    QString title_, xTitle_;
};

// The hint text of a point: x as "#,##0.000;(#,##0.000)", y as "#,##0.0;(#,##0.0)", on two lines.
QString ChartHint(QPointF point);

}  // namespace orvia::lentara

// The keratometric progression chart of the multi-map view (Qt Charts): the steep powers (red)
// and the flat powers (blue) of the exams in time order, the vertical axis from the series'
// low to high bound, each point labelled with its exam's steep or flat axis in degrees (steep
// labels above their points, flat labels below). White on black on the screen, black on white
// on the page.
#pragma once

#include "Progression.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

class QChart;
class QGraphicsSimpleTextItem;

namespace orvia::compare::mosaico {

class ProgressionChart {
public:
    ProgressionChart(const ProgressionSeries &series, bool dark);
    ~ProgressionChart();
    ProgressionChart(const ProgressionChart &) = delete;
    ProgressionChart &operator=(const ProgressionChart &) = delete;

    // The chart, for a chart view; deleted here unless a view shows it.
    QChart *chart() const { return chart_; }
    // Texts enlarged with a window scaled to the screen.
    void SetZoom(double zoom);
    // Puts the point labels next to their points; called whenever the plot area changes.
    void PlaceLabels();
    // The chart drawn into an image of `size`, off the screen.
    QImage Render(QSize size);

    // The labels' texts in point order: steep series, then flat series.
    std::vector<QString> LabelTexts() const;

private:
    ProgressionSeries series_;
    QChart *chart_ = nullptr;
    double zoom_ = 1.0;
    std::vector<QGraphicsSimpleTextItem *> steepLabels_, flatLabels_;
};

}  // namespace orvia::compare::mosaico

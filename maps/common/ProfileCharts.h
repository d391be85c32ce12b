// The two charts of the elevation profile: the sags of the cornea and of the reference sphere
// above, the elevation below, against the position along the profile in mm (values in µm).
// The window shows them; the report draws them into its map frame.
#pragma once

#include "ElevationViews.h"

#include <QWidget>

#include <vector>

class QChart;
class QChartView;
class QLineSeries;

namespace orvia::maps {

inline constexpr int kStartProfileAngle = 90;         // the track bar's first position
inline constexpr QSize kReportProfileSize{960, 720};  // the report's charts, 1.5 times the map frame

class ProfileCharts : public QWidget {
    Q_OBJECT
public:
    explicit ProfileCharts(QWidget *parent = nullptr);

    // The profile at angle `angle`: its titles (at once, with the track bar) and its points
    // (when the track bar's timer fires), the axes fitted to them.
    void SetTitles(int angle);
    void DrawProfile(const std::vector<ProfilePoint> &points);
    // Titles, axes and legends at `scale` times their design size (the window's enlargement).
    void SetTextScale(double scale);

    QChart *sagChart() const { return sag_; }
    QChart *elevationChart() const { return elevation_; }
    QLineSeries *corneaSeries() const { return cornea_; }
    QLineSeries *sphereSeries() const { return sphere_; }
    QLineSeries *elevationSeries() const { return elevationLine_; }

private:
    QChart *sag_ = nullptr, *elevation_ = nullptr;
    QChartView *sagView_ = nullptr, *elevationView_ = nullptr;
    QLineSeries *cornea_ = nullptr, *sphere_ = nullptr, *elevationLine_ = nullptr;
};

// The titles of the two charts at angle `angle`.
QString SagChartTitle(int angle);
QString ElevationChartTitle(int angle);

// The two charts drawn one above the other into a `size` picture on white, for the report.
QImage RenderProfileCharts(const std::vector<ProfilePoint> &points, int angle, QSize size);

}  // namespace orvia::maps

// The 3D view of a map: the 50 x 50 surface grid drawn as a relief whose height is the power,
// coloured in the 15 bands of the normalised (or personalised) scale exactly as the 2D maps.
// The operator cannot turn, zoom or move it; a left click reads the power under the pointer.
// Drawn with Qt Data Visualization, which needs OpenGL (a real or virtual X display).
#pragma once

#include "ColourScales.h"
#include "MapTypes.h"

#include <QImage>
#include <QLinearGradient>
#include <QSize>
#include <QWidget>

QT_BEGIN_NAMESPACE
class Q3DSurface;
class QSurface3DSeries;
QT_END_NAMESPACE

namespace orvia::maps {

// The vertical axis of the relief: the grid's powers rounded outwards to whole label steps,
// at least 1 D tall, so a sphere shows as a flat plane and not as magnified noise.
struct SurfaceHeightRange {
    double low = 0.0;
    double high = 1.0;
    int segments = 1;  // label intervals between low and high
};
SurfaceHeightRange HeightRangeOf(const SurfaceGrid &surface);

// The colours of heights low..high as a gradient over 0 (low) .. 1 (high): every power p in
// the range gets NormalisedColour(NormalisedIndex(scale, p)), changing sharply at the levels
// that fall inside the range. Levels outside the range, repeated levels (step 0) and levels
// out of order (negative step) are all handled by asking NormalisedIndex itself.
QLinearGradient LevelGradient(const ColourScale &scale, double low, double high);

class Surface3DView : public QWidget {
    Q_OBJECT

public:
    explicit Surface3DView(QWidget *parent = nullptr);
    ~Surface3DView() override;

    // Replaces the relief in one batch: chart row r, column c is surface[c][r], drawn at
    // x = c, z = r, height the power; the colours follow `scale`. Clears the last pick.
    void SetData(const SurfaceGrid &surface, const ColourScale &scale);

    // The unit of the heights' labels: "D" (powers) unless told otherwise ("µm" for elevations).
    void SetValueUnit(const QString &unit);

    // The chart as it is drawn now, at `size` pixels.
    QImage RenderImage(QSize size);
    // Dark figures, box and grid on white, for paper; the screen's look otherwise.
    void UsePaperLook();

    // The chart itself, for the window's layout and for tests.
    Q3DSurface *graph() const { return graph_; }
    QSurface3DSeries *series() const { return series_; }

signals:
    // A click hit the surface at chart row `row`, column `column` (0-based); `power` is the
    // grid's value there, surface[column][row]. Clicks beside the surface emit nothing.
    void pointPicked(int row, int column, double power);

private:
    // After the chart resolves a click: reports the selected point, when there is one.
    void ReportPick();

    Q3DSurface *graph_ = nullptr;
    QSurface3DSeries *series_ = nullptr;
    SurfaceGrid surface_{};
};

// A hidden view with this grid and scale, drawn into a `size` image: the 3D picture of the
// printed and command-line reports. Needs a display with OpenGL.
enum class SurfaceLook { Screen, Paper };
QImage RenderSurfaceImage(const SurfaceGrid &surface, const ColourScale &scale, QSize size,
                          SurfaceLook look = SurfaceLook::Screen, const QString &unit = QStringLiteral("D"));

}  // namespace orvia::maps

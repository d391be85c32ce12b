#include "Surface3D.h"

#include <QAbstract3DInputHandler>
#include <Q3DCamera>
#include <Q3DScene>
#include <Q3DSurface>
#include <Q3DTheme>
#include <QFont>
#include <QMouseEvent>
#include <QSurface3DSeries>
#include <QSurfaceDataProxy>
#include <QValue3DAxis>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvia::maps {

namespace {

constexpr double kMinimumHeightSpan = 1.0;  // D
constexpr int kMostSegments = 8;
// Gradient positions this close count as one: keeps the stops of a band boundary apart
// and in order while leaving the change between two bands sharp on the 1024-texel texture.
constexpr double kStopGap = 1e-6;
// Samples per pixel of the printed picture: smooth edges on paper.
constexpr int kPrintSamples = 4;

// Fixed view: looking down on the cornea from the front and a little from the left, so the
// far side of the relief is the top of the 2D map.
constexpr float kCameraHorizontal = -20.0f;  // degrees
constexpr float kCameraVertical = 36.0f;
constexpr float kCameraZoom = 85.0f;          // percent

// Hands the chart nothing but the pick: pressing, dragging, the wheel, double clicks and
// touch leave the camera as it is; releasing the left button asks the chart for the
// surface point under the pointer.
class PickOnlyInputHandler final : public QAbstract3DInputHandler {
public:
    explicit PickOnlyInputHandler(QObject *parent) : QAbstract3DInputHandler(parent) {}

    void mousePressEvent(QMouseEvent *event, const QPoint &) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent *event, const QPoint &) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event, const QPoint &mousePos) override {
        event->accept();
        if (event->button() == Qt::LeftButton && scene()) scene()->setSelectionQueryPosition(mousePos);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
    void touchEvent(QTouchEvent *event) override { event->accept(); }
};

Q3DTheme *ClinicalTheme() {
    auto *theme = new Q3DTheme(Q3DTheme::ThemeUserDefined);
    // Black around the chart like the rest of the map window, a dim box and grid.
    theme->setWindowColor(Qt::black);
    theme->setBackgroundEnabled(true);
    theme->setBackgroundColor(QColor(22, 24, 30));
    theme->setGridEnabled(true);
    theme->setGridLineColor(QColor(72, 76, 88));
    // Yellow figures as on the legends beside it.
    theme->setLabelTextColor(QColor(255, 255, 0));
    // A dark plate under the figures keeps the picked power readable over a yellow surface.
    theme->setLabelBackgroundEnabled(true);
    theme->setLabelBackgroundColor(QColor(0, 0, 0, 170));
    theme->setLabelBorderEnabled(false);
    theme->setFont(QFont(QStringLiteral("Arial"), 36));
    // Mostly even light, so the band colours read as on the 2D maps, with enough of a key
    // light to show the relief.
    theme->setLightColor(Qt::white);
    theme->setAmbientLightStrength(0.55f);
    theme->setLightStrength(2.5f);
    theme->setHighlightLightStrength(2.5f);
    theme->setSingleHighlightColor(Qt::white);
    theme->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    return theme;
}

// The printed chart: black figures straight on white paper, a light box and grid.
Q3DTheme *PaperTheme() {
    Q3DTheme *theme = ClinicalTheme();
    theme->setWindowColor(Qt::white);
    theme->setBackgroundColor(QColor(244, 244, 244));
    theme->setGridLineColor(QColor(150, 150, 150));
    theme->setLabelTextColor(Qt::black);
    theme->setLabelBackgroundEnabled(false);
    return theme;
}

// A horizontal axis: grid positions 0..49, no figures (the grid index means nothing to the
// operator; the 2D maps carry the millimetres).
QValue3DAxis *PositionAxis() {
    auto *axis = new QValue3DAxis;
    axis->setRange(0.0f, static_cast<float>(kSurfaceSize - 1));
    axis->setSegmentCount(5);
    axis->setSubSegmentCount(1);
    axis->setLabelFormat(QString());
    return axis;
}

bool Finite(double value) { return std::isfinite(value); }

}  // namespace

SurfaceHeightRange HeightRangeOf(const SurfaceGrid &surface) {
    double lowest = HUGE_VAL;
    double highest = -HUGE_VAL;
    for (const auto &column : surface)
        for (double p : column)
            if (Finite(p)) {
                lowest = std::min(lowest, p);
                highest = std::max(highest, p);
            }
    if (lowest > highest) return {};  // nothing to show
    if (highest - lowest < kMinimumHeightSpan) {
        const double middle = (lowest + highest) / 2;
        lowest = middle - kMinimumHeightSpan / 2;
        highest = middle + kMinimumHeightSpan / 2;
    }
    // The smallest round label step that needs no more than kMostSegments intervals.
    static constexpr double kSteps[] = {0.25, 0.5, 1, 2, 2.5, 5, 10, 20, 25, 50, 100, 250, 500, 1000};
    for (double step : kSteps) {
        const double low = std::floor(lowest / step) * step;
        const double high = std::ceil(highest / step) * step;
        const int segments = static_cast<int>(std::lround((high - low) / step));
        if (segments <= kMostSegments) return {low, high, std::max(segments, 1)};
    }
    return {lowest, highest, kMostSegments};
}

QLinearGradient LevelGradient(const ColourScale &scale, double low, double high) {
    QLinearGradient gradient;
    const auto colourAt = [&scale](double power) { return QColor::fromRgb(NormalisedColour(NormalisedIndex(scale, power))); };
    if (!(high > low)) {
        gradient.setColorAt(0.0, colourAt(low));
        gradient.setColorAt(1.0, colourAt(low));
        return gradient;
    }
    // Band changes can only happen at level values: those strictly inside the range, once each.
    std::vector<double> cuts;
    for (double level : scale.level)
        if (level > low && level < high) cuts.push_back(level);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    const auto position = [low, high](double power) { return (power - low) / (high - low); };
    // Each band runs from one cut up to just below the next one; it takes the colour of its
    // lower end, as a power equal to a level belongs to the band above it.
    double start = low;
    double startPosition = 0.0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const double end = i < cuts.size() ? cuts[i] : high;
        const double endPosition = i < cuts.size() ? position(end) : 1.0;
        if (i < cuts.size() && endPosition - startPosition <= 2 * kStopGap) continue;  // too thin to draw
        const QColor colour = colourAt(start);
        gradient.setColorAt(startPosition, colour);
        gradient.setColorAt(i < cuts.size() ? endPosition - kStopGap : 1.0, colour);
        start = end;
        startPosition = endPosition;
    }
    return gradient;
}

Surface3DView::Surface3DView(QWidget *parent) : QWidget(parent) {
    graph_ = new Q3DSurface;
    graph_->setActiveInputHandler(new PickOnlyInputHandler(graph_));
    graph_->setActiveTheme(ClinicalTheme());
    graph_->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
    graph_->setSelectionMode(QAbstract3DGraph::SelectionItem);
    graph_->setHorizontalAspectRatio(1.0);  // the grid is square
    graph_->setAspectRatio(2.2);            // relief a little flatter than Qt's default of 2
    graph_->scene()->activeCamera()->setCameraPosition(kCameraHorizontal, kCameraVertical, kCameraZoom);

    graph_->setAxisX(PositionAxis());
    graph_->setAxisZ(PositionAxis());
    // Rows grow downwards on the 2D map: row 0, its top, goes to the far side.
    graph_->axisZ()->setReversed(true);
    auto *powerAxis = new QValue3DAxis;
    powerAxis->setLabelFormat(QStringLiteral("%.2f D"));
    powerAxis->setSubSegmentCount(1);
    powerAxis->setLabelAutoRotation(30.0f);
    powerAxis->setRange(0.0f, 1.0f);  // until the first grid arrives
    graph_->setAxisY(powerAxis);

    series_ = new QSurface3DSeries(new QSurfaceDataProxy);
    series_->setDrawMode(QSurface3DSeries::DrawSurface);
    series_->setFlatShadingEnabled(false);
    series_->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    // The picked point's label shows its power as the vertical axis writes it.
    series_->setItemLabelFormat(QStringLiteral("@yLabel"));
    graph_->addSeries(series_);

    // Every resolved click reports here, also a second click on the point already selected.
    connect(graph_, &QAbstract3DGraph::selectedElementChanged, this, [this](QAbstract3DGraph::ElementType type) {
        if (type == QAbstract3DGraph::ElementSeries) ReportPick();
    });

    QWidget *container = QWidget::createWindowContainer(graph_, this);
    container->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
}

Surface3DView::~Surface3DView() = default;  // the container owns the chart window

void Surface3DView::SetData(const SurfaceGrid &surface, const ColourScale &scale) {
    surface_ = surface;
    const SurfaceHeightRange range = HeightRangeOf(surface);

    auto *array = new QSurfaceDataArray;
    array->reserve(kSurfaceSize);
    for (int row = 0; row < kSurfaceSize; ++row) {
        auto *items = new QSurfaceDataRow(kSurfaceSize);
        for (int column = 0; column < kSurfaceSize; ++column) {
            double power = surface[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            if (!Finite(power)) power = range.low;  // a hole would break the mesh
            (*items)[column].setPosition(QVector3D(static_cast<float>(column), static_cast<float>(power), static_cast<float>(row)));
        }
        array->append(items);
    }

    QValue3DAxis *powerAxis = graph_->axisY();
    powerAxis->setRange(static_cast<float>(range.low), static_cast<float>(range.high));
    powerAxis->setSegmentCount(range.segments);
    series_->setBaseGradient(LevelGradient(scale, range.low, range.high));
    series_->dataProxy()->resetArray(array);  // takes the array
    graph_->clearSelection();
}

QImage Surface3DView::RenderImage(QSize size) { return graph_->renderToImage(kPrintSamples, size); }

void Surface3DView::ReportPick() {
    const QPoint point = series_->selectedPoint();  // (row, column)
    const int row = point.x();
    const int column = point.y();
    if (row < 0 || row >= kSurfaceSize || column < 0 || column >= kSurfaceSize) return;
    emit pointPicked(row, column, surface_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]);
}

void Surface3DView::UsePaperLook() {
    Q3DTheme *screen = graph_->activeTheme();
    graph_->setActiveTheme(PaperTheme());
    graph_->releaseTheme(screen);
    delete screen;
}

void Surface3DView::SetValueUnit(const QString &unit) { graph_->axisY()->setLabelFormat(QStringLiteral("%.2f ") + unit); }

QImage RenderSurfaceImage(const SurfaceGrid &surface, const ColourScale &scale, QSize size, SurfaceLook look,
                          const QString &unit) {
    Surface3DView view;
    if (look == SurfaceLook::Paper) view.UsePaperLook();
    view.SetValueUnit(unit);
    view.resize(size);
    view.SetData(surface, scale);
    return view.RenderImage(size);
}

}  // namespace orvia::maps

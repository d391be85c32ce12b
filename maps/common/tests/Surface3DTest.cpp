// The 3D view of a map on a real (virtual) display: the grid it feeds the chart, the band
// colours it draws, the pick of a clicked point and the refusal of camera moves.
#include "Surface3D.h"

#include <Q3DCamera>
#include <Q3DInputHandler>
#include <Q3DScene>
#include <Q3DSurface>
#include <Q3DTheme>
#include <QSignalSpy>
#include <QSurface3DSeries>
#include <QSurfaceDataProxy>
#include <QTest>
#include <QValue3DAxis>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace orvia::maps {
namespace {

constexpr QSize kImageSize(480, 360);

// The 15-level scale as the map modules build it: Level[i] = centre + (i - 7) x step.
ColourScale Scale(double centre, double step) {
    ColourScale scale;
    scale.centre = centre;
    scale.step = step;
    for (int i = 0; i < 15; ++i) scale.level[static_cast<std::size_t>(i)] = centre + (i - 7) * step;
    return scale;
}

SurfaceGrid Grid(const std::function<double(int row, int column)> &power) {
    SurfaceGrid grid{};
    for (int column = 0; column < kSurfaceSize; ++column)
        for (int row = 0; row < kSurfaceSize; ++row)
            grid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = power(row, column);
    return grid;
}

// Rises evenly from `left` at column 0 to `right` at column 49, the same on every row.
SurfaceGrid Ramp(double left, double right) {
    return Grid([=](int, int column) { return left + (right - left) * column / (kSurfaceSize - 1); });
}

// The colour-table entry 1..15 a pixel shows, 0 when it is none of them (background, grid,
// labels, blends at edges). Allows a unit or two of rounding per channel.
int LevelOfPixel(QRgb pixel) {
    for (int entry = 1; entry <= 15; ++entry) {
        const QRgb c = NormalisedColour(entry);
        if (std::abs(qRed(pixel) - qRed(c)) <= 2 && std::abs(qGreen(pixel) - qGreen(c)) <= 2 &&
            std::abs(qBlue(pixel) - qBlue(c)) <= 2)
            return entry;
    }
    return 0;
}

std::array<int, 16> LevelCounts(const QImage &image) {
    std::array<int, 16> counts{};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[static_cast<std::size_t>(LevelOfPixel(image.pixel(x, y)))];
    return counts;
}

// The levels met along image row `y` from left to right, each run of one level once.
std::vector<int> LevelsAlongRow(const QImage &image, int y) {
    std::vector<int> levels;
    for (int x = 0; x < image.width(); ++x) {
        const int level = LevelOfPixel(image.pixel(x, y));
        if (level != 0 && (levels.empty() || levels.back() != level)) levels.push_back(level);
    }
    return levels;
}

// Switches the key light off so every surface pixel shows its band colour unshaded.
void LightsOff(Surface3DView &view) {
    Q3DTheme *theme = view.graph()->activeTheme();
    theme->setLightStrength(0.0f);
    theme->setAmbientLightStrength(1.0f);
}

struct CameraState {
    float xRotation, yRotation, zoom;
    QVector3D target;
    bool operator==(const CameraState &) const = default;
};
CameraState CameraOf(Q3DSurface *graph) {
    const Q3DCamera *camera = graph->scene()->activeCamera();
    return {camera->xRotation(), camera->yRotation(), camera->zoomLevel(), camera->target()};
}

// Has the chart draw a frame and waits for it: whatever the gestures before it asked of the
// chart has been done by then.
bool WaitForAFrame(Q3DSurface *graph) {
    QSignalSpy answered(graph, &QAbstract3DGraph::queriedGraphPositionChanged);
    graph->scene()->setGraphPositionQuery(QPoint(graph->width() / 2, graph->height() / 2));
    return answered.wait(10000);
}

// Drags across the middle of the chart with each mouse button, then turns the wheel.
void DragAndWheel(QWindow *window) {
    const QPoint from(window->width() / 2, window->height() / 2);
    const QPoint to = from + QPoint(120, 70);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(window, button, {}, from);
        for (int step = 1; step <= 6; ++step) QTest::mouseMove(window, from + (to - from) * step / 6);
        QTest::mouseRelease(window, button, {}, to);
    }
    QWheelEvent wheel(QPointF(from), QPointF(window->mapToGlobal(from)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    QCoreApplication::processEvents();
}

// ---- the data fed to the chart ----

TEST(Surface3DData, RowsAreGridRowsAndColumnsGridColumnsInOneBatch) {
    // Distinct in every cell, so a swap of row and column cannot go unseen.
    const SurfaceGrid grid = Grid([](int row, int column) { return 40.0 + 0.1 * row + 0.001 * column; });
    Surface3DView view;
    QSignalSpy resets(view.series()->dataProxy(), &QSurfaceDataProxy::arrayReset);
    view.SetData(grid, Scale(43.0, 0.5));

    EXPECT_EQ(resets.count(), 1);
    const QSurfaceDataProxy *proxy = view.series()->dataProxy();
    ASSERT_EQ(proxy->rowCount(), kSurfaceSize);
    ASSERT_EQ(proxy->columnCount(), kSurfaceSize);
    const struct {
        int row, column;
    } cells[] = {{0, 0}, {0, 49}, {49, 0}, {7, 31}, {31, 7}, {49, 49}};
    for (const auto &cell : cells) {
        SCOPED_TRACE(testing::Message() << "row " << cell.row << ", column " << cell.column);
        const QSurfaceDataItem *item = proxy->itemAt(cell.row, cell.column);
        const double power = grid[static_cast<std::size_t>(cell.column)][static_cast<std::size_t>(cell.row)];
        EXPECT_FLOAT_EQ(item->y(), static_cast<float>(power));
        EXPECT_FLOAT_EQ(item->y(), static_cast<float>(40.0 + 0.1 * cell.row + 0.001 * cell.column));
        EXPECT_EQ(item->x(), static_cast<float>(cell.column));
        EXPECT_EQ(item->z(), static_cast<float>(cell.row));
    }
    // The vertical axis holds every power, 40.000 .. 44.949, in whole dioptres.
    EXPECT_FLOAT_EQ(view.graph()->axisY()->min(), 40.0f);
    EXPECT_FLOAT_EQ(view.graph()->axisY()->max(), 45.0f);
}

TEST(Surface3DData, HeightRangeRoundsOutwardsAndIsAtLeastOneDioptreTall) {
    const struct {
        const char *name;
        SurfaceGrid grid;
        double low, high;
        int segments;
    } cases[] = {
        {"sphere", Grid([](int, int) { return 43.1; }), 42.5, 43.75, 5},
        {"two dioptres", Ramp(41.75, 43.75), 41.75, 43.75, 8},
        {"cone", Ramp(40.3, 52.6), 40.0, 54.0, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceHeightRange range = HeightRangeOf(c.grid);
        EXPECT_DOUBLE_EQ(range.low, c.low);
        EXPECT_DOUBLE_EQ(range.high, c.high);
        EXPECT_EQ(range.segments, c.segments);
    }
}

// ---- the colours ----

TEST(Surface3DColours, EachPowerShowsTheColourOfItsLevelAndNoOtherLevelAppears) {
    const struct {
        const char *name;
        ColourScale scale;
        SurfaceGrid grid;
        std::vector<int> levels;  // left to right across the middle of the picture
    } cases[] = {
        // Level[4..9] = 41.5 .. 44.0: the ramp crosses four boundaries.
        {"ramp over five levels", Scale(43.0, 0.5), Ramp(41.75, 43.75), {5, 6, 7, 8, 9}},
        // The range drawn (42.5 .. 43.75) holds levels that no power reaches.
        {"one level, flat", Scale(43.0, 0.5), Grid([](int, int) { return 43.1; }), {8}},
        // Every level is 43: below it the first colour, from it on the last.
        {"step of zero", Scale(43.0, 0.0), Ramp(42.0, 44.0), {1, 15}},
        // No level falls inside the range drawn.
        {"below Level[1]", Scale(43.0, 0.25), Ramp(36.0, 41.0), {1}},
        {"from Level[14] on", Scale(43.0, 0.25), Ramp(45.0, 48.0), {15}},
        // Falling levels: under Level[1] = 46 the first colour, above it the last.
        {"negative step", Scale(43.0, -0.5), Ramp(45.0, 47.0), {1, 15}},
    };
    Surface3DView view;
    LightsOff(view);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        view.SetData(c.grid, c.scale);
        const QImage image = view.RenderImage(kImageSize);
        ASSERT_EQ(image.size(), kImageSize);

        EXPECT_EQ(LevelsAlongRow(image, kImageSize.height() / 2), c.levels);
        const std::array<int, 16> counts = LevelCounts(image);
        for (int level = 1; level <= 15; ++level) {
            const bool expected = std::find(c.levels.begin(), c.levels.end(), level) != c.levels.end();
            if (expected)
                EXPECT_GT(counts[static_cast<std::size_t>(level)], 400) << "level " << level;
            else
                EXPECT_LE(counts[static_cast<std::size_t>(level)], 3) << "level " << level;
        }
    }
}

TEST(Surface3DColours, TheReportPictureIsLitAndKeepsTheHueOfTheLevel) {
    // A flat grid in the top level (red) and one in the bottom level (dark blue).
    const struct {
        double power;
        std::function<bool(QRgb)> hue;
    } cases[] = {
        {50.0, [](QRgb p) { return qRed(p) > 120 && qGreen(p) < qRed(p) / 3 && qBlue(p) < qRed(p) / 3; }},
        {30.0, [](QRgb p) { return qBlue(p) > 80 && qRed(p) < qBlue(p) / 4 && qGreen(p) < qBlue(p) / 2; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.power);
        const QImage image = RenderSurfaceImage(Grid([&](int, int) { return c.power; }), Scale(43.0, 0.5), kImageSize);
        ASSERT_EQ(image.size(), kImageSize);
        EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFFu, 0u) << "black around the chart";
        EXPECT_TRUE(c.hue(image.pixel(kImageSize.width() / 2, kImageSize.height() / 2)));
    }
}

TEST(Surface3DImage, PaperLookHasDarkFiguresOnWhite) {
    const auto count = [](const QImage &image, const std::function<bool(QRgb)> &test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += test(image.pixel(x, y));
        return n;
    };
    const SurfaceGrid grid = Ramp(40.0, 46.0);
    const QImage screen = RenderSurfaceImage(grid, Scale(43.0, 0.5), kImageSize);
    const QImage paper = RenderSurfaceImage(grid, Scale(43.0, 0.5), kImageSize, SurfaceLook::Paper);
    ASSERT_EQ(paper.size(), kImageSize);
    EXPECT_EQ(screen.pixel(2, 2) & 0xFFFFFFu, 0u) << "black around the chart on screen";
    EXPECT_EQ(paper.pixel(2, 2) & 0xFFFFFFu, 0xFFFFFFu) << "white around the chart on paper";
    // The axis figures in black: dark pixels that none of the band colours has.
    EXPECT_GT(count(paper, [](QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }), 50);
}

// ---- the pick ----

class Surface3DShown : public ::testing::Test {
protected:
    void SetUp() override {
        view_.resize(640, 480);
        view_.show();
        window_ = view_.graph();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    }

    Surface3DView view_;
    QWindow *window_ = nullptr;
};

TEST_F(Surface3DShown, AClickOnAPlateauPicksOneOfItsPointsWithItsPower) {
    // Four plateaus, one per quarter, each in its own level of the scale below; the far
    // (upper) half higher, so that none hides another from the camera.
    const ColourScale scale = Scale(43.0, 0.5);
    const struct {
        int firstRow, firstColumn;
        double power;
        int level;
    } plateaus[] = {{0, 0, 43.7, 9}, {0, 25, 44.7, 11}, {25, 0, 41.2, 4}, {25, 25, 42.2, 6}};
    const SurfaceGrid grid = Grid([&](int row, int column) {
        for (const auto &p : plateaus)
            if (row >= p.firstRow && row < p.firstRow + 25 && column >= p.firstColumn && column < p.firstColumn + 25)
                return p.power;
        return 0.0;
    });
    LightsOff(view_);
    view_.SetData(grid, scale);
    // The picture at the window's size has the window's framing: find each plateau on it.
    const QImage image = view_.RenderImage(window_->size());
    ASSERT_EQ(image.size(), window_->size());

    QSignalSpy picks(&view_, &Surface3DView::pointPicked);
    QSignalSpy resolved(view_.graph(), &QAbstract3DGraph::selectedElementChanged);
    for (const auto &p : plateaus) {
        SCOPED_TRACE(p.power);
        ASSERT_EQ(NormalisedIndex(scale, p.power), p.level);
        // A pixel of the plateau's colour deep inside its patch: the nearest grid point
        // under it then belongs to the plateau, not to the cliff beside it.
        QPoint target(-1, -1);
        long best = -1;
        long sumX = 0, sumY = 0, n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (LevelOfPixel(image.pixel(x, y)) == p.level) sumX += x, sumY += y, ++n;
        ASSERT_GT(n, 400);
        const QPoint centroid(static_cast<int>(sumX / n), static_cast<int>(sumY / n));
        for (int y = 8; y < image.height() - 8; ++y)
            for (int x = 8; x < image.width() - 8; ++x) {
                bool inside = true;
                for (int dy = -8; dy <= 8 && inside; dy += 2)
                    for (int dx = -8; dx <= 8 && inside; dx += 2)
                        inside = LevelOfPixel(image.pixel(x + dx, y + dy)) == p.level;
                const long d = (x - centroid.x()) * (x - centroid.x()) + (y - centroid.y()) * (y - centroid.y());
                if (inside && (best < 0 || d < best)) best = d, target = QPoint(x, y);
            }
        ASSERT_GE(best, 0) << "no patch of level " << p.level;

        // Twice: picking the point already selected reports it again.
        for (int click = 0; click < 2; ++click) {
            picks.clear();
            // The graph takes a click while it renders the next frame; on a loaded machine a
            // click can fall between frames and be dropped, so it is repeated a few times.
            bool picked = false;
            for (int attempt = 0; attempt < 4 && !picked; ++attempt) {
                QTest::mouseClick(window_, Qt::LeftButton, {}, target);
                picked = picks.wait(4000);
            }
            ASSERT_TRUE(picked);
            // A repeated click may report the same point once more; every report is that point.
            for (const QList<QVariant> &pick : picks) {
                EXPECT_EQ(pick.at(0), picks.last().at(0));
                EXPECT_EQ(pick.at(1), picks.last().at(1));
            }
            const int row = picks.last().at(0).toInt();
            const int column = picks.last().at(1).toInt();
            const double power = picks.last().at(2).toDouble();
            EXPECT_GE(row, p.firstRow);
            EXPECT_LT(row, p.firstRow + 25);
            EXPECT_GE(column, p.firstColumn);
            EXPECT_LT(column, p.firstColumn + 25);
            EXPECT_EQ(power, p.power);
        }
    }

    // A click beside the surface is resolved by the chart but picks nothing.
    picks.clear();
    resolved.clear();
    QTest::mouseClick(window_, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(resolved.wait(10000));
    EXPECT_EQ(resolved.at(0).at(0).value<QAbstract3DGraph::ElementType>(), QAbstract3DGraph::ElementNone);
    EXPECT_EQ(picks.count(), 0);
}

// ---- no camera moves ----

TEST_F(Surface3DShown, DragsAndTheWheelLeaveTheCameraWhereItWas) {
    view_.SetData(Ramp(41.0, 45.0), Scale(43.0, 0.5));

    // The same gestures on a chart with Qt's own input handler do turn and zoom it, so they
    // do reach the chart.
    Q3DSurface stock;
    auto *series = new QSurface3DSeries;
    auto *copy = new QSurfaceDataArray;
    for (const QSurfaceDataRow *row : *view_.series()->dataProxy()->array()) copy->append(new QSurfaceDataRow(*row));
    series->dataProxy()->resetArray(copy);
    stock.addSeries(series);
    ASSERT_NE(qobject_cast<Q3DInputHandler *>(stock.activeInputHandler()), nullptr);
    stock.resize(640, 480);
    stock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stock));
    const CameraState stockBefore = CameraOf(&stock);
    DragAndWheel(&stock);
    EXPECT_NE(CameraOf(&stock).xRotation, stockBefore.xRotation);
    // Qt's handler zooms towards the point under the pointer once a frame has located it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return CameraOf(&stock).zoom != stockBefore.zoom; }, 10000));

    const CameraState before = CameraOf(view_.graph());
    DragAndWheel(window_);
    ASSERT_TRUE(WaitForAFrame(view_.graph()));
    EXPECT_TRUE(CameraOf(view_.graph()) == before);
}

}  // namespace
}  // namespace orvia::maps

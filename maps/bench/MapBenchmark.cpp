// Speed of the thumbnail entry points and of their parts, and of the map window, on a full exam
// (17 valid rings on every meridian). Run: build/maps/bench/orvia_map_benchmark (inside Xvfb
// or offscreen; --shared-window-images for the window images in X shared memory).
#include "Inicial.h"
#include "Interpolation.h"
#include "Keratometry.h"
#include "MapComputation.h"
#include "MemoryPolicy.h"
#include "MemoryStream.h"
#include "Rasters.h"
#include "SurfaceGrid.h"
#include "Thumbnail.h"
#include "orvia_abi.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace orvia::maps {
namespace {

// A toric cornea seen by the instrument: rings about 11 px apart, power rising outwards.
MapExam FullExam() {
    MapExam exam;
    exam.mmPerPixel = 0.024;
    exam.centreX = 320;
    exam.centreY = 240;
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[static_cast<std::size_t>(k)] = 16;
        const double c = std::cos((k + 1 - 30) * M_PI / 180.0);
        for (int j = 0; j < kRings; ++j) {
            exam.m[static_cast<std::size_t>(k)][j] = 4.0 + 10.9 * j + 0.02 * j * j;
            exam.d[static_cast<std::size_t>(k)][j] = 42.0 + 2.5 * c * c + 0.08 * j;
        }
    }
    return exam;
}

// The thumbnail entry point of the plug-in at `path`, loaded once.
void BM_Visualizar(benchmark::State &state, const char *path) {
    QLibrary library(QString::fromUtf8(path));
    library.setLoadHints(QLibrary::PreventUnloadHint);  // as the program keeps a released plug-in
    if (!library.load()) {
        state.SkipWithError("plug-in not loaded");
        return;
    }
    const auto visualizar = reinterpret_cast<OrviaVisualizarFn>(library.resolve("Visualizar"));
    const MapExam exam = FullExam();
    OrviaKeratometrySummary summary{};
    for (auto _ : state) {
        MemoryStream out;
        visualizar(nullptr, out.stream(), nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows,
                   exam.pupil.values, &summary, exam.mmPerPixel);
        benchmark::DoNotOptimize(out.Size());
    }
}

// What the program pays per thumbnail: the library is loaded, called and released each time,
// so nothing it keeps survives from one call to the next.
void BM_VisualizarLoadedPerCall(benchmark::State &state, const char *path) {
    const MapExam exam = FullExam();
    OrviaKeratometrySummary summary{};
    for (auto _ : state) {
        QLibrary library(QString::fromUtf8(path));
        library.load();
        const auto visualizar = reinterpret_cast<OrviaVisualizarFn>(library.resolve("Visualizar"));
        MemoryStream out;
        visualizar(nullptr, out.stream(), nullptr, 320, 240, exam.m.rows, exam.counts.values, exam.d.rows,
                   exam.pupil.values, &summary, exam.mmPerPixel);
        benchmark::DoNotOptimize(out.Size());
        library.unload();
    }
}

void BM_Interpolation(benchmark::State &state) {
    const MapExam exam = FullExam();
    auto grid = std::make_unique<PolarPowerGrid>();
    for (auto _ : state) {
        grid->Clear();
        InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, *grid);
        benchmark::DoNotOptimize(grid->power(1, 10));
    }
}

struct Computed {
    MapExam exam = FullExam();
    MapResults results;
    Computed() {
        ComputeNormalisedScale(exam.d, exam.counts, results.scale);
        InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, results.grid);
    }
};

void BM_Raster(benchmark::State &state) {
    static Computed c;
    QImage image(640, 480, QImage::Format_RGB32);
    const PixelPolarMap &geometry = PolarMapFor(640, 480, 1.0, 320, 240);
    for (auto _ : state) {
        DrawPowerRaster(image, geometry, c.exam, c.results.grid, {Colouring::Normalised, &c.results.scale, 0}, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_PixelPolarMap(benchmark::State &state) {
    for (auto _ : state) {
        PixelPolarMap map(640, 480, 1.0, 320, 240);
        benchmark::DoNotOptimize(map.angleRow(0));
    }
}

void BM_Keratometry(benchmark::State &state) {
    static Computed c;
    for (auto _ : state) {
        for (double zone : kZoneRadiiMm) benchmark::DoNotOptimize(SimulatedKeratometry(c.results.grid, zone, 0.024));
    }
}

void BM_SurfaceGrid(benchmark::State &state) {
    static Computed c;
    for (auto _ : state) {
        BuildSurfaceGrid(c.exam, c.results.grid, kSurfaceSize, kSurfaceSize, c.results.surface);
        benchmark::DoNotOptimize(c.results.surface[0][0]);
    }
}

void BM_Thumbnail(benchmark::State &state) {
    static Computed c;
    for (auto _ : state) benchmark::DoNotOptimize(DrawThumbnail(c.exam, c.results, kAxialThumbnail));
}

// Waits until the X server has handled every request sent so far (the painted image among
// them), so that a timing ends when the picture is on the display, not when it left.
void DisplayRoundTrip() {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;  // offscreen
    xcb_connection_t *connection = x11->connection();
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// From the entry point's work to the window's first paint: the map computed, every view
// built, the window laid out, shown and painted once (the axial and the elevation map).
void BM_MapWindowOpen(benchmark::State &state, const MapModuleKind *kind) {
    const QString directory = QDir::tempPath();
    for (auto _ : state) {
        MapWindowInput input;
        input.exam = FullExam();
        input.header = {"Paciente", "1", "", "Olho Direito", "12/12/2026", "10:00", ""};
        input.programDirectory = directory;
        input.z0 = -120.0;
        TfrmMapa window(*kind, std::move(input));
        window.Prepare();
        window.show();
        window.repaint();
        QCoreApplication::processEvents();
        DisplayRoundTrip();
        benchmark::DoNotOptimize(window.isVisible());
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}

// A whole repaint of an open window, as after a change of the page or of the options: the
// paint and its transfer to the display.
void BM_MapWindowRepaint(benchmark::State &state) {
    MapWindowInput input;
    input.exam = FullExam();
    input.header = {"Paciente", "1", "", "Olho Direito", "12/12/2026", "10:00", ""};
    input.programDirectory = QDir::tempPath();
    input.z0 = -120.0;
    TfrmMapa window(kAxialModule, std::move(input));
    window.Prepare();
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.repaint();
        QCoreApplication::processEvents();
        DisplayRoundTrip();
    }
}

// The window's redraws after the operator's changes.
void BM_ScaleChange(benchmark::State &state) {
    MapViews views(kAxialModule, FullExam(), std::nullopt, QDir::tempPath().toStdString());
    views.Compute();
    PersonalisedValues typed = views.ScaleValues();
    for (auto _ : state) {
        typed.step = typed.step == 0.5 ? 0.25 : 0.5;
        benchmark::DoNotOptimize(views.ApplyScale(typed, true));
    }
}

void BM_ThresholdUpdate(benchmark::State &state) {
    MapViews views(kAxialModule, FullExam(), std::nullopt, QDir::tempPath().toStdString());
    views.Compute();
    int position = views.thresholdMinimum();
    for (auto _ : state) {
        position = position == views.thresholdMinimum() ? views.thresholdMaximum() : views.thresholdMinimum();
        views.UpdateThreshold(position);
        benchmark::DoNotOptimize(views.view(MapTab::Threshold).constBits());
    }
}

BENCHMARK_CAPTURE(BM_MapWindowOpen, Axial, &kAxialModule)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapWindowOpen, Elevacao, &kElevationModule)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapWindowOpen, Tangencial, &kTangentialModule)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapWindowOpen, Refrativo, &kRefractiveModule)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapWindowOpen, Instantaneo, &kInstantaneousModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapWindowRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThresholdUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Visualizar, Axial, AXIAL_LIBRARY)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Visualizar, Refrativo, REFRATIVO_LIBRARY)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Visualizar, Elevacao, ELEVACAO_LIBRARY)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VisualizarLoadedPerCall, Axial, AXIAL_LIBRARY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpolation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelPolarMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keratometry)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvia::maps

int main(int argc, char **argv) {
    orvia::ui::KeepLargeAllocations();  // as the program does at start-up
    // --shared-window-images: the X shared-memory window images, as before the program
    // turned them off, to compare in one run.
    bool shared = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--shared-window-images") {
            shared = true;
            for (int j = i; j < argc - 1; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    if (!shared) orvia::ui::KeepWindowImagesOnTheHeap();
    // ORVIA_BASELINE_AXIAL naming another build of the axial plug-in (an earlier commit's,
    // copied aside): its thumbnails timed in the same run, for a fair ratio on a shared machine.
    if (const char *baseline = std::getenv("ORVIA_BASELINE_AXIAL"); baseline && *baseline) {
        benchmark::RegisterBenchmark("BM_Visualizar/baseline_Axial", orvia::maps::BM_Visualizar, baseline)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_VisualizarLoadedPerCall/baseline_Axial", orvia::maps::BM_VisualizarLoadedPerCall,
                                     baseline)
            ->Unit(benchmark::kMillisecond);
    }
    QApplication app(argc, argv);      // the host program always has one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

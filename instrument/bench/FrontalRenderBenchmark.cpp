// Speed of the virtual cameras' frames: the live frontal frame, as the camera renders one after
// another, against the exam-quality frame (the baseline: the same eye and head offset), on one
// thread and on the default threads; and the lateral frame.
// Run: build/instrument/orvia_render_benchmark
#include "VirtualInstrument.h"

#include <benchmark/benchmark.h>

namespace orvia::instrument {
namespace {

// A central cone with the lids of an ordinary capture, seen 1.5 mm right, 1 mm up and 0.4 mm
// out of focus: the start of a capture.
struct Scene {
    std::shared_ptr<const ModelCornea> cornea = ParseCornea("keratoconus:7.60,-0.25,0.25,0.35,0.040,2.2");
    CameraSettings camera = [] {
        CameraSettings settings;
        settings.upperLid = 3.8;
        settings.lowerLid = 4.3;
        return settings;
    }();
};

HeadOffset OffsetOf(int64_t focusTenths) { return {1.5, -1.0, 0.1 * static_cast<double>(focusTenths)}; }

void BM_FrontalExam(benchmark::State &state) {
    const Scene scene;
    FrontalQuality quality;
    quality.threads = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(RenderFrontal(*scene.cornea, OffsetOf(4), scene.camera, quality));
}
BENCHMARK(BM_FrontalExam)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A head on the move: every frame is rendered whole.
void BM_FrontalLive(benchmark::State &state) {
    const Scene scene;
    FrontalQuality quality = FrontalQuality::Live();
    quality.threads = static_cast<int>(state.range(0));
    FrontalRenderer renderer;
    Bitmap frame;
    HeadOffset offset = OffsetOf(state.range(1));
    renderer.Render(*scene.cornea, offset, scene.camera, quality, frame);  // builds the tables once
    CameraSettings camera = scene.camera;
    for (auto _ : state) {
        ++camera.noiseSeed;
        offset.x -= 0.001;
        renderer.Render(*scene.cornea, offset, camera, quality, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(BM_FrontalLive)->ArgNames({"threads", "focus_tenths_mm"})->Args({1, 4})->Args({0, 4})->Args({1, 50})->Args({0, 50})->Unit(benchmark::kMillisecond);

// A head at rest: the frame of the last scene with new noise.
void BM_FrontalLiveAtRest(benchmark::State &state) {
    const Scene scene;
    FrontalRenderer renderer;
    Bitmap frame;
    CameraSettings camera = scene.camera;
    for (auto _ : state) {
        ++camera.noiseSeed;
        renderer.Render(scene.cornea, OffsetOf(4), camera, FrontalQuality::Live(), frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(BM_FrontalLiveAtRest)->Unit(benchmark::kMillisecond);

void BM_Lateral(benchmark::State &state) {
    const Scene scene;
    CameraSettings camera = scene.camera;
    for (auto _ : state) {
        ++camera.noiseSeed;
        benchmark::DoNotOptimize(RenderLateral(*scene.cornea, OffsetOf(4), camera, state.range(0) != 0));
    }
}
BENCHMARK(BM_Lateral)->ArgName("live")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvia::instrument

BENCHMARK_MAIN();

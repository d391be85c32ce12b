// Time ProcessaImagem takes per frame, through the built library as the program calls it.
// Target: at most 10 ms median, so that the capture window can show the rings live.
#include "ExamTypes.h"
#include "MemoryStream.h"
#include "VirtualInstrument.h"
#include "orvia_abi.h"

#include <QLibrary>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace orvia;

void ProcessaImagemPerFrame(benchmark::State &state, const char *cornea) {
    QLibrary library(PROCESSAMENTO_LIBRARY);
    const auto process = reinterpret_cast<OrviaProcessaImagemFn>(library.resolve("ProcessaImagem"));
    if (!process) {
        state.SkipWithError("Processamento not loaded");
        return;
    }
    MemoryStream frame;
    frame.SetBytes(EncodeBmp(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, instrument::CameraSettings{})));
    auto m = std::make_unique<MeridianGrid>(), d = std::make_unique<MeridianGrid>();
    MeridianCounts counts;
    PupilBox pupil;
    double cx = 0, cy = 0;
    for (auto _ : state) {
        const int32_t code = process(nullptr, frame.stream(), &cx, &cy, m->rows, counts.values, d->rows, pupil.values, 0.024);
        if (code != 1) state.SkipWithError("frame refused");
        benchmark::DoNotOptimize(d->rows[0][0]);
    }
}

BENCHMARK_CAPTURE(ProcessaImagemPerFrame, sphere, "sphere:7.8")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ProcessaImagemPerFrame, keratoconus, "keratoconus:7.6,-0.2,0.4,0.8,0.05,2")
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

// Time ProcessaImagem takes per frame, through the built library as the program calls it.
// Target: at most 3.5 ms median per 640 x 480 frame, so that the capture window can show the
// rings live with time to spare.
// With ORVIA_BASELINE_PROCESSAMENTO naming another build of the library (an earlier commit's,
// copied aside), the same frames are timed through it too, in the same run, for a fair ratio on
// a shared machine.
#include "ExamTypes.h"
#include "MemoryStream.h"
#include "VirtualInstrument.h"
#include "orvia_abi.h"

#include <QLibrary>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvia;

void ProcessaImagemPerFrame(benchmark::State &state, const std::string &libraryPath, const char *cornea) {
    QLibrary library(QString::fromStdString(libraryPath));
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

constexpr struct {
    const char *name;
    const char *cornea;
} kFrames[] = {{"sphere", "sphere:7.8"}, {"keratoconus", "keratoconus:7.6,-0.2,0.4,0.8,0.05,2"}};

void Register(const std::string &prefix, const std::string &libraryPath) {
    for (const auto &frame : kFrames)
        benchmark::RegisterBenchmark(("ProcessaImagemPerFrame/" + prefix + frame.name).c_str(),
                                     [libraryPath, cornea = frame.cornea](benchmark::State &state) {
                                         ProcessaImagemPerFrame(state, libraryPath, cornea);
                                     })
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char **argv) {
    Register("", PROCESSAMENTO_LIBRARY);
    if (const char *baseline = std::getenv("ORVIA_BASELINE_PROCESSAMENTO"); baseline && *baseline)
        Register("baseline_", baseline);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Opening a comparison window as the program does, to its first paint: the library loaded,
// ProcessaMapas called on full exams (the arrays copied, the maps computed, the window built,
// maximised over the screen and painted once), the window closed, the library released.
// Run: build/compare/bench/orvia_compare_benchmark inside Xvfb (a 1280 x 1024 screen).
#include "ExamTypes.h"
#include "MemoryPolicy.h"
#include "MemoryStream.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLibrary>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace orvia::compare {
namespace {

// A toric cornea seen by the instrument: 16 rings about 11 px apart on every meridian, its
// central power and cylinder given, power rising outwards.
struct Exam {
    MeridianGrid m{};
    MeridianGrid d{};
    MeridianCounts counts{};
};
Exam FullExam(double power, double cylinder, int axis) {
    Exam exam;
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[k] = 16;
        const double c = std::cos((k + 1 - axis) * M_PI / 180.0);
        for (int j = 0; j < kRings; ++j) {
            exam.m[k][j] = j == 0 ? 0.0 : 4.0 + 10.9 * j + 0.02 * j * j;
            exam.d[k][j] = power + cylinder * c * c + 0.08 * j;
        }
    }
    return exam;
}

// Closes the first modal window the moment it has been painted, and gives the time from
// `start` to that paint.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer &start) : start_(start) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    double seconds() const { return seconds_; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            auto *dialog = qobject_cast<QDialog *>(object);
            if (dialog && dialog->isWindow()) {
                // The window and its children are painted in this same pass; close after it.
                seen_ = true;
                QTimer::singleShot(0, dialog, [this, dialog] {
                    seconds_ = static_cast<double>(start_.nsecsElapsed()) * 1e-9;
                    dialog->reject();
                });
            }
        }
        return false;
    }

private:
    const QElapsedTimer &start_;
    bool seen_ = false;
    double seconds_ = 0.0;
};

// ProcessaMapas of `library` on `exams` with the ChoiceList `choice`, timed to the first paint.
void OpenToFirstPaint(benchmark::State &state, const char *library, const std::vector<Exam> &exams,
                      const std::vector<std::string> &choiceLines) {
    TMatrizesAngAnel m, d;
    TMatrizesAng counts;
    TMatPup pupils;
    std::vector<MemoryStream> headers(exams.size());
    std::vector<OrviaStream *> headerStreams;
    for (std::size_t i = 0; i < exams.size(); ++i) {
        m.push_back(exams[i].m);
        d.push_back(exams[i].d);
        counts.push_back(exams[i].counts);
        pupils.push_back(PupilBox{{250, 170, 390, 310}});
        WriteLines(headers[i].stream(), {"Paciente", "1", "12.345", "Olho Direito", "12/12/2026", "10:00:00", "Dr."});
        headerStreams.push_back(headers[i].stream());
    }
    const OrviaDeviceParams params{2, 0.024, -120};
    for (auto _ : state) {
        MemoryStream choice;
        WriteLines(choice.stream(), choiceLines);
        QElapsedTimer start;
        start.start();
        FirstPaint painted(start);
        QLibrary plugin(QString::fromUtf8(library));
        const auto processa = reinterpret_cast<OrviaProcessaMapasFn>(plugin.resolve("ProcessaMapas"));
        if (!processa) {
            state.SkipWithError("ProcessaMapas not found");
            return;
        }
        processa(nullptr, headerStreams.data(), AsInterfaceArray(m), AsInterfaceArray(counts), AsInterfaceArray(d),
                 AsInterfaceArray(pupils), static_cast<int32_t>(exams.size()), choice.stream(), &params);
        plugin.unload();
        if (painted.seconds() <= 0) {
            state.SkipWithError("the window was not painted");
            return;
        }
        state.SetIterationTime(painted.seconds());
    }
}

void BM_DiferencialOpen(benchmark::State &state) {
    OpenToFirstPaint(state, DIFERENCIAL_LIBRARY, {FullExam(44.0, 2.0, 90), FullExam(40.0, 0.75, 80)},
                     {"Axial", "Olho Direito - 01/02/2026 10:00:00", "Olho Direito - 01/05/2026 10:00:00"});
}
BENCHMARK(BM_DiferencialOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DiferencialOpenTangential(benchmark::State &state) {
    OpenToFirstPaint(state, DIFERENCIAL_LIBRARY, {FullExam(44.0, 2.0, 90), FullExam(40.0, 0.75, 80)},
                     {"Tangencial", "Olho Direito - 01/02/2026 10:00:00", "Olho Direito - 01/05/2026 10:00:00"});
}
BENCHMARK(BM_DiferencialOpenTangential)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DuploOpen(benchmark::State &state) {
    OpenToFirstPaint(state, DUPLO_LIBRARY, {FullExam(44.0, 2.0, 90), FullExam(43.0, 1.25, 80)},
                     {"Axial", state.range(0) ? "Abs" : "Rel"});
}
BENCHMARK(BM_DuploOpen)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MosaicoOpen(benchmark::State &state) {
    std::vector<Exam> exams = {FullExam(44.0, 2.0, 90), FullExam(40.0, 0.75, 80), FullExam(40.5, 0.5, 85)};
    std::vector<std::string> choice = {"Axial", "Olho Direito - 01/02/2026 10:00:00", "Olho Direito - 01/03/2026 10:00:00",
                                       "Olho Direito - 01/06/2026 10:00:00"};
    if (state.range(0) == 4) {
        exams.push_back(FullExam(40.75, 0.5, 88));
        choice.push_back("Olho Direito - 01/12/2026 10:00:00");
        choice.push_back(choice.back());
    }
    OpenToFirstPaint(state, MOSAICO_LIBRARY, exams, choice);
}
BENCHMARK(BM_MosaicoOpen)->Arg(4)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvia::compare

int main(int argc, char **argv) {
    orvia::ui::KeepLargeAllocations();  // as the program does at start-up
    orvia::ui::KeepWindowImagesOnTheHeap();
    QApplication app(argc, argv);      // the host program always has one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

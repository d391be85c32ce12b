// How long the capture window takes from a motor key to the command on the serial line: a
// keypad key pressed and released (plain sends), and a click on the frontal image (a counted
// send that waits for the controller's echo), against the virtual instrument's controller.
// The baseline of the same run is the raw write of one byte through the same link.
#include "Capturar.h"
#include "Dialogs.h"
#include "SerialLink.h"
#include "VirtualSession.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

using namespace orvia::capture;

struct Window {
    VirtualInstrumentSession session{orvia::instrument::CameraSettings{}, 2};
    std::unique_ptr<TfrmCapturar> form;
    Window() {
        CaptureDevices devices;
        devices.frontal = session.frontal();
        devices.lateral = session.lateral();
        devices.port = session.portName();
        form = std::make_unique<TfrmCapturar>(nullptr, std::move(devices), 2);
        form->show();
        QApplication::processEvents();
    }
    // Waits until the controller has received `count` bytes in all.
    void WaitFor(qsizetype count) {
        while (session.received().size() < count) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    void Key(QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::KeypadModifier);
        QApplication::sendEvent(form.get(), &event);
    }
};

void BM_KeypadPressToCommand(benchmark::State &state) {
    Window window;
    qsizetype expected = window.session.received().size();
    for (auto _ : state) {
        window.Key(QEvent::KeyPress, Qt::Key_9);  // CR J
        expected += 2;
        window.WaitFor(expected);
        state.PauseTiming();
        window.Key(QEvent::KeyRelease, Qt::Key_9);  // CR CR
        expected += 2;
        window.WaitFor(expected);
        state.ResumeTiming();
    }
}

void BM_FrontalClickToCommand(benchmark::State &state) {
    Window window;
    qsizetype expected = window.session.received().size();
    for (auto _ : state) {
        window.form->FrontalClick(QPoint(330, 250));  // CR, echo, S00160016
        expected += 10;
        window.WaitFor(expected);
    }
}

void BM_RawByteBaseline(benchmark::State &state) {
    VirtualInstrumentSession session{orvia::instrument::CameraSettings{}, 2};
    SerialLink link(session.portName());
    link.Open();
    for (auto _ : state) {
        // A stop alone: no letter command was sent, so it goes out as one byte.
        const qsizetype expected = session.received().size() + 1;
        link.PlainSend("\r");
        while (session.received().size() < expected) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

BENCHMARK(BM_RawByteBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeypadPressToCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontalClickToCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    // A message the window would show goes to stderr instead.
    orvia::ui::Dialogs::SetResponder([](const orvia::ui::DialogRequest &request) {
        fprintf(stderr, "mensagem: %s\n", qPrintable(request.text));
        return orvia::ui::DialogAnswer::Ok;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The capture window over the virtual instrument's session: its buttons, keys, timers and the
// bytes the motor controller receives.
#include "Capturar.h"
#include "CaptureImages.h"
#include "Dialogs.h"
#include "LiveRings.h"
#include "NumLockState.h"
#include "VirtualSession.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orvia::capture {
namespace {

// Each test gets its own session and window, with dialogs answered Ok and recorded instead of
// shown. TearDown destroys the window before the session whose cameras and port it uses, then
// clears the responder.
struct CapturarTest : ::testing::Test {
    std::vector<ui::DialogRequest> dialogs;
    std::unique_ptr<VirtualInstrumentSession> session;
    std::unique_ptr<TfrmCapturar> form;

    void SetUp() override {
        ui::Dialogs::SetResponder([this](const ui::DialogRequest &request) {
            dialogs.push_back(request);
            return ui::DialogAnswer::Ok;
        });
    }
    void TearDown() override {
        form.reset();
        session.reset();
        ui::Dialogs::SetResponder({});
    }
    // Waits up to 5 s for the first frontal frame, so every test starts with a live image. With
    // measureFrames, the window also gets a ring finder, which the quality hint needs to report
    // rings.
    TfrmCapturar &Open(int eye, std::function<NumLockState()> numLockState = {}, bool measureFrames = false) {
        session = std::make_unique<VirtualInstrumentSession>(instrument::CameraSettings{}, eye);
        CaptureDevices devices;
        devices.frontal = session->frontal();
        devices.lateral = session->lateral();
        devices.port = session->portName();
        devices.numLockState = std::move(numLockState);
        if (measureFrames) devices.findRings = [](const QImage &frame) { return FindLiveRings(frame, 0.024, -120.0); };
        form = std::make_unique<TfrmCapturar>(nullptr, std::move(devices), eye);
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session->frontal()->currentImage().isNull(); }, 5000));
        return *form;
    }
    // What the controller has received so far, once `expected` bytes have arrived.
    QByteArray Received(qsizetype expected) {
        // A shorter answer shows in the comparison that follows.
        (void)QTest::qWaitFor([&] { return session->received().size() >= expected; }, 2000);
        return session->received();
    }
    // sendEvent hands the key to the window directly, whatever has focus, so it works on the
    // offscreen platform.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(form.get(), &event);
    }
    void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(form.get(), &event);
    }
};

// Opening live sends "A" alone. A P pressed before the eye label shows must add nothing, so the
// log is still just "A" afterwards.
TEST_F(CapturarTest, OpensLiveSendsAAndShowsTheEyeAfterThreeSeconds) {
    TfrmCapturar &window = Open(2);
    EXPECT_EQ(window.windowTitle(), "Digitalizando Imagem...");
    EXPECT_TRUE(window.portOpen());
    EXPECT_EQ(Received(1), QByteArray("A"));
    EXPECT_TRUE(window.btnCapturar()->isEnabled());
    EXPECT_TRUE(window.btnDescongelar()->isEnabled());
    EXPECT_FALSE(window.btnOK()->isEnabled());
    EXPECT_TRUE(window.lblOlho()->text().isEmpty());
    // Auto-positioning waits for the eye label.
    Press(Qt::Key_P);
    Release(Qt::Key_P);
    EXPECT_EQ(Received(1), QByteArray("A"));

    // The eye label shows about three seconds after opening, hence the 4 s wait. The lateral
    // camera is then on input 2, the right eye's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.lblOlho()->text().isEmpty(); }, 4000));
    EXPECT_EQ(window.lblOlho()->text(), "Olho Direito");
    EXPECT_EQ(session->lateral()->videoSource(), 2);
    EXPECT_TRUE(session->lateral()->isLive());
}

TEST_F(CapturarTest, BesideOkAHintSaysWhetherTheEyeIsCentredInFocusAndShowsItsRings) {
    TfrmCapturar &window = Open(2, {}, true);
    QLabel *hint = window.lblQualidade();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->parentWidget(), window.btnOK()->parentWidget());
    const auto showsWithin = [&](const QString &text) { return QTest::qWaitFor([&] { return hint->text() == text; }, 5000); };
    // Places the head relative to the right eye: x is the eye's x minus dx, y is -dy and z is
    // -focus, so place(0, 0, 0) is centred and focused.
    const auto place = [&](double dx, double dy, double focus) {
        instrument::HeadPosition p = session->head().Position();
        p.x = instrument::VirtualHead::kEyeX[2] - dx;
        p.y = -dy;
        p.z = -focus;
        session->head().SetPosition(p);
    };
    // The head where the capture starts, 1.5 mm and 1 mm off the eye; then right on it but
    // out of focus; then centred and focused.
    place(3.0, 0.0, 0.0);
    EXPECT_TRUE(showsWithin("✘ Centralizado   ✘ Em foco   ✘ Anéis detectados")) << hint->text().toStdString();
    EXPECT_EQ(hint->toolTip(), "Olho descentralizado");
    place(0.0, 0.0, 1.5);
    EXPECT_TRUE(showsWithin("✔ Centralizado   ✘ Em foco   ✘ Anéis detectados")) << hint->text().toStdString();
    EXPECT_EQ(hint->toolTip(), "Imagem fora de foco");
    place(0.0, 0.0, 0.0);
    EXPECT_TRUE(showsWithin("✔ Centralizado   ✔ Em foco   ✔ Anéis detectados")) << hint->text().toStdString();
    EXPECT_TRUE(hint->toolTip().isEmpty());
}

// Starting in front of the left eye, auto-positioning towards the right eye must report moving at
// once, send a move ending in N4250, and finally report where it stopped.
TEST_F(CapturarTest, AutoPositioningTellsItIsMovingAndWhereItStopped) {
    TfrmCapturar &window = Open(2, {}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.lblOlho()->text().isEmpty(); }, 4000));
    // The head before the other eye, as after examining it.
    instrument::HeadPosition p = session->head().Position();
    p.x = instrument::VirtualHead::kEyeX[1];
    session->head().SetPosition(p);
    EXPECT_TRUE(window.lblAutoPosicionamento()->text().isEmpty());
    window.AutoPosicionamento();
    EXPECT_EQ(window.lblAutoPosicionamento()->text(), "Movendo para o Olho Direito...");
    // Only the tail of the log is checked, once at least seven bytes have arrived.
    EXPECT_TRUE(Received(7).endsWith("N4250"));
    // The move runs through the emulator over real time, so up to 8 s is allowed for it to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.lblAutoPosicionamento()->text().startsWith("Parado"); }, 8000))
        << window.lblAutoPosicionamento()->text().toStdString();
    EXPECT_TRUE(window.lblAutoPosicionamento()->text().startsWith("Parado diante do Olho Direito: "))
        << window.lblAutoPosicionamento()->text().toStdString();
    // It stops 64 mm from where it started, before the right eye.
    EXPECT_NEAR(session->head().Position().x, instrument::VirtualHead::kEyeX[1] - 4250 * 0.024 / 1.6, 0.5);
}

// Numpad 9 sends CR and J. Its repeat adds nothing, and numpad 6 pressed while 9 is held sends
// nothing. The release of 6 still adds the stop, CR CR, giving "A\rJ\r\r".
TEST_F(CapturarTest, KeypadMovesAndStopsAndKeysHeldTogetherSendNothingMore) {
    Open(1);
    Press(Qt::Key_9, Qt::KeypadModifier);
    Press(Qt::Key_9, Qt::KeypadModifier);  // auto-repeat resends nothing
    Press(Qt::Key_6, Qt::KeypadModifier);  // another key while one is held
    Release(Qt::Key_6, Qt::KeypadModifier);
    EXPECT_EQ(Received(5), QByteArray("A\rJ\r\r"));
    // The chin rest stops with "E"; X, Z, P, F9 and F11 send no stop on release.
    Press(Qt::Key_7, Qt::KeypadModifier);
    Release(Qt::Key_7, Qt::KeypadModifier);
    for (int key : {Qt::Key_F9, Qt::Key_F11}) {
        Press(key);
        Release(key);
    }
    // Numpad 7 adds "\rC" on press and "\rE" on release. F9 and F11 must add nothing, so the log
    // ends at exactly nine bytes.
    EXPECT_EQ(Received(9), QByteArray("A\rJ\r\r\rC\rE"));
}

// Space toggles the mode. From live, it freezes and captures a 640 x 480 frontal bitmap and a 140
// x 120 lateral thumbnail, and enables OK; from frozen, it goes live and disables OK again.
TEST_F(CapturarTest, SpaceCapturesWhenLiveAndUnfreezesWhenFrozen) {
    TfrmCapturar &window = Open(1);
    Press(Qt::Key_Space);
    EXPECT_FALSE(session->frontal()->isLive());
    EXPECT_FALSE(window.btnCapturar()->isEnabled());
    EXPECT_TRUE(window.btnOK()->isEnabled());
    ASSERT_FALSE(window.frontalBitmap().isNull());
    EXPECT_EQ(window.frontalBitmap().size(), QSize(640, 480));
    EXPECT_EQ(window.lateralThumbnail().size(), QSize(140, 120));
    Press(Qt::Key_Space);
    EXPECT_TRUE(session->frontal()->isLive());
    EXPECT_TRUE(window.btnCapturar()->isEnabled());
    EXPECT_FALSE(window.btnOK()->isEnabled());
    // Freezing sends "B", live viewing "A", each after a stop.
    EXPECT_EQ(Received(5), QByteArray("A\rB\rA"));
}

TEST_F(CapturarTest, FrontalClickSendsTheCountedCommandAfterTheEcho) {
    TfrmCapturar &window = Open(1);
    // (420, 140) lies right of and above the centre. Its counted command arrives only after the
    // controller echoes the CR.
    window.FrontalClick(QPoint(420, 140));
    EXPECT_EQ(Received(11), QByteArray("A\rV01600160"));
    window.FrontalClick(QPoint(320, 240));  // the centre: nothing
    window.FrontalClick(QPoint(200, 240));
    // Exactly 17 bytes: the centre click adds none between the two commands, and (200, 240), left
    // on the centre row, adds "N0192".
    EXPECT_EQ(Received(17), QByteArray("A\rV01600160\rN0192"));
}

// O accepts even with no frozen frame, leaving the bitmap empty.
TEST_F(CapturarTest, OBeforeAnyCaptureAcceptsWithoutImages) {
    TfrmCapturar &window = Open(1);
    Press(Qt::Key_O);
    EXPECT_TRUE(window.accepted());
    EXPECT_TRUE(window.frontalBitmap().isNull());
}

// Capture sends "\rB" to freeze, and Cancel sends "\rB" again while rejecting.
TEST_F(CapturarTest, CancelAfterACaptureRejectsAndSendsB) {
    TfrmCapturar &window = Open(2);
    window.btnCapturar()->click();
    window.btnCancelar()->click();
    EXPECT_FALSE(window.accepted());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Received(5), QByteArray("A\rB\rB"));
}

// Brightness -250 must become an offset of -0.25 and contrast 150 a gain of 1.5, on both cameras
// alike.
TEST_F(CapturarTest, BarsSetGainAndOffsetOfBothCameras) {
    TfrmCapturar &window = Open(1);
    window.tbBrilho()->setValue(-250);
    window.tbContraste()->setValue(150);
    for (CameraSource *camera : {session->frontal(), session->lateral()}) {
        EXPECT_DOUBLE_EQ(camera->pixelOffset(), -0.25);
        EXPECT_DOUBLE_EQ(camera->pixelGain(), 1.5);
    }
}

// exec runs the dialog's own loop. A port that cannot be opened must end it Rejected after exactly
// one message, with no byte reaching the controller.
TEST_F(CapturarTest, APortThatCannotBeOpenedEndsTheCaptureWithoutImages) {
    session = std::make_unique<VirtualInstrumentSession>(instrument::CameraSettings{}, 2);
    CaptureDevices devices;
    devices.frontal = session->frontal();
    devices.lateral = session->lateral();
    devices.port = QStringLiteral("/dev/orvia-no-such-port");
    form = std::make_unique<TfrmCapturar>(nullptr, std::move(devices), 2);
    const int result = form->exec();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(form->accepted());
    EXPECT_TRUE(form->frontalBitmap().isNull());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].text.startsWith("Unable to open com port: ")) << dialogs[0].text.toStdString();
    EXPECT_TRUE(session->received().isEmpty());
}

// Num Lock as the window reads it when it is shown and after the operator releases the Num
// Lock key, and the Num Lock messages shown by then.
struct NumLockCase {
    const char *name;
    NumLockState atSetUp;
    NumLockState afterRelease;
    int messagesAtSetUp;
    int messagesAfterRelease;
};

// Each case opens a new window whose Num Lock reader returns state. Changing state before the Num
// Lock key's release stands for the key switching it.
TEST_F(CapturarTest, TellsOfNumLockOffWhenShownAndWhenTheNumLockKeyIsReleased) {
    using enum NumLockState;
    const NumLockCase cases[] = {
        {"off throughout", Off, Off, 1, 2},
        {"on, then switched off", On, Off, 0, 1},
        {"off, then switched on", Off, On, 1, 1},
        {"on throughout", On, On, 0, 0},
        {"not readable", Unknown, Unknown, 0, 0},
    };
    const auto numLockMessages = [&] {
        return std::count_if(dialogs.begin(), dialogs.end(), [](const ui::DialogRequest &request) {
            return request.text == kNumLockMessage && request.caption == "Informação" &&
                   request.icon == ui::DialogIcon::Information;
        });
    };
    for (const NumLockCase &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        NumLockState state = c.atSetUp;
        Open(1, [&state] { return state; });
        // Runs pending events, so a message raised once the window shows is counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(numLockMessages(), c.messagesAtSetUp);
        state = c.afterRelease;
        // Other keys say nothing, whatever the state.
        Press(Qt::Key_4, Qt::KeypadModifier);
        Release(Qt::Key_4, Qt::KeypadModifier);
        EXPECT_EQ(numLockMessages(), c.messagesAtSetUp);
        Press(Qt::Key_NumLock);
        Release(Qt::Key_NumLock);
        EXPECT_EQ(numLockMessages(), c.messagesAfterRelease);
        // All recorded dialogs must be Num Lock messages; no other dialog may appear.
        EXPECT_EQ(static_cast<std::size_t>(numLockMessages()), dialogs.size());
        // Window before session, as in TearDown, before the next case opens its own.
        form.reset();
        session.reset();
    }
}

// Away from X11 (here Qt's offscreen platform) the state cannot be read.
TEST(NumLockState, IsUnknownOffX11) { EXPECT_EQ(ReadNumLockState(), NumLockState::Unknown); }

// The weights 61, 174 and 21 sum to 256. For the colour pixel, (12200 + 17400 + 1050) / 256 =
// 30650 / 256 gives 119, and white stays 255. Halving 4 x 2 to 2 x 1 picks columns 0 and 2 of row
// 0.
TEST(CaptureImages, GreyscaleUsesTheWeightsAndNearestNeighbourKeepsPixels) {
    QImage colour(4, 2, QImage::Format_RGB32);
    colour.fill(qRgb(200, 100, 50));
    colour.setPixel(3, 1, qRgb(255, 255, 255));
    const QImage grey = ToGreyscale(colour);
    const int expected = (200 * 61 + 100 * 174 + 50 * 21) / 256;
    EXPECT_EQ(grey.pixel(0, 0), qRgb(expected, expected, expected));
    EXPECT_EQ(grey.pixel(3, 1), qRgb(255, 255, 255));  // the weights sum to 256
    const QImage small = ScaleNearest(grey, QSize(2, 1));
    EXPECT_EQ(small.pixel(0, 0), grey.pixel(0, 0));
    EXPECT_EQ(small.pixel(1, 0), grey.pixel(2, 0));
}

}  // namespace
}  // namespace orvia::capture

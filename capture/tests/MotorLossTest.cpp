// The motor controller pulled out while the capture window is open, and plugged in again: the
// virtual instrument's controller behind its pseudo-terminal, closed and reopened.
#include "Capturar.h"
#include "Dialogs.h"
#include "VirtualSession.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvia::capture {
namespace {

// Each test builds a virtual instrument and opens the capture window on its frontal and lateral
// cameras and its port. Every dialog the window asks for is recorded.
struct MotorLossTest : ::testing::Test {
    std::vector<ui::DialogRequest> dialogs;
    std::unique_ptr<VirtualInstrumentSession> session;
    std::unique_ptr<TfrmCapturar> form;

    void SetUp() override {
        // Every dialog is answered Ok at once and kept, so no modal box blocks the test and the
        // warnings can be counted afterwards.
        ui::Dialogs::SetResponder([this](const ui::DialogRequest &request) {
            dialogs.push_back(request);
            return ui::DialogAnswer::Ok;
        });
        session = std::make_unique<VirtualInstrumentSession>(instrument::CameraSettings{}, 1);
        CaptureDevices devices;
        devices.frontal = session->frontal();
        devices.lateral = session->lateral();
        devices.port = session->portName();
        form = std::make_unique<TfrmCapturar>(nullptr, std::move(devices), 1);
        form->show();
        // The window sends "A" once it has reached the controller, and waiting for it makes sure
        // the port was open before it is pulled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->received() == "A"; }, 5000));
    }
    void TearDown() override {
        // The form goes before the session whose devices it uses, and the responder is cleared so
        // the next test starts without one.
        form.reset();
        session.reset();
        ui::Dialogs::SetResponder({});
    }
    // Press and release go straight to the form, so neither focus nor window activation is needed.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(form.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(form.get(), &release);
    }
    // Every way the operator drives the motors: keypad, buttons, clicks, the automatic aids.
    void DriveTheMotors() {
        Key(Qt::Key_9, Qt::KeypadModifier);
        Key(Qt::Key_7, Qt::KeypadModifier);
        QPushButton *up = form->motorButton(QStringLiteral("Mover para Cima"));
        QTest::mousePress(up, Qt::LeftButton);
        QTest::mouseRelease(up, Qt::LeftButton);
        form->FrontalClick(QPoint(420, 140));
        form->LateralClick(QPoint(100, 60));
        Key(Qt::Key_X);
        Key(Qt::Key_Z);
        Key(Qt::Key_Space);  // capture: "B"
        Key(Qt::Key_Space);  // unfreeze: "A"
        QCoreApplication::processEvents();
    }
    // Only warnings carrying the motors-lost text count here, while the size checks on `dialogs`
    // catch any other dialog.
    long LostMessages() const {
        return std::count_if(dialogs.begin(), dialogs.end(), [](const ui::DialogRequest &request) {
            return request.text == kMotorsLostMessage && request.icon == ui::DialogIcon::Warning;
        });
    }
    // All three conditions must hold: the positioning group and the up button disabled, and the
    // reconnect button shown.
    bool MotorsDisabled() const {
        return !form->gbPosicionamento()->isEnabled() && form->btnReconectar()->isVisible() &&
               !form->motorButton(QStringLiteral("Mover para Cima"))->isEnabled();
    }
};

TEST_F(MotorLossTest, APulledControllerIsToldOnceItsControlsGoAndThePollBringsThemBack) {
    session->UnplugController();
    DriveTheMotors();
    // The second round of driving, after the loss is seen, must not raise another warning or
    // reopen anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->motorsLost(); }, 3000));
    DriveTheMotors();
    QTest::qWait(50);
    EXPECT_EQ(LostMessages(), 1);
    EXPECT_EQ(dialogs.size(), 1u) << dialogs.back().text.toStdString();
    EXPECT_TRUE(MotorsDisabled());
    EXPECT_EQ(form->lblMotores()->text(), kMotorsLostStatus);
    EXPECT_FALSE(form->portOpen());
    // The capture itself goes on without the motors.
    EXPECT_TRUE(form->btnCapturar()->isEnabled());
    // While the port is still absent, Reconectar reports failure and the motors stay lost.
    EXPECT_FALSE(form->Reconectar());  // nothing to reach yet

    // Plugged in again under the same name: the poll finds it, live viewing is told again.
    const qsizetype before = session->received().size();
    ASSERT_TRUE(session->PlugController());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->motorsLost(); }, 3000));
    EXPECT_TRUE(form->portOpen());
    EXPECT_TRUE(form->gbPosicionamento()->isEnabled());
    EXPECT_FALSE(form->btnReconectar()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->received().size() >= before + 2; }, 2000));
    EXPECT_EQ(session->received().mid(before), QByteArray("\rA"));
    Key(Qt::Key_9, Qt::KeypadModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->received().size() >= before + 6; }, 2000));
    EXPECT_EQ(session->received().mid(before), QByteArray("\rA\rJ\r\r"));
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(MotorLossTest, ReconectarBringsTheMotorsBackAtOnceAndASecondLossIsNotToldAgain) {
    // The loss happens twice, and the warning counted in the first round must still be the only
    // one after the second.
    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE(loss);
        session->UnplugController();
        ASSERT_FALSE(QFileInfo::exists(session->portName()));
        Key(Qt::Key_4, Qt::KeypadModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->motorsLost(); }, 3000));
        EXPECT_TRUE(MotorsDisabled());
        // A click while unplugged leaves the motors lost and sets the not-found status. After
        // plugging in, the same click restores them at once without waiting for the poll.
        form->btnReconectar()->click();  // still unplugged
        EXPECT_TRUE(form->motorsLost());
        EXPECT_EQ(form->lblMotores()->text(), kMotorsNotFoundStatus);
        ASSERT_TRUE(session->PlugController());
        form->btnReconectar()->click();
        EXPECT_FALSE(form->motorsLost());
        EXPECT_TRUE(form->gbPosicionamento()->isEnabled());
        EXPECT_EQ(LostMessages(), 1);
    }
    EXPECT_EQ(dialogs.size(), 1u);
}

}  // namespace
}  // namespace orvia::capture

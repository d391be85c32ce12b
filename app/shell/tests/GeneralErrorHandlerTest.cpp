/*
 * Checks that an exception thrown from a Qt event handler or a button's slot is shown as an error
 * dialog and that the program goes on, and that RunGuarded reports whether its callable finished.
 * Each test reads the caption, icon and text of the shown dialogs back from the ScriptedUi's
 * dialogs list.
 */
#include "Errors.h"
#include "ErrorHandler.h"
#include "ProcessFormats.h"
#include "ScriptedUi.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvia {
namespace {

// Throws from its event handler, as a window's handler does when a conversion fails.
class Throwing : public QObject {
public:
    // Counts the User events that reached the throwing branch; the first test expects 2, which
    // shows that delivery went on after the first throw.
    int handled = 0;
    bool event(QEvent *event) override {
        // Other event types go to the base class, so only the posted User events throw.
        if (event->type() != QEvent::User) return QObject::event(event);
        ++handled;
        throw ConversionError("'x' não é um número real válido");
    }
};

TEST(GeneralErrorHandler, ShowsTheErrorAndTheProgramGoesOn) {
    InstallProcessFormats();
    testing::ScriptedUi ui;
    Throwing object;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // One call delivers both posted events, and the second must still arrive although the first
    // one's handler threw.
    QCoreApplication::processEvents();
    EXPECT_EQ(object.handled, 2);  // the second event is still delivered
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[0].caption, "ORVIA");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    EXPECT_EQ(ui.dialogs[0].text, "'x' não é um número real válido");
}

TEST(GeneralErrorHandler, CatchesWhatAButtonHandlerThrows) {
    testing::ScriptedUi ui;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw FileError("Não foi possível gravar o arquivo x"); });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Não foi possível gravar o arquivo x");
    // The throw interrupted the click's handling, yet the button is not left pressed.
    EXPECT_FALSE(button.isDown());
}

TEST(GeneralErrorHandler, RunGuardedReportsAndSaysSo) {
    testing::ScriptedUi ui;
    // RunGuarded gives true when the callable returns and false when it throws. The exception's
    // what() text becomes the dialog text, as "falhou" shows, and only the failing call shows a
    // dialog.
    EXPECT_TRUE(ui::RunGuarded(nullptr, [] {}));
    EXPECT_FALSE(ui::RunGuarded(nullptr, [] { throw std::runtime_error("falhou"); }));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "falhou");
}

}  // namespace
}  // namespace orvia

// The message boxes as the operator sees them: which button Enter takes in a question.
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvia::ui {
namespace {

// Answers the next message box that opens by pressing Enter, after noting its default button.
struct EnterOnNextBox {
    // Stays empty when the box has no default button, so the comparison in the test then fails
    // instead of passing by accident.
    QString defaultText;
    EnterOnNextBox() {
        // A zero-delay timer fires only once the event loop runs, which is inside the modal loop
        // of the box that `ask` opens, so this object must be built before `ask` is called.
        QTimer::singleShot(0, [this] { Press(); });
    }
    void Press() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // No message box is active yet, so it retries every 10 ms; `this` is captured, so the
            // object must outlive the box, which the loop body guarantees.
            QTimer::singleShot(10, [this] { Press(); });
            return;
        }
        if (QPushButton *button = box->defaultButton()) defaultText = button->text();
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// Each case pairs a call with the label of its default button and what Enter must return, e.g.
// Confirm defaults to "&Não", so Enter gives false.
TEST(Dialogs, EnterTakesTheDefaultButtonOfAQuestion) {
    const struct {
        const char *name;
        std::function<bool()> ask;
        const char *defaultText;
        bool enterMeans;
    } cases[] = {
        {"question", [] { return Dialogs::Question(nullptr, QStringLiteral("Deseja salvar as alterações ?")); }, "&Sim", true},
        {"question answered No by default",
         [] { return Dialogs::Question(nullptr, QStringLiteral("Pergunta"), kInformationCaption, DialogAnswer::No); }, "&Não", false},
        {"deletion", [] { return Dialogs::Confirm(nullptr, QStringLiteral("Confirma a exclusão do exame 'OD' ?")); }, "&Não", false},
        {"deletion with the error icon",
         [] { return Dialogs::Confirm(nullptr, QStringLiteral("Deseja excluir o médico A ?"), DialogIcon::Error); }, "&Não", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EnterOnNextBox enter;
        // No responder is set here, so `ask` opens a real modal box and blocks until
        // EnterOnNextBox presses Enter.
        EXPECT_EQ(c.ask(), c.enterMeans);
        EXPECT_EQ(enter.defaultText, QString::fromUtf8(c.defaultText));
    }
}

TEST(Dialogs, AConfirmationAsksYesNoWithNoAsItsDefault) {
    std::vector<DialogRequest> requests;
    // The responder answers in place of the box; because it always says Yes, both calls return
    // true and the test checks the recorded requests instead.
    Dialogs::SetResponder([&](const DialogRequest &request) {
        requests.push_back(request);
        return DialogAnswer::Yes;
    });
    EXPECT_TRUE(Dialogs::Confirm(nullptr, QStringLiteral("Excluir?"), DialogIcon::Error));
    EXPECT_TRUE(Dialogs::Question(nullptr, QStringLiteral("Salvar?")));
    // The responder is global; clearing it gives later tests real boxes again.
    Dialogs::SetResponder({});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].caption, kInformationCaption);
    EXPECT_EQ(requests[0].icon, DialogIcon::Error);
    EXPECT_EQ(requests[0].buttons, DialogButtons::YesNo);
    EXPECT_EQ(requests[0].defaultAnswer, DialogAnswer::No);
    // Question defaults to Yes, while Confirm, at index 0, defaults to No.
    EXPECT_EQ(requests[1].defaultAnswer, DialogAnswer::Yes);
}

}  // namespace
}  // namespace orvia::ui

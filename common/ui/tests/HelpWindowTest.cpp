// Help pages open in the program's own window, with their links and back and forward; a
// scripted run still sees which page was asked for.
#include "Desktop.h"
#include "Dialogs.h"
#include "HelpWindow.h"
#include "TempDir.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace orvia::ui {
namespace {

// Writes two help pages under "ajuda" in a temporary program directory and records every message
// box and every address handed to the desktop opener.
struct HelpWindowTest : ::testing::Test {
    testing::TempDir dir;
    std::vector<QUrl> external;
    std::vector<DialogRequest> dialogs;
    QString programDir() const { return QString::fromStdString(dir.path().string()); }

    void SetUp() override {
        // Page A has two links, the first to page B's "fim" anchor and the second to an outside
        // address; its title holds non-ASCII characters so the window title check covers them.
        dir.Write("ajuda/AjudaA.html",
                  "<html><head><meta charset=\"utf-8\"><title>Ajuda - Navegação</title></head><body><h1>Página A</h1>"
                  "<p><a href=\"AjudaB.html#fim\">Para B</a> e <a href=\"https://exemplo.com.br/\">o fabricante</a></p>"
                  "</body></html>");
        dir.Write("ajuda/AjudaB.html", "<html><head><title>Ajuda B</title></head><body><h1>Página B</h1>"
                                       "<p id=\"fim\">Fim.</p></body></html>");
        // Boxes are answered with Ok and recorded, so a missing page shows up in `dialogs` instead
        // of blocking the run.
        Dialogs::SetResponder([this](const DialogRequest &request) {
            dialogs.push_back(request);
            return DialogAnswer::Ok;
        });
    }
    void TearDown() override {
        Desktop::SetOpener({});
        Dialogs::SetResponder({});
        // Deletes the help window left by a test, so the next test does not reuse it.
        if (TfrmAjuda *window = TfrmAjuda::Current()) delete window;
    }
    // Moves the keyboard to the `n`th link of the page (1 = first) and activates it.
    static void FollowLink(QTextBrowser *browser, int n) {
        browser->setFocus();
        // From the focused browser, n presses of Tab reach the nth link, and Return follows it.
        for (int i = 0; i < n; ++i) QTest::keyClick(browser, Qt::Key_Tab);
        QTest::keyClick(browser, Qt::Key_Return);
    }
    // fileName drops the directory and the fragment, so only the page's file name is compared.
    static QString Page(const TfrmAjuda *window) { return window->browser()->source().fileName(); }
};

TEST_F(HelpWindowTest, OpensThePageInTheProgramsWindowAndFollowsItsLinks) {
    QWidget owner;
    owner.show();
    ASSERT_TRUE(Desktop::OpenHelp(&owner, programDir(), "AjudaA"));
    TfrmAjuda *window = TfrmAjuda::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_EQ(Page(window), "AjudaA.html");
    EXPECT_EQ(window->windowTitle(), "Ajuda - Navegação");
    EXPECT_TRUE(window->browser()->toPlainText().contains("Página A"));
    // The first page has no history, so Back starts disabled.
    EXPECT_FALSE(window->btnVoltar()->isEnabled());

    FollowLink(window->browser(), 1);
    EXPECT_EQ(Page(window), "AjudaB.html");
    // The fragment of the link survives navigation to page B.
    EXPECT_EQ(window->browser()->source().fragment(), "fim");
    EXPECT_EQ(window->windowTitle(), "Ajuda B");
    ASSERT_TRUE(window->btnVoltar()->isEnabled());
    window->btnVoltar()->click();
    EXPECT_EQ(Page(window), "AjudaA.html");
    ASSERT_TRUE(window->btnAvancar()->isEnabled());
    window->btnAvancar()->click();
    EXPECT_EQ(Page(window), "AjudaB.html");

    // F1 again elsewhere in the same window: the same help window shows the new page.
    ASSERT_TRUE(Desktop::OpenHelp(&owner, programDir(), "AjudaA"));
    // A second request reuses the same window instead of opening another.
    EXPECT_EQ(TfrmAjuda::Current(), window);
    EXPECT_EQ(Page(window), "AjudaA.html");
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(HelpWindowTest, AnAddressOutsideTheHelpGoesToTheDesktop) {
    ASSERT_TRUE(Desktop::OpenHelp(nullptr, programDir(), "AjudaA"));
    TfrmAjuda *window = TfrmAjuda::Current();
    ASSERT_NE(window, nullptr);
    // The opener is set only after the window is open, so the help page itself went to the window
    // and only the outside link reaches the opener.
    Desktop::SetOpener([this](const QUrl &url) {
        external.push_back(url);
        return true;
    });
    FollowLink(window->browser(), 2);
    ASSERT_EQ(external.size(), 1u);
    EXPECT_EQ(external[0], QUrl("https://exemplo.com.br/"));
    // Following the outside link leaves the window on page A.
    EXPECT_EQ(Page(window), "AjudaA.html");
}

TEST_F(HelpWindowTest, AScriptedRunSeesThePageAskedForAndAMissingPageIsTold) {
    // With an opener set before OpenHelp, the page's file address goes to the opener and no help
    // window is created.
    Desktop::SetOpener([this](const QUrl &url) {
        external.push_back(url);
        return true;
    });
    ASSERT_TRUE(Desktop::OpenHelp(nullptr, programDir(), "AjudaB"));
    ASSERT_EQ(external.size(), 1u);
    EXPECT_EQ(external[0], QUrl::fromLocalFile(QString::fromStdString(dir / "ajuda/AjudaB.html")));
    EXPECT_EQ(TfrmAjuda::Current(), nullptr);

    // A missing page returns false and shows one message, without calling the opener.
    EXPECT_FALSE(Desktop::OpenHelp(nullptr, programDir(), "AjudaNenhuma"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].text.startsWith("O arquivo de ajuda não foi encontrado:"));
    EXPECT_EQ(external.size(), 1u);
}

}  // namespace
}  // namespace orvia::ui

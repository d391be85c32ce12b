/*
 * Tests the main window, TfrmPrincipal, from its construction to its buttons. Construction reads
 * ORVIA.INI from the program directory, reports a missing or bad configuration through the dialog
 * responder, and sets the process locale and application name. The start-up sequence runs once the
 * window is shown and activated, and only then enables the explorer button. The help, maker-mark,
 * exit and scaled-layout behaviour come after. Each test builds its installation in a temporary
 * directory with Install and lets ScriptedUi record dialogs and opened URLs instead of showing or
 * opening them.
 */
#include "Errors.h"
#include "PictureWidgets.h"
#include "DataModule.h"
#include "Principal.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace orvia {
namespace {

// Base configuration; Install appends the DIRETORIOS and MODULOS sections, which is why it ends in
// "\r\n".
const char *kInstalledIni =
    "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\nz0=-110\r\n"
    "[CLINICA]\r\nNome=Clínica\r\n[OPCOES]\r\nDICAS=1\r\n";

struct PrincipalTest : ::testing::Test {
    testing::TempDir dir;
    testing::ScriptedUi ui;
    QString programDir() const { return QString::fromStdString(dir.path().string()); }
    // An installation in the test's directory: the configuration above with the tables' and
    // the map plug-ins' directories, the five tables created empty.
    void Install(const std::string &ini = kInstalledIni) {
        // The tables live in "db" here, and every test that calls Install rebuilds them empty.
        const QString tables = programDir() + "/db";
        QDir().mkpath(tables);
        QDir().mkpath(programDir() + "/mapas");
        records::CreateMissingTables(tables);
        // The calibration date is well formed, unlike the 13/13/2026 of the bad-date test, so no
        // dialog is expected from it.
        dir.Write("ORVIA.INI", ini + "[DIRETORIOS]\r\nBANCODADOS=" + tables.toStdString() + "\r\n[MODULOS]\r\nDIRMAPAS=" +
                                   programDir().toStdString() + "/mapas\r\nULTIMACALIB=10/12/2026 08:30:00\r\n");
    }
};

// No Install: without ORVIA.INI the window shows one error, asks to terminate, keeps no
// configuration file, stays hidden and leaves the device parameters at zero.
TEST_F(PrincipalTest, WithoutTheConfigurationTellsTheOperatorAndEnds) {
    TfrmPrincipal principal(programDir());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].caption, "Informação");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    EXPECT_EQ(ui.dialogs[0].text,
              "Não foi possível encontrar um dos arquivos de configuração do sistema, entre em contato com o nosso "
              "suporte técnico.");
    EXPECT_TRUE(principal.terminationRequested());
    EXPECT_EQ(principal.configFile(), nullptr);
    EXPECT_FALSE(principal.isVisible());
    EXPECT_DOUBLE_EQ(principal.deviceParams().correctionFactor, 0.0);
}

TEST_F(PrincipalTest, ReadsTheConfigurationAndSetsTheProcessFormats) {
    Install();
    TfrmPrincipal principal(programDir());
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(principal.terminationRequested());
    EXPECT_EQ(principal.windowTitle(), "Topógrafo de Córnea");
    EXPECT_EQ(principal.config().clinicName, "Clínica");
    EXPECT_DOUBLE_EQ(principal.deviceParams().model, 2.0);
    EXPECT_DOUBLE_EQ(principal.deviceParams().z0, -110.0);
    // The constructor sets the default locale: "." as decimal point and no group separator, so
    // 1234.5 with two decimals gives "1234.50".
    EXPECT_EQ(QLocale().decimalPoint(), ".");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1234.50");
    EXPECT_EQ(QCoreApplication::applicationName(), "ORVIA");
}

// The calibration date cannot be read, so the error dialog quotes the bad value and the program
// goes on. The test expects the map folder and correction factor to be kept while the clinic name
// stays empty.
TEST_F(PrincipalTest, ABadCalibrationDateIsReportedAndTheProgramGoesOn) {
    dir.Write("ORVIA.INI", "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\n[MODULOS]\r\nDIRMAPAS=/mapas\r\nULTIMACALIB=13/13/2026\r\n"
                           "[CLINICA]\r\nNome=Clínica\r\n");
    TfrmPrincipal principal(programDir());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    EXPECT_TRUE(ui.dialogs[0].text.contains("13/13/2026")) << ui.dialogs[0].text.toStdString();
    EXPECT_FALSE(principal.terminationRequested());
    EXPECT_EQ(principal.config().mapDir, "/mapas");
    EXPECT_EQ(principal.config().clinicName, "");
    EXPECT_DOUBLE_EQ(principal.deviceParams().correctionFactor, 0.024);
}

TEST_F(PrincipalTest, EveryButtonIsEnabledButTheExplorerWaitsForTheStartUp) {
    Install();
    TfrmPrincipal principal(programDir());
    principal.resize(800, 600);
    // Before the start-up sequence has run, the explorer cannot open either.
    EXPECT_FALSE(principal.button(1)->isEnabled());
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    // The buttons are named BtnImage1 to BtnImage7, and button(n) returns the one with number n.
    for (int number = 1; number <= 7; ++number) {
        BtnImage *button = principal.button(number);
        EXPECT_EQ(button->objectName(), QStringLiteral("BtnImage%1").arg(number));
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->text().isEmpty());  // picture buttons: the caption is in the picture
        // Button 1 is skipped because the start-up may not have finished yet when this check runs.
        if (number != 1) {
            EXPECT_TRUE(button->isEnabled()) << number;
        }
    }
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(PrincipalTest, ExplorerButtonNeedsAPhysicianThenOpensTheExplorerModally) {
    Install();
    TfrmPrincipal principal(programDir());
    principal.resize(800, 600);
    principal.show();
    principal.activateWindow();
    // Waiting for button 1 to enable means the start-up sequence has finished and the tables are
    // open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return principal.button(1)->isEnabled(); }, 5000));

    // With the physicians table empty, the click only informs the operator and creates no
    // explorer.
    principal.button(1)->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Será necessário cadastrar um médico antes de utilizar o navegador.");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Information);
    EXPECT_EQ(principal.explorer(), nullptr);

    // The physician is added through the window's own data module, so the explorer reads the same
    // open table.
    records::TTable &physicians = principal.dataModule()->tblMedicos;
    physicians.Append();
    physicians.SetValue("Nome", "Dr. Silva");
    ASSERT_TRUE(physicians.Post());
    // The explorer runs modally: look at it from inside its loop, then close it.
    QString firstNode;
    bool modal = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != "frmExames") return;
        poll.stop();
        modal = true;
        // The explorer's tree starts with the physicians, so its first top-level item carries the
        // name just posted.
        firstNode = window->findChild<QTreeWidget *>("trwExplorar")->topLevelItem(0)->text(0);
        window->close();
    });
    poll.start();
    principal.button(1)->click();
    EXPECT_TRUE(modal);
    EXPECT_EQ(firstNode, "Dr. Silva");
    // This processes pending deleteLater requests, so the explorer that deleted itself on closing
    // is really gone before explorer() is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(principal.explorer(), nullptr);  // it freed itself; the next click makes a new one
    // Still one dialog: the second click added none.
    EXPECT_EQ(ui.dialogs.size(), 1u);
}

TEST_F(PrincipalTest, APhysiciansTableThatCannotOpenIsAnErrorNotAnEmptyTable) {
    Install();
    TfrmPrincipal principal(programDir());
    principal.resize(800, 600);
    principal.show();
    principal.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return principal.button(1)->isEnabled(); }, 5000));
    // The physicians' file is replaced by one that holds no physicians table.
    principal.dataModule()->tblMedicos.Close();
    const QString file = programDir() + "/db/" + principal.dataModule()->tblMedicos.definition().fileName();
    ASSERT_TRUE(QFile::remove(file));
    // dir.Write takes a path relative to the temporary directory, hence relativeFilePath.
    dir.Write(QDir(programDir()).relativeFilePath(file).toStdString(), "not a table");

    // Clearing leaves only what the click itself reports.
    ui.dialogs.clear();
    principal.button(1)->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // An unreadable physicians file gives the table error, not the "register a physician" message
    // that an empty table gives.
    EXPECT_EQ(ui.dialogs[0].text, kTableErrorMessage);
    EXPECT_EQ(principal.explorer(), nullptr);
}

TEST_F(PrincipalTest, HelpOpensThePageOfTheProgramDirectory) {
    Install();
    dir.Write("ajuda/AjudaPrincipal.html", "<html></html>");
    TfrmPrincipal principal(programDir());
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    principal.activateWindow();
    // The window must be active before the clicks, since the F1 key is expected to reach the help
    // through button 7, which is not the help button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    QTest::mouseClick(principal.button(6), Qt::LeftButton);
    QTest::keyClick(principal.button(7), Qt::Key_F1);  // F1 wherever the focus is
    ASSERT_EQ(ui.opened.size(), 2u);
    for (const QUrl &url : ui.opened)
        EXPECT_EQ(url, QUrl::fromLocalFile(QString::fromStdString(dir / "ajuda/AjudaPrincipal.html")));
    EXPECT_TRUE(ui.dialogs.empty());
}

// Without the help page nothing is opened and one information dialog is shown instead.
TEST_F(PrincipalTest, MissingHelpPageIsReported) {
    Install();
    TfrmPrincipal principal(programDir());
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    QTest::mouseClick(principal.button(6), Qt::LeftButton);
    EXPECT_TRUE(ui.opened.empty());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Information);
}

TEST_F(PrincipalTest, MakerMarkOpensTheWebAddressAndExitCloses) {
    Install();
    TfrmPrincipal principal(programDir());
    principal.resize(1024, 768);
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    EXPECT_EQ(principal.image1()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(principal.image1(), Qt::LeftButton);
    ASSERT_EQ(ui.opened.size(), 1u);
    // The maker mark opens kMakerAddress through the desktop opener, and button 7 then hides the
    // main window.
    EXPECT_EQ(ui.opened[0], QUrl(TfrmPrincipal::kMakerAddress));

    QTest::mouseClick(principal.button(7), Qt::LeftButton);
    EXPECT_FALSE(principal.isVisible());
}

// The window is never shown here, and a hidden widget gets no resize event from resize() alone, so
// one is sent by hand to run the layout for each size.
TEST_F(PrincipalTest, LayoutKeepsTheDesignProportionsOnAnyScreen) {
    Install();
    TfrmPrincipal principal(programDir());
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080), QSize(1280, 1024)}) {
        principal.resize(size);
        QResizeEvent event(size, QSize());
        QCoreApplication::sendEvent(&principal, &event);
        QRect previous;
        for (int number = 1; number <= 7; ++number) {
            const QRect r = principal.button(number)->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(r)) << number;
            if (number > 1) {
                // Each button must start below the bottom of the one before, so the seven stack
                // top to bottom in number order without overlapping.
                EXPECT_GT(r.top(), previous.bottom()) << "buttons overlap at " << size.width();
            }
            previous = r;
        }
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(principal.image1()->geometry()));
        // image2 is a band across the whole top edge at every size.
        EXPECT_EQ(principal.image2()->geometry().top(), 0);
        EXPECT_EQ(principal.image2()->width(), size.width());
    }
}

}  // namespace
}  // namespace orvia

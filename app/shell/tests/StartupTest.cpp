#include "DataModule.h"
#include "Iniciando.h"
#include "Principal.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace orvia {
namespace {

namespace fs = std::filesystem;

struct StartupTest : ::testing::Test {
    testing::TempDir dir;
    testing::ScriptedUi ui;
    AppConfig config;
    QString tables() const { return QString::fromStdString(dir / "db"); }
    void SetUp() override {
        fs::create_directories(dir.path() / "db");
        fs::create_directories(dir.path() / "mapas");
        records::CreateMissingTables(tables());
        config.databaseDir = tables().toStdString();
        config.mapDir = dir / "mapas";
        fs::copy_file(AXIAL_LIBRARY, dir.path() / "mapas/Axial.so");
    }
    int TableMessages() const {
        int n = 0;
        for (const ui::DialogRequest &request : ui.dialogs) n += request.text == kTableErrorMessage;
        return n;
    }
};

TEST_F(StartupTest, OpensTheTablesScansTheMapsAndTicksEveryStep) {
    dir.Write("mapas/Dif.so", "old");
    dir.Write("mapas/Diferencial.so", "new");
    records::TDMPrincipal data(tables());
    TfrmIniciando box;
    int backupChecks = 0;
    const StartupResult result = RunStartupSequence(box, config, data, [&] { ++backupChecks; });
    EXPECT_FALSE(result.tablesFailed);
    for (int step = 1; step <= 4; ++step) EXPECT_TRUE(box.tickShown(step)) << step;
    EXPECT_EQ(box.progress(), 100);
    EXPECT_TRUE(data.tblPacientes.active());
    EXPECT_TRUE(data.tblMedicos.active());
    EXPECT_TRUE(data.tblExames.active());
    EXPECT_TRUE(data.tblLaudos.active());
    EXPECT_FALSE(data.tblLaudoTextos.active());  // not opened at start-up
    ASSERT_EQ(result.scan.buttons.size(), 1u);    // "Diferencial.so" is no library: skipped
    EXPECT_EQ(result.scan.buttons[0].caption, "Axial");
    EXPECT_FALSE(fs::exists(dir.path() / "mapas/Dif.so"));
    EXPECT_EQ(backupChecks, 1);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(box.isVisible());
}

TEST_F(StartupTest, AMissingTableIsReportedOnceAndOnlyItsTickStaysHidden) {
    fs::remove(dir.path() / "db/Medicos.db");
    records::TDMPrincipal data(tables());
    TfrmIniciando box;
    const StartupResult result = RunStartupSequence(box, config, data);
    EXPECT_TRUE(result.tablesFailed);
    EXPECT_EQ(TableMessages(), 1);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::None);  // a plain message box
    EXPECT_TRUE(box.tickShown(1));
    EXPECT_FALSE(box.tickShown(2));
    EXPECT_TRUE(box.tickShown(3));
    EXPECT_TRUE(box.tickShown(4));
    EXPECT_FALSE(data.tblMedicos.active());
    EXPECT_TRUE(data.tblPacientes.active());
    EXPECT_TRUE(data.tblExames.active());
    EXPECT_TRUE(data.tblLaudos.active());
    EXPECT_FALSE(fs::exists(dir.path() / "db/Medicos.db"));  // never created by the program
}

TEST_F(StartupTest, RunsOnTheFirstActivationOfTheMainWindowOnly) {
    fs::remove(dir.path() / "db/Medicos.db");  // so that every run leaves a message behind
    dir.Write("ORVIA.INI", "[DIRETORIOS]\r\nBANCODADOS=" + tables().toStdString() + "\r\n[MODULOS]\r\nDIRMAPAS=" +
                               config.mapDir + "\r\nULTIMACALIB=01/12/2026 10:00:00\r\n");
    TfrmPrincipal principal(QString::fromStdString(dir.path().string()));
    principal.show();
    principal.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    ASSERT_TRUE(QTest::qWaitFor([&] { return principal.startup().scan.buttons.size() == 1; }, 5000));
    EXPECT_EQ(TableMessages(), 1);
    // Another activation (after switching to another window and back) does nothing.
    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&principal, &deactivate);
    QCoreApplication::sendEvent(&principal, &activate);
    QCoreApplication::processEvents();
    EXPECT_EQ(TableMessages(), 1);
}

}  // namespace
}  // namespace orvia

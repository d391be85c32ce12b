/*
 * Tests RunStartupSequence on its own and through the main window's first activation. The sequence
 * opens four tables, scans the map plug-ins, ticks the steps of a TfrmIniciando box, calls the
 * optional backup check and reports through the dialog responder. The fixture creates empty tables
 * in db and a mapas folder holding a copy of the Axial library, and points the AppConfig at both.
 * TableMessages counts dialogs whose whole text is the table error, while damaged and server
 * failures add lines, so their tests inspect the first line instead.
 */
#include "DamagedTable.h"
#include "DataModule.h"
#include "ExamFiles.h"
#include "FileText.h"
#include "Iniciando.h"
#include "Principal.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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
        // copy_file fails if the target exists, which the fresh temporary directory of every test
        // rules out.
        fs::copy_file(AXIAL_LIBRARY, dir.path() / "mapas/Axial.so");
    }
    int TableMessages() const {
        int n = 0;
        // Only an exact match counts, so messages with a file name appended on further lines are
        // not counted here.
        for (const ui::DialogRequest &request : ui.dialogs) n += request.text == kTableErrorMessage;
        return n;
    }
};

// Neither Dif.so nor Diferencial.so is a real library. The scan deletes Dif.so, skips
// Diferencial.so, and leaves the copied Axial as the only button.
TEST_F(StartupTest, OpensTheTablesScansTheMapsAndTicksEveryStep) {
    dir.Write("mapas/Dif.so", "old");
    dir.Write("mapas/Diferencial.so", "new");
    records::TDMPrincipal data(tables());
    TfrmIniciando box;
    int backupChecks = 0;
    const StartupResult result = RunStartupSequence(box, config, data, [&] { ++backupChecks; });
    EXPECT_FALSE(result.tablesFailed);
    // All four steps are ticked and the bar ends at 100; the box is hidden once the sequence
    // returns.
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

// With Medicos.db removed, only step 2 loses its tick, one plain message is shown, and the other
// three tables still open.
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
    // The sequence does not recreate a missing table file.
    EXPECT_FALSE(fs::exists(dir.path() / "db/Medicos.db"));  // never created by the program
}

TEST_F(StartupTest, RunsOnTheFirstActivationOfTheMainWindowOnly) {
    // A missing table makes every run of the sequence add one table message, so a second run would
    // show up as a count of 2.
    fs::remove(dir.path() / "db/Medicos.db");  // so that every run leaves a message behind
    dir.Write("ORVIA.INI", "[DIRETORIOS]\r\nBANCODADOS=" + tables().toStdString() + "\r\n[MODULOS]\r\nDIRMAPAS=" +
                               config.mapDir + "\r\nULTIMACALIB=01/12/2026 10:00:00\r\n");
    TfrmPrincipal principal(QString::fromStdString(dir.path().string()));
    principal.show();
    principal.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    // One scanned button is the sign that the sequence has run through to the map scan.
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

// A damaged page in any of the four tables: the one message for that table, naming its file
// on a line of its own, and the sequence goes on with the others; the file is left as it was.
TEST_F(StartupTest, ADamagedTableIsNamedAndTheSequenceGoesOn) {
    const char *const tables[] = {"Pacientes", "Medicos", "Exames", "Laudos"};
    for (const char *table : tables) {
        SCOPED_TRACE(table);
        ui.dialogs.clear();
        // All four files are removed and recreated so each pass starts from undamaged tables,
        // instead of carrying over the file damaged in the previous pass.
        for (const char *name : tables) fs::remove(dir.path() / "db" / (std::string(name) + ".db"));
        records::CreateMissingTables(this->tables());
        const std::string file = (dir.path() / "db" / (std::string(table) + ".db")).string();
        const testing::TableFileLayout layout = testing::ReadTableFileLayout(file, table);
        testing::OverwritePage(file, layout.pageSize, layout.rootPage);
        // A snapshot of the damaged bytes proves later that opening left the file untouched.
        const std::string damaged = testing::FileBytes(file);

        records::TDMPrincipal data(this->tables());
        TfrmIniciando box;
        int backupChecks = 0;
        const StartupResult result = RunStartupSequence(box, config, data, [&] { ++backupChecks; });
        EXPECT_TRUE(result.tablesFailed);
        ASSERT_EQ(ui.dialogs.size(), 1u);
        const QStringList lines = ui.dialogs[0].text.split(u'\n');
        EXPECT_EQ(lines.first(), kTableErrorMessage);
        EXPECT_TRUE(ui.dialogs[0].text.contains(QString::fromStdString(file))) << ui.dialogs[0].text.toStdString();
        EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::None);
        // A table is active exactly when it is not the damaged one.
        for (records::TTable *other : {&data.tblPacientes, &data.tblMedicos, &data.tblExames, &data.tblLaudos})
            EXPECT_EQ(other->active(), other->tableName() != QLatin1String(table)) << other->tableName().toStdString();
        EXPECT_FALSE(box.tickShown(2));
        // Only step 2 loses its tick, and the map scan and backup check still run after the
        // failure.
        for (int step : {1, 3, 4}) EXPECT_TRUE(box.tickShown(step)) << step;
        EXPECT_EQ(result.scan.buttons.size(), 1u);
        EXPECT_EQ(backupChecks, 1);
        EXPECT_EQ(testing::FileBytes(file), damaged);
    }
}

// On a clinic's server a table that does not open is named with the server's reason, not as
// a file of the workstation's directory, and the others still open.
TEST_F(StartupTest, AServerTableThatDoesNotOpenIsNamedWithTheServersReason) {
    QString why;
    const std::optional<records::DatabaseSettings> server = testing::TestServer(&why);
    if (!server) GTEST_SKIP() << why.toStdString();
    testing::TestServerDatabase database(*server);
    {
        // A separate named connection drops the Laudos table before the data module connects.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("startup-admin"));
        admin.setHostName(database.settings().host);
        admin.setPort(database.settings().port);
        admin.setUserName(database.settings().user);
        admin.setDatabaseName(database.settings().name);
        ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        QSqlQuery drop(admin);
        ASSERT_TRUE(drop.exec(QStringLiteral("DROP TABLE \"Laudos\".\"Laudos\""))) << drop.lastError().text().toStdString();
        admin.close();
    }
    // The connection is removed only after its QSqlDatabase handle has left scope, so Qt has no
    // open handle to that connection when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("startup-admin"));

    records::TDMPrincipal data(database.settings());
    TfrmIniciando box;
    const StartupResult result = RunStartupSequence(box, config, data);
    EXPECT_TRUE(result.tablesFailed);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    const QStringList lines = ui.dialogs[0].text.split(u'\n');
    EXPECT_EQ(lines.first(), kTableErrorMessage);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("A tabela Laudos não foi aberta no servidor de banco de dados: ")))
        << lines.last().toStdString();
    // A server failure names the table and the server's reason, never a local .db file.
    EXPECT_FALSE(ui.dialogs[0].text.contains(QStringLiteral(".db"))) << ui.dialogs[0].text.toStdString();
    EXPECT_TRUE(data.tblPacientes.active());
    EXPECT_TRUE(data.tblMedicos.active());
    EXPECT_TRUE(data.tblExames.active());
    EXPECT_FALSE(data.tblLaudos.active());
}

// Exam files without a row are kept, listed in the data directory and told of once.
TEST_F(StartupTest, ExamFilesWithoutARowAreToldOfOnceAndKept) {
    config.examsDir = dir / "EXAMES";
    config.dataDir = dir / "dados";
    fs::create_directories(config.dataDir);
    ExamData exam{};
    fs::create_directories(dir.path() / "EXAMES/12");
    // Files for patient 12, exam 345 are written with no matching row in the tables.
    const ExamPaths stray = PatientExamPaths(config.examsDir, 12, 345);
    WriteExamFiles(stray, exam);
    // A temporary of a write that died with its process is cleared.
    const std::string temporary = TemporaryPathFor(stray.m + "x");
    // A leftover temporary, named as TemporaryPathFor names it, is placed in the same patient
    // folder.
    dir.Write("EXAMES/12/" + fs::path(temporary).filename().string(), "partial");
    const auto messages = [&] {
        return std::count_if(ui.dialogs.begin(), ui.dialogs.end(),
                             [](const ui::DialogRequest &request) { return request.text.startsWith("Foram encontrados"); });
    };
    // Two runs both count the three stray files, since they are kept, but only the first run tells
    // the operator.
    for (int start = 0; start < 2; ++start) {
        records::TDMPrincipal data(tables());
        TfrmIniciando box;
        const StartupResult result = RunStartupSequence(box, config, data);
        EXPECT_EQ(result.examFilesWithoutRow, 3);
    }
    ASSERT_EQ(messages(), 1);
    const std::string list = (fs::path(config.dataDir) / kFilesWithoutRowListName).string();
    const auto told = std::find_if(ui.dialogs.begin(), ui.dialogs.end(),
                                   [](const ui::DialogRequest &request) { return request.text.startsWith("Foram encontrados"); });
    EXPECT_EQ(told->text, kExamFilesWithoutRowMessage.arg(3).arg(QString::fromStdString(list)));
    EXPECT_EQ(told->icon, ui::DialogIcon::Information);
    // The list in the data directory holds the a, d and m paths in that order, each ending in
    // CRLF, and the temporary is the only file removed.
    EXPECT_EQ(dir.Read("dados/ExamesSemRegistro.txt"), stray.a + "\r\n" + stray.d + "\r\n" + stray.m + "\r\n");
    for (const std::string &file : {stray.a, stray.d, stray.m}) EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(temporary));
}

}  // namespace
}  // namespace orvia

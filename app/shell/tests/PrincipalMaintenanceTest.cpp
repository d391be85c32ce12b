// The main window's tools, backup and about windows, and the automatic backup check of the
// start-up, over an installation whose backup module is the built library.
#include "DataModule.h"
#include "IniFile.h"
#include "PictureWidgets.h"
#include "Principal.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace orvia {
namespace {

// Every test gets a fresh temporary directory and a ScriptedUi that records dialogs and answers
// Yes to Yes/No questions; `program` keeps the directory as a QString for the window's
// constructor.
struct PrincipalMaintenanceTest : ::testing::Test {
    testing::TempDir dir;
    testing::ScriptedUi ui;
    QString program;

    // Lays out an installation: tables under dados/Banco de Dados (created empty), mapas and
    // pendrive folders, ORVIA.INI with TIPO set to `model`, and BackUp.ini whose Destino is the
    // pendrive folder. `backup` is pasted straight before "[MODULOS]", so it must end in "\r\n".
    void Install(int model, const std::string &backup) {
        program = QString::fromStdString(dir.path().string());
        const QString tables = program + "/dados/Banco de Dados";
        QDir().mkpath(tables);
        QDir().mkpath(program + "/mapas");
        QDir().mkpath(program + "/pendrive");
        records::CreateMissingTables(tables);
        // PROCESSAMENTO_LIBRARY joins the neighbouring literals by adjacent string-literal
        // concatenation, so it must be a string-literal macro; DIGITALIZACAO is left empty on
        // purpose.
        dir.Write("ORVIA.INI", "[ORVIA]\r\nTIPO=" + std::to_string(model) + "\r\n[DIRETORIOS]\r\nDIRCT=" +
                                   dir / "dados" + "\r\nBANCODADOS=" + tables.toStdString() + "\r\nEXAMES=" +
                                   dir / "dados/EXAMES" + "\r\nLAUDOS=" + dir / "dados/LAUDOS" + "\r\n[BACKUP]\r\n" +
                                   backup + "[MODULOS]\r\nPROCESSAMENTO=" PROCESSAMENTO_LIBRARY "\r\nDIGITALIZACAO=\r\nULTIMACALIB=10/12/2026 08:30:00\r\nDIRMAPAS=" +
                                   dir / "mapas" + "\r\n");
        dir.Write("dados/BackUp.ini", "[BACKUP]\r\nDestino=" + dir / "pendrive" + "\r\n");
        // The window finds its installation through this variable; TearDown unsets it so no later
        // test inherits this directory.
        qputenv("ORVIA_PROGRAM_DIR", program.toUtf8());
    }
    void TearDown() override { qunsetenv("ORVIA_PROGRAM_DIR"); }

    // Runs `click`, and inside the modal window named `name` runs `look` and closes it.
    static bool InModal(const char *name, const std::function<void()> &click, const std::function<void(QWidget *)> &look) {
        // click() blocks inside the modal window's event loop, and the timer can only fire there.
        // Every 20 ms it checks the active modal widget. Once the name matches, it stops, runs
        // `look`, then closes the window, which ends the loop and lets click() return. If no such
        // window ever appears, `seen` stays false.
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            // Any other modal window, or none yet, is ignored and the poll keeps running.
            if (!window || window->objectName() != QLatin1String(name)) return;
            // Stopping first keeps a later tick from running `look` a second time while it is
            // still busy.
            poll.stop();
            seen = true;
            look(window);
            window->close();
        });
        poll.start();
        click();
        return seen;
    }
};

// AUTO=0 keeps the start-up from proposing a backup, so all three windows open only from their own
// controls and no dialog is recorded.
TEST_F(PrincipalMaintenanceTest, ToolsBackupAndAboutOpenModally) {
    Install(2, "MODULO=" BACKUP_LIBRARY "\r\nAUTO=0\r\n");
    TfrmPrincipal principal(program);
    EXPECT_TRUE(InModal("frmFerramentas", [&] { principal.button(4)->click(); }, [](QWidget *form) {
        EXPECT_EQ(form->windowTitle(), "Ferramentas");
    }));
    QString summary;
    EXPECT_TRUE(InModal("frmBackup", [&] { principal.button(5)->click(); }, [&](QWidget *form) {
        summary = form->findChild<QPlainTextEdit *>("memResumo")->toPlainText();
    }));
    // The backup window's summary must open with the destination read from BackUp.ini.
    EXPECT_TRUE(summary.startsWith("Destino: " + program + "/pendrive")) << summary.toStdString();
    QString version, processing;
    // The about window opens from image2's clicked signal, emitted directly rather than by a mouse
    // click.
    EXPECT_TRUE(InModal("frmSobre", [&] { emit principal.image2()->clicked(); }, [&](QWidget *form) {
        version = form->findChild<QLabel *>("lblVersao")->text();
        processing = form->findChild<QLabel *>("lblDescricaoProc")->text();
    }));
    EXPECT_EQ(version, QStringLiteral(ORVIA_VERSION_FOR_TEST));
    EXPECT_EQ(processing, "ORVIA - Processamento dos anéis de Plácido");
    EXPECT_TRUE(ui.dialogs.empty());
}

// The [BACKUP] values here are ones the test expects to make the backup due at start-up.
// ScriptedUi answers Yes to the Yes/No proposal, so the backup actually runs and copies the exam
// file.
TEST_F(PrincipalMaintenanceTest, TheStartUpProposesTheBackupWhenItIsDueAndStartsItOnYes) {
    Install(1, "MODULO=" BACKUP_LIBRARY "\r\nAUTO=2\r\nAUTO_OP1_1=5\r\nAUTO_OP1_2=0\r\nAUTO_OP2=1\r\n");
    {
        records::TDMPrincipal data(program + "/dados/Banco de Dados");
        ASSERT_TRUE(data.tblPacientes.Open() && data.tblExames.Open());
        data.tblPacientes.Append();
        data.tblPacientes.SetValue("Nome", "Ana");
        ASSERT_TRUE(data.tblPacientes.Post());
        data.tblExames.Append();
        ASSERT_TRUE(data.tblExames.Post());
        dir.Write("dados/EXAMES/1/1m.txt", "m");
    }
    TfrmPrincipal principal(program);
    principal.resize(800, 600);
    bool backupShown = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *window = QApplication::activeModalWidget();
        // Closing waits for both dialogs, the proposal and the completion message, so the backup
        // window is only closed after the copy has finished.
        if (!window || window->objectName() != "frmBackup" || ui.dialogs.size() < 2) return;
        poll.stop();
        backupShown = true;
        window->close();
    });
    poll.start();
    principal.show();
    principal.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backupShown; }, 10000));
    EXPECT_EQ(ui.dialogs[0].text, "Backup automático inicializado... deseja continuar?");
    EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::YesNo);
    EXPECT_EQ(ui.dialogs[1].text, "Backup dos Exames e Laudos concluído com êxito");
    // The exam file keeps its path relative to EXAMES under the pendrive destination.
    EXPECT_TRUE(QFileInfo::exists(program + "/pendrive/EXAMES/1/1m.txt"));
}

}  // namespace
}  // namespace orvia

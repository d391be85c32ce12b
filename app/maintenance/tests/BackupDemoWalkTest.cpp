// A backup and a restore through the dialog over the demonstration clinic of a new
// installation, as the operator does them: choose the destination, start the backup, lose
// the data, restore. With ORVIA_WALK_INSTALLATION set to a program directory (a copy of an
// installation) the walk runs on it instead; with ORVIA_WALK_SHOTS set to a directory, each
// step's dialog is saved there as a PNG.
#include "Backup.h"
#include "DataModule.h"
#include "DemonstrationClinic.h"
#include "Schema.h"
#include "FileDialogs.h"
#include "IniFile.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace orvia::testing {
namespace {

using namespace maintenance;

// TempDir holds the generated installation and the medium. ScriptedUi records every message box so
// the test can read their texts. `shot` numbers the screenshots in step order.
struct BackupDemoWalk : ::testing::Test {
    TempDir dir;
    ScriptedUi ui;
    QString program;
    int shot = 0;

    // Does nothing unless ORVIA_WALK_SHOTS is set. Events are processed first so the grab shows
    // the latest state. Files come out as "1-resumo.png", "2-destino.png" and so on.
    void Shot(QWidget *form, const char *name) {
        if (!qEnvironmentVariableIsSet("ORVIA_WALK_SHOTS")) return;
        QApplication::processEvents();
        form->grab().save(QStringLiteral("%1/%2-%3.png").arg(qEnvironmentVariable("ORVIA_WALK_SHOTS")).arg(++shot).arg(name));
    }
    // Re-reads ORVIA.INI of the current `program` on each call, so it is only meaningful once
    // `program` is set; a missing key gives an empty string.
    QString Setting(const char *section, const char *key) const {
        return QString::fromStdString(IniFile((program + "/ORVIA.INI").toStdString()).ReadString(section, key, ""));
    }
};

TEST_F(BackupDemoWalk, BackupAndRestoreOfTheDemonstrationClinic) {
    program = qEnvironmentVariable("ORVIA_WALK_INSTALLATION");
    // With no installation copy given, builds a minimal one in the temp directory: the data
    // folders, the empty tables, and an INI pointing every directory under "dados". Then the
    // demonstration clinic is created, which must report Created.
    if (program.isEmpty()) {
        program = QString::fromStdString(dir.path().string());
        const std::string data = dir / "dados";
        for (const char *folder : {"dados/Banco de Dados", "dados/EXAMES", "dados/LAUDOS"}) QDir().mkpath(program + "/" + folder);
        records::CreateMissingTables(program + "/dados/Banco de Dados");
        dir.Write("ORVIA.INI", "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\nz0=-120\r\n[DIRETORIOS]\r\nDIRCT=" + data +
                                   "\r\nBANCODADOS=" + data + "/Banco de Dados\r\nEXAMES=" + data + "/EXAMES\r\nLAUDOS=" +
                                   data + "/LAUDOS\r\n[BACKUP]\r\nMODULO=" BACKUP_LIBRARY "\r\n");
        ASSERT_EQ(demo::MakeDemonstrationClinic(program.toStdString()).outcome, demo::DemonstrationOutcome::Created);
    }
    // Exported for the length of the walk and removed again at its end.
    qputenv("ORVIA_PROGRAM_DIR", program.toUtf8());
    const BackupPlace place{program,
                            Setting("DIRETORIOS", "DIRCT"),
                            Setting("DIRETORIOS", "BANCODADOS"),
                            Setting("DIRETORIOS", "EXAMES"),
                            Setting("DIRETORIOS", "LAUDOS"),
                            Setting("BACKUP", "MODULO")};
    const QString medium = QString::fromStdString(dir / "pendrive ORVIA");
    QDir().mkpath(medium);
    // The four tables are opened so the counts and the dialog work on live data.
    auto data = std::make_unique<records::TDMPrincipal>(place.databaseDir);
    for (records::TTable *table : {&data->tblPacientes, &data->tblMedicos, &data->tblExames, &data->tblLaudos})
        ASSERT_TRUE(table->Open());
    int exams = 0;
    int patientsBefore = 0;
    {
        QSqlQuery count(data->database());
        ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM Exames.Exames") && count.next());
        exams = count.value(0).toInt();
        ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM Pacientes.Pacientes") && count.next());
        patientsBefore = count.value(0).toInt();
    }
    // With no exams the backup would have nothing to save, so the walk requires at least one.
    ASSERT_GT(exams, 0);

    TfrmBackup form(place, {}, program + "/ORVIA.INI", *data);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Shot(&form, "resumo");
    // The responder answers the directory dialog with the medium. It is cleared right after so no
    // later dialog gets the same answer.
    ui::FileDialogs::SetResponder([&](const ui::SaveFileRequest &) { return medium; });
    form.findChild<QPushButton *>("btnDestino")->click();
    ui::FileDialogs::SetResponder({});
    Shot(&form, "destino");
    EXPECT_EQ(form.findChild<QLabel *>("lblExames")->text(), QString::number(exams));

    form.findChild<QPushButton *>("btnIniciar")->click();
    Shot(&form, "backup-feito");
    // Exactly one message must appear. Afterwards no exam is left pending (count "0"), and the
    // summary names the medium's disk identity.
    ASSERT_EQ(ui.texts(), std::vector<QString>({"Backup dos Exames e Laudos concluído com êxito"}));
    EXPECT_EQ(form.findChild<QLabel *>("lblExames")->text(), "0");
    EXPECT_TRUE(form.findChild<QPlainTextEdit *>("memResumo")->toPlainText().contains("Disco: ORVK"));

    // The exam files are lost and a patient deleted; the restore brings both back.
    QDir(place.examsDir).removeRecursively();
    QDir().mkpath(place.examsDir);
    ASSERT_TRUE(QSqlQuery(data->database())
                    .exec("DELETE FROM Pacientes.Pacientes WHERE Codigo = (SELECT MIN(Codigo) FROM Pacientes.Pacientes)"));
    form.findChild<QPushButton *>("btnRestaurar")->click();
    Shot(&form, "restaurado");
    // Three messages in all: the backup success, the restore question (answered without a scripted
    // answer, which lets the restore go ahead), and the restore result.
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[1].text, kRestoreQuestion);
    EXPECT_TRUE(ui.dialogs[2].text.startsWith("Restauração concluída com êxito")) << ui.dialogs[2].text.toStdString();
    QSqlQuery after(data->database());
    ASSERT_TRUE(after.exec("SELECT CodPaciente, Codigo FROM Exames.Exames"));
    int found = 0;
    // Every exam row must have its "m" file back at examsDir/<patient>/<code>m.txt. The patient
    // code is read as a double and rounded, so 12.0 gives folder "12".
    while (after.next()) {
        ++found;
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("%1/%2/%3m.txt").arg(place.examsDir).arg(qRound(after.value(0).toDouble())).arg(after.value(1).toInt())));
    }
    EXPECT_EQ(found, exams);
    QSqlQuery patients(data->database());
    ASSERT_TRUE(patients.exec("SELECT COUNT(*) FROM Pacientes.Pacientes") && patients.next());
    EXPECT_EQ(patients.value(0).toInt(), patientsBefore);  // the deleted patient is back
    form.close();
    qunsetenv("ORVIA_PROGRAM_DIR");
}

}  // namespace
}  // namespace orvia::testing

/*
 * Drives TfrmBackup over the BackupInstallation fixture. Each test adds patients and exams, opens
 * the dialog, presses widgets found by object name, and checks labels, the message boxes recorded
 * by the scripted UI, files on the medium and the settings read back through BackupIni or
 * ORVIA.INI. Open waits until the form is exposed before any test reads or clicks. Child reports a
 * missing widget by its name.
 */
#include "Backup.h"
#include "BackupInstallation.h"
#include "FileDialogs.h"
#include "Medium.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace orvia::testing {
namespace {

using namespace maintenance;

struct BackupDialogTest : BackupInstallation {
    std::unique_ptr<TfrmBackup> Open(const AutoBackupSettings &settings = {}) {
        auto form = std::make_unique<TfrmBackup>(place, settings, program + "/ORVIA.INI", *dm);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // EXPECT_NE carries the widget name into the failure message, so a renamed widget is
    // identified directly.
    template <typename T> static T *Child(QWidget *form, const char *name) {
        T *child = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QString Text(QWidget *form, const char *name) { return Child<QLabel>(form, name)->text(); }
    // QTest::mouseClick sends a real press and release, unlike the QAbstractButton::click used on
    // the radio buttons below.
    static void Click(QWidget *form, const char *name) { QTest::mouseClick(Child<QPushButton>(form, name), Qt::LeftButton); }
};

// Two exams and no reports: both counts show, Iniciar is enabled, and the summary starts with
// Destino and ends with Drive, both on the fixture's medium.
TEST_F(BackupDialogTest, SummaryShowsTheLibrarysTextTheDriveAndTheCounts) {
    const int patient = AddPatient("Ana");
    AddExam(patient);
    AddExam(patient);
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Backup");
    const QString summary = Child<QPlainTextEdit>(form.get(), "memResumo")->toPlainText();
    EXPECT_TRUE(summary.startsWith("Destino: " + medium)) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith("Drive: " + medium)) << summary.toStdString();
    EXPECT_EQ(Text(form.get(), "lblExames"), "2");
    EXPECT_EQ(Text(form.get(), "lblLaudos"), "0");
    EXPECT_TRUE(Child<QPushButton>(form.get(), "btnIniciar")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(form.get(), "edtDestino")->text(), medium);
}

// Two cases disable Iniciar: nothing to save (0 exams), and a missing table file, shown as "Tab.
// não encontrada" even though one exam is waiting.
TEST_F(BackupDialogTest, AMissingTableFileOrNothingToSaveLeavesIniciarBackupDisabled) {
    auto form = Open();
    EXPECT_EQ(Text(form.get(), "lblExames"), "0");
    EXPECT_FALSE(Child<QPushButton>(form.get(), "btnIniciar")->isEnabled());
    form.reset();
    AddExam(AddPatient("Bia"));
    // The table is closed first so its file is not in use when it is removed.
    dm->tblLaudos.Close();
    QFile::remove(database + "/Laudos.db");
    form = Open();
    EXPECT_EQ(Text(form.get(), "lblExames"), "1");
    EXPECT_EQ(Text(form.get(), "lblLaudos"), "Tab. não encontrada");
    EXPECT_FALSE(Child<QPushButton>(form.get(), "btnIniciar")->isEnabled());
}

TEST_F(BackupDialogTest, IniciarBackupKeepsARowWithOnlyItsMFileDropsOneWithoutFilesAndTellsOfSuccess) {
    const int patient = AddPatient("Caio");
    const int onlyM = AddExam(patient, "m");
    const int none = AddExam(patient, "");
    auto form = Open();
    Click(form.get(), "btnIniciar");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].caption, "Backup");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Information);
    EXPECT_EQ(ui.dialogs[0].text, "Backup dos Exames e Laudos concluído com êxito");
    EXPECT_EQ(BackUpOf(dm->tblExames, onlyM), "ORVK0001");
    EXPECT_EQ(BackUpOf(dm->tblExames, none), "<none>");
    EXPECT_TRUE(Child<QLabel>(form.get(), "lblAviso")->isVisible());
    EXPECT_EQ(Child<QLabel>(form.get(), "lblAviso")->text(),
              "Alguns exames/laudos não foram encontrados no HD e foram automaticamente excluídos da tabela.");
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("%1/EXAMES/%2/%3m.txt").arg(medium).arg(patient).arg(onlyM)));
    EXPECT_TRUE(QFileInfo::exists(medium + "/Banco de Dados/Exames.db"));
    EXPECT_EQ(Text(form.get(), "lblExames"), "0");
    EXPECT_FALSE(Child<QPushButton>(form.get(), "btnIniciar")->isEnabled());
}

// Starting from DiscoAtual 2 and NumExamDisco 40, the first free-space probe reports 0, so the
// dialog asks for a new disk. That medium is labelled with the next identity, ORVK0003 (2 + 1),
// and the counters restart at ArquivoAtual 1 and NumExamDisco 0.
TEST_F(BackupDialogTest, AFullMediumAsksForANewOneWhichGetsTheNextIdentity) {
    AddExam(AddPatient("Davi"));
    IniFile ini = BackupIni();
    ini.WriteInteger("BACKUP", "DiscoAtual", 2);
    ini.WriteInteger("BACKUP", "NumExamDisco", 40);
    auto form = Open();
    int probes = 0;
    // The first call returns 0 (full); every later call returns 1 << 40 = 1,099,511,627,776 bytes,
    // so the second medium fits.
    form->SetFreeSpaceProbe([&](const QString &) { return ++probes == 1 ? qint64(0) : qint64(1) << 40; });
    Click(form.get(), "btnIniciar");
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[0].text, "Insira um NOVO disco no drive e pressione OK.");
    EXPECT_EQ(ui.dialogs[0].caption, "Backup");
    EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::OkCancel);
    EXPECT_EQ(ui.dialogs[1].text, "Backup dos Exames e Laudos concluído com êxito");
    EXPECT_EQ(Read(medium + "/zip.dat"), "ORVK0003");
    EXPECT_EQ(BackupIni().ReadInteger("BACKUP", "DiscoAtual", 0), 3);
    EXPECT_EQ(BackupIni().ReadInteger("BACKUP", "ArquivoAtual", 0), 1);
    EXPECT_EQ(BackupIni().ReadInteger("BACKUP", "NumExamDisco", -1), 0);
}

TEST_F(BackupDialogTest, FecharWritesTheAutomaticBackupSettings) {
    struct Case {
        const char *radio;
        int autoValue;
    };
    // Each radio maps to the AUTO value written to ORVIA.INI: Nunca 0, Período 1, Exames 2.
    const Case cases[] = {{"rbNunca", 0}, {"rbPeriodo", 1}, {"rbExames", 2}};
    for (const Case &c : cases) {
        // Settings start as "by exam count", 7 months and 350 exams. Only the radio and the period
        // change, so AUTO_OP1_1 becomes 12, while the Meses unit (1) and 350 are written back
        // unchanged along with MODULO.
        auto form = Open({kAutoExamCount, 7, kPeriodMonths, 350});
        EXPECT_TRUE(Child<QRadioButton>(form.get(), "rbExames")->isChecked());
        EXPECT_EQ(Child<QSpinBox>(form.get(), "spnPeriodo")->value(), 7);
        EXPECT_EQ(Child<QComboBox>(form.get(), "cbUnidade")->currentText(), "Meses");
        EXPECT_EQ(Child<QSpinBox>(form.get(), "spnExames")->value(), 350);
        Child<QRadioButton>(form.get(), c.radio)->click();
        Child<QSpinBox>(form.get(), "spnPeriodo")->setValue(12);
        Click(form.get(), "btnFechar");
        EXPECT_FALSE(form->isVisible());
        const IniFile config((program + "/ORVIA.INI").toStdString());
        EXPECT_EQ(config.ReadInteger("BACKUP", "AUTO", -1), c.autoValue) << c.radio;
        EXPECT_EQ(config.ReadInteger("BACKUP", "AUTO_OP1_1", -1), 12);
        EXPECT_EQ(config.ReadInteger("BACKUP", "AUTO_OP1_2", -1), 1);
        EXPECT_EQ(config.ReadInteger("BACKUP", "AUTO_OP2", -1), 350);
        EXPECT_EQ(config.ReadString("BACKUP", "MODULO", ""), BACKUP_LIBRARY);
    }
    // Settings never written show the defaults: 5 days, 200 exams.
    auto form = Open({kAutoNever, 0, 0, 0});
    EXPECT_TRUE(Child<QRadioButton>(form.get(), "rbNunca")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(form.get(), "spnPeriodo")->value(), 5);
    EXPECT_EQ(Child<QSpinBox>(form.get(), "spnExames")->value(), 200);
}

// A backup is made first, then an exam's "a" file is removed. Cancelling the question leaves the
// file missing, and confirming brings it back. The message names the safety copy, and the Exames
// table is open again.
TEST_F(BackupDialogTest, RestaurarAsksFirstThenRestoresAndNamesTheSafetyCopy) {
    const int patient = AddPatient("Elisa");
    const int exam = AddExam(patient);
    auto form = Open();
    Click(form.get(), "btnIniciar");
    ui.dialogs.clear();
    QFile::remove(QStringLiteral("%1/%2/%3a.txt").arg(exams).arg(patient).arg(exam));

    // Only the first question gets Cancel. The second click finds no scripted answer and the
    // restore proceeds.
    ui.answers = {ui::DialogAnswer::Cancel};
    Click(form.get(), "btnRestaurar");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].caption, "Informação");
    EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::OkCancel);
    EXPECT_EQ(ui.dialogs[0].text, kRestoreQuestion);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("%1/%2/%3a.txt").arg(exams).arg(patient).arg(exam)));

    Click(form.get(), "btnRestaurar");
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[2].caption, "Backup");
    EXPECT_TRUE(ui.dialogs[2].text.startsWith("Restauração concluída com êxito\r\nO banco de dados anterior foi guardado em "))
        << ui.dialogs[2].text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("%1/%2/%3a.txt").arg(exams).arg(patient).arg(exam)));
    EXPECT_TRUE(dm->tblExames.active());
}

// The directory dialog is requested exactly once. The chosen folder is saved as Destino and shown
// in edtDestino.
TEST_F(BackupDialogTest, TheDestinationIsChosenInTheDialogAndKeptInBackUpIni) {
    const QString other = program + "/outro disco";
    QDir().mkpath(other);
    std::vector<ui::SaveFileRequest> requests;
    ui::FileDialogs::SetResponder([&](const ui::SaveFileRequest &request) {
        requests.push_back(request);
        return other;
    });
    auto form = Open();
    Click(form.get(), "btnDestino");
    ui::FileDialogs::SetResponder({});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, ui::FileDialogKind::Directory);
    EXPECT_EQ(BackupIni().ReadString("BACKUP", "Destino", ""), other.toStdString());
    EXPECT_EQ(Child<QLineEdit>(form.get(), "edtDestino")->text(), other);
}

// The button and F1 each open the same local help page, recorded as two opened URLs.
TEST_F(BackupDialogTest, HelpButtonAndF1OpenTheBackupPage) {
    Write(program + "/ajuda/AjudaBackup.html", "<html></html>");
    auto form = Open();
    Click(form.get(), "btnAjuda");
    EXPECT_EQ(Child<QPushButton>(form.get(), "btnAjuda")->toolTip(), "Ajuda");
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(ui.opened.size(), 2u);
    for (const QUrl &url : ui.opened) EXPECT_EQ(url, QUrl::fromLocalFile(program + "/ajuda/AjudaBackup.html"));
}

// SetAutoStart is set before show, so the backup starts on its own once the dialog appears.
// qWaitFor runs the event loop until the first message arrives, and reject clears the flag.
TEST_F(BackupDialogTest, TheAutomaticBackupStartsAsSoonAsTheDialogIsShown) {
    const int exam = AddExam(AddPatient("Fábio"));
    TfrmBackup form(place, {}, program + "/ORVIA.INI", *dm);
    form.SetAutoStart(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.dialogs.empty(); }));
    EXPECT_EQ(ui.dialogs[0].text, "Backup dos Exames e Laudos concluído com êxito");
    EXPECT_EQ(BackUpOf(dm->tblExames, exam), "ORVK0001");
    form.reject();
    EXPECT_FALSE(form.autoStart());
}

}  // namespace
}  // namespace orvia::testing

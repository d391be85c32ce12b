// "Enviar ao PACS": an installation's exam exported and sent while the window's event loop
// runs, to the throw-away Orthanc of the test run (ORVIA_TEST_PACS_*) or to a server that
// never answers, the refusals before anything is sent, and the explorer's menu entry.
#include "AppConfig.h"
#include "DataModule.h"
#include "ExamFiles.h"
#include "ExplorerFixture.h"
#include "ExplorerPacs.h"
#include "IniFile.h"
#include "OrthancClient.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace orvia {
namespace {

namespace fs = std::filesystem;

// Tests sending an exam to a PACS through TExamPacsSending. Installation writes the config file
// named by kConfigFileName with the test's [PACS] section and creates tables holding one
// physician, patient and exam. It copies the example files of "Normal01", then reads the config
// back. Send exports and returns at once, the `finished` signal later carries a PacsSendResult,
// and every message reaches ScriptedUi. Live tests use a test Orthanc named by ORVIA_TEST_PACS_*
// and skip without it; others use a socket that never answers, or settings refused before sending.
// The last test drives the same send from the explorer's list action.
QString Env(const char *name) { return QString::fromLocal8Bit(std::getenv(name)); }

// A program directory with ORVIA.INI, the tables holding one patient with one exam (the files
// of an example exam), and [PACS] as the test asks.
struct Installation {
    testing::TempDir dir;
    // Members are initialised in declaration order, so `data`, `exams` and `tables` can be built
    // from `dir`, which is declared above them.
    std::string data = dir / "dados";
    std::string exams = data + "/EXAMES";
    QString tables = QString::fromStdString(data + "/Banco de Dados");
    // The random 8-character suffix lets the name check against a long-lived PACS compare with
    // this run's patient only.
    QString patientName = QStringLiteral("Paciente PACS ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    int exam = 0;
    AppConfig config;

    explicit Installation(const QString &pacsSection) {
        fs::create_directories(exams);
        fs::create_directories(tables.toStdString());
        records::CreateMissingTables(tables);
        const std::string iniPath = dir / kConfigFileName;
        {
            IniFile ini(iniPath);
            ini.WriteInteger("ORVIA", "TIPO", 2);
            ini.WriteString("ORVIA", "FATORCORRECAO", "0.024");
            ini.WriteString("ORVIA", "z0", "-120");
            ini.WriteString("DIRETORIOS", "DIRCT", data);
            ini.WriteString("DIRETORIOS", "BANCODADOS", tables.toStdString());
            ini.WriteString("DIRETORIOS", "EXAMES", exams);
            ini.WriteString("MODULOS", "ULTIMACALIB", "05/03/2026 14:07:09");
        }
        // The [PACS] section is appended as raw CRLF text. An empty `pacsSection`, as in the "no
        // PACS" case, leaves a header with no keys.
        dir.Write(kConfigFileName, dir.Read(kConfigFileName) + "[PACS]\r\n" + pacsSection.toStdString());
        // The config is read only after the append, so it includes the PACS settings.
        ReadAppConfig(IniFile(iniPath), config);

        // A local data module is used only to write the rows and goes away when the constructor
        // ends.
        records::TDMPrincipal rows(tables);
        for (records::TTable *table : {&rows.tblMedicos, &rows.tblPacientes, &rows.tblExames}) EXPECT_TRUE(table->Open());
        rows.tblMedicos.Append();
        rows.tblMedicos.SetValue("Nome", QStringLiteral("Dra. Teste"));
        EXPECT_TRUE(rows.tblMedicos.Post());
        const int physician = rows.tblMedicos.Key();
        rows.tblPacientes.Append();
        rows.tblPacientes.SetValue("Nome", patientName);
        rows.tblPacientes.SetValue("Sexo", QStringLiteral("F"));
        EXPECT_TRUE(rows.tblPacientes.Post());
        const int patient = rows.tblPacientes.Key();
        rows.tblExames.Append();
        rows.tblExames.SetValue("Olho", QStringLiteral("OD"));
        rows.tblExames.SetValue("Data", QDate(2026, 3, 4));
        rows.tblExames.SetValue("Hora", QTime(9, 15, 0));
        rows.tblExames.SetValue("CodResp", physician);
        EXPECT_TRUE(rows.tblExames.Post());
        exam = rows.tblExames.Key();
        const ExamPaths from = ExampleExamPaths(EXAMPLES_DIR, "Normal01");
        fs::create_directories(PatientDirectory(exams, patient));
        const ExamPaths to = PatientExamPaths(exams, patient, exam);
        fs::copy_file(from.a, to.a);
        fs::copy_file(from.m, to.m);
        fs::copy_file(from.d, to.d);
    }
    QString programDir() const { return QString::fromStdString(dir.path().string()); }
};

QString TestPacsSection() {
    // The values come straight from the environment, and an unset variable gives an empty string.
    // TEMPO=10 gives the live server ten seconds.
    return QStringLiteral("AET=%1\r\nHOST=%2\r\nPORTA=%3\r\nTEMPO=10\r\n")
        .arg(Env("ORVIA_TEST_PACS_AET"), Env("ORVIA_TEST_PACS_HOST"), Env("ORVIA_TEST_PACS_PORT"));
}

TEST(ExplorerPacs, SendsTheExamAndThePacsHoldsItsObjects) {
    if (Env("ORVIA_TEST_PACS_HOST").isEmpty()) GTEST_SKIP() << "no test PACS (scripts/orthanc-test-server.sh)";
    Installation installation(TestPacsSection());
    testing::ScriptedUi ui;
    QWidget window;
    TExamPacsSending sending(&window, installation.programDir(), installation.config);
    QSignalSpy ended(&sending, &TExamPacsSending::finished);

    ASSERT_TRUE(sending.Send(installation.exam)) << (ui.texts().empty() ? "" : ui.texts().back().toStdString());
    EXPECT_TRUE(sending.sending());
    auto *progress = window.findChild<QProgressDialog *>(QStringLiteral("dlgEnviandoPacs"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(progress->isModal());
    // The dialog may be deleted when the send ends, so the check after the wait accepts a dialog
    // that is either gone or hidden.
    const QPointer<QProgressDialog> shown(progress);
    // The spy's wait runs the event loop for up to 20 seconds, which is what lets the send finish
    // and emit `finished`.
    ASSERT_TRUE(ended.wait(20000));

    EXPECT_FALSE(sending.sending());
    EXPECT_TRUE(!shown || !shown->isVisible());
    // This is the first argument of the first emission of `finished`.
    const auto result = ended.front().front().value<pacs::PacsSendResult>();
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    // The maps and the report.
    ASSERT_GE(result.files.size(), 2u);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Information);
    EXPECT_TRUE(ui.dialogs[0].text.startsWith(QStringLiteral("Exame enviado ao PACS.\n")));
    EXPECT_TRUE(ui.dialogs[0].text.contains(QStringLiteral("%1 arquivo(s) enviado(s)").arg(result.files.size())))
        << ui.dialogs[0].text.toStdString();
    pacs::testing::OrthancClient orthanc(Env("ORVIA_TEST_PACS_HTTP"));
    for (const pacs::FileSendResult &file : result.files) {
        const QStringList held = orthanc.InstancesWithSopInstanceUid(file.sopInstanceUid);
        ASSERT_EQ(held.size(), 1) << file.sopInstanceUid.toStdString();
        EXPECT_EQ(orthanc.Tags(held.front()).value(QStringLiteral("PatientName")).toString(), installation.patientName);
        // The temporary export is gone once the send ended.
        EXPECT_FALSE(fs::exists(file.path.toStdString())) << file.path.toStdString();
    }
}

// A PACS that never answers: Send returns at once, the window's event loop goes on during the
// wait, a second send is refused meanwhile, and the end brings the time-out's message.
TEST(ExplorerPacs, TheWindowStaysResponsiveWhileThePacsDoesNotAnswer) {
    QTcpServer silent;
    // Port 0 picks a free port. The server accepts connections but never replies, so only TEMPO=2
    // ends the send.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    Installation installation(QStringLiteral("AET=PACS\r\nHOST=127.0.0.1\r\nPORTA=%1\r\nTEMPO=2\r\n").arg(silent.serverPort()));
    testing::ScriptedUi ui;
    QWidget window;
    TExamPacsSending sending(&window, installation.programDir(), installation.config);
    QSignalSpy ended(&sending, &TExamPacsSending::finished);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(sending.Send(installation.exam));
    const qint64 returnedAfter = clock.elapsed();
    // A second Send while the first is running is refused at once, with the busy message as the
    // only dialog.
    EXPECT_FALSE(sending.Send(installation.exam));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, kPacsBusyMessage);
    ASSERT_TRUE(ended.wait(15000));

    // Only 1500 ms is required, not the full two seconds, to leave slack for timers.
    EXPECT_GE(clock.elapsed(), 1500);
    // The export takes its moment on this thread; the two seconds of waiting do not.
    EXPECT_LT(returnedAfter, clock.elapsed() - 1500);
    // A 50 ms ticker over a wait of at least 1500 ms gives about 30 ticks while the loop runs, so
    // 15 leaves slack.
    EXPECT_GE(ticks, 15);  // the timer kept firing during the wait
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].icon, ui::DialogIcon::Error);
    EXPECT_TRUE(ui.dialogs[1].text.contains(QStringLiteral("não respondeu em 2 segundos"))) << ui.dialogs[1].text.toStdString();
    EXPECT_TRUE(ui.dialogs[1].text.contains(QStringLiteral("Nenhum arquivo foi enviado")));
}

// Refused before anything is exported or sent, each with its message.
TEST(ExplorerPacs, NoSendWithoutAPacsOrAnExam) {
    struct Case {
        const char *name;
        QString section;
        // An offset of 1000 gives a key with no row in the new tables, which hold a single exam.
        int examOffset;  // added to the installation's exam key
        const char *message;
    };
    const Case cases[] = {
        {"no PACS", QString(), 0, "não está configurado"},
        {"bad port", QStringLiteral("AET=PACS\r\nHOST=127.0.0.1\r\nPORTA=0\r\n"), 0, "PORTA=0"},
        {"AE title too long", QStringLiteral("AET=PACS_DA_CLINICA_CENTRAL\r\nHOST=127.0.0.1\r\n"), 0, "tem 23 caracteres"},
        {"exam gone", QStringLiteral("AET=PACS\r\nHOST=127.0.0.1\r\nPORTA=104\r\n"), 1000, "não encontrado"},
    };
    for (const Case &c : cases) {
        // Each case gets its own installation, UI and window, so exactly one dialog is expected
        // per case.
        Installation installation(c.section);
        testing::ScriptedUi ui;
        QWidget window;
        TExamPacsSending sending(&window, installation.programDir(), installation.config);
        EXPECT_FALSE(sending.Send(installation.exam + c.examOffset)) << c.name;
        EXPECT_FALSE(sending.sending()) << c.name;
        ASSERT_EQ(ui.dialogs.size(), 1u) << c.name;
        EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error) << c.name;
        EXPECT_TRUE(ui.dialogs[0].text.contains(QString::fromUtf8(c.message))) << c.name << ": " << ui.dialogs[0].text.toStdString();
    }
}

}  // namespace
}  // namespace orvia

namespace orvia::testing {
namespace {

// This reuses ExplorerFixture under its own name, so its test is grouped apart from the TEST cases
// above.
struct ExplorerPacsSend : ExplorerFixture {};

TEST_F(ExplorerPacsSend, TheListsMenuSendsTheSelectedExam) {
    if (Env("ORVIA_TEST_PACS_HOST").isEmpty()) GTEST_SKIP() << "no test PACS (scripts/orthanc-test-server.sh)";
    config.dataDir = dir.path().string();
    // The config file goes into the fixture's directory, which Show passes to the explorer as the
    // program directory, so the send finds [PACS] there.
    dir.Write(kConfigFileName, "[PACS]\r\n" + TestPacsSection().toStdString());
    const QString name = QStringLiteral("Benedita Souza ") + QUuid::createUuid().toString(QUuid::Id128).left(6);
    const int physician = AddPhysician(QStringLiteral("Dr. Olavo Reis"));
    const int patient = AddPatient(name, physician);
    AddExam(patient, "OS", QDate(2025, 11, 3), QTime(14, 5, 10), "T", "Normal03", physician);
    TfrmExames &form = Show();
    Select(name);
    QAction *action = form.findChild<QAction *>(QStringLiteral("actEnviarPacs"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), kSendToPacsTitle);
    // The action is attached to the list widget, which is how the list's context menu offers it.
    EXPECT_TRUE(form.lswPrincipal()->actions().contains(action));

    action->trigger();  // the patient, no exam, selected
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, kSelectExamToSendMessage);

    SelectListItem(QStringLiteral("OS - 03/11/2025 14:05:10"));
    // The spy is attached to the explorer's "pacsSending" child before triggering, so the emission
    // of `finished` is not missed.
    auto *sending = form.findChild<TExamPacsSending *>(QStringLiteral("pacsSending"));
    ASSERT_NE(sending, nullptr);
    QSignalSpy ended(sending, &TExamPacsSending::finished);
    action->trigger();
    // If the wait times out, the latest dialog's text is printed to show why.
    ASSERT_TRUE(ended.wait(20000)) << (ui.dialogs.size() > 1 ? ui.dialogs.back().text.toStdString() : "");
    ASSERT_EQ(ui.dialogs.size(), 2u);
    const auto result = ended.front().front().value<pacs::PacsSendResult>();
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    ASSERT_GE(result.files.size(), 2u);
    EXPECT_TRUE(ui.dialogs[1].text.contains(QStringLiteral("%1 arquivo(s) enviado(s)").arg(result.files.size())))
        << ui.dialogs[1].text.toStdString();
    pacs::testing::OrthancClient orthanc(Env("ORVIA_TEST_PACS_HTTP"));
    for (const pacs::FileSendResult &file : result.files) {
        const QStringList held = orthanc.InstancesWithSopInstanceUid(file.sopInstanceUid);
        ASSERT_EQ(held.size(), 1) << file.sopInstanceUid.toStdString();
        const QJsonObject tags = orthanc.Tags(held.front());
        EXPECT_EQ(tags.value(QStringLiteral("PatientName")).toString(), name);
    }
}

}  // namespace
}  // namespace orvia::testing

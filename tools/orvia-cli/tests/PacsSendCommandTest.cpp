// orvia-cli dicom --send: an example exam exported and sent to the throw-away Orthanc of the
// test run (ORVIA_TEST_PACS_*), and the failures that stop a send.
#include "CliRun.h"
#include "OrthancClient.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace orvia::cli {
namespace {

using orvia::testing::RunCli;

// An unset variable gives an empty string, which the tests take as "no test PACS".
QString Env(const char *name) { return QString::fromLocal8Bit(std::getenv(name)); }

// The REST client waits in an event loop, which needs an application object.
void EnsureApplication() {
    // Static, because QCoreApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "orvia_cli_tests";
    static char *argv[] = {name, nullptr};
    // Never destroyed: it lives as long as the test program.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// An ORVIA.INI holding only the [PACS] section `section`.
std::string PacsIni(const orvia::testing::TempDir &dir, const QString &section) {
    // An empty section leaves a [PACS] header with nothing under it, which the failure test uses
    // for "not configured".
    return dir.Write("ORVIA.INI", ("[PACS]\r\n" + section).toStdString());
}

QString TestPacsSection(const QString &calledAe) {
    // The called AE title is a parameter so the failure test can reuse the real host and port with
    // a title the PACS refuses; the local title and the TEMPO value are the same in every case.
    return QStringLiteral("AET=%1\r\nHOST=%2\r\nPORTA=%3\r\nAETLOCAL=ORVIACLI\r\nTEMPO=10\r\n")
        .arg(calledAe, Env("ORVIA_TEST_PACS_HOST"), Env("ORVIA_TEST_PACS_PORT"));
}

// The arguments that send exam `exam` (DIR/NAME; example exam Normal01 when empty) for a
// patient named `patient`.
QStringList SendArguments(const QString &patient, const std::string &ini, const QString &exam = QString()) {
    return {QStringLiteral("dicom"),        QStringLiteral("--exam"),
            exam.isEmpty() ? QStringLiteral(EXAMPLES_DIR "/Normal01") : exam, QStringLiteral("--patient-name"),
            patient,                        QStringLiteral("--eye"),
            QStringLiteral("OD"),           QStringLiteral("--date"),
            QStringLiteral("2026-01-05T10:20:30"), QStringLiteral("--send"),
            QStringLiteral("--pacs-ini"),   QString::fromStdString(ini)};
}

// Uses EXPECT rather than ASSERT: output that is not a JSON object is logged with both streams and
// gives an empty object, so the checks that follow fail one by one.
QJsonObject Answer(const orvia::testing::CliResult &run) {
    const QJsonDocument document = QJsonDocument::fromJson(run.out);
    EXPECT_TRUE(document.isObject()) << run.out.toStdString() << run.err.toStdString();
    return document.object();
}

TEST(PacsSendCommand, SendsTheExamsObjectsOnceHowEverOftenItIsSent) {
    if (Env("ORVIA_TEST_PACS_HOST").isEmpty()) GTEST_SKIP() << "no test PACS (scripts/orthanc-test-server.sh)";
    EnsureApplication();
    // Talks to the PACS over its HTTP address to see which instances it actually holds.
    pacs::testing::OrthancClient orthanc(Env("ORVIA_TEST_PACS_HTTP"));
    orvia::testing::TempDir dir;
    const std::string ini = PacsIni(dir, TestPacsSection(Env("ORVIA_TEST_PACS_AET")));
    // An exam of its own (outside the tables an exam is told apart by where its files are), so
    // its UIDs are new to the PACS on the first send.
    for (const char *part : {"a", "m", "d"})
        std::filesystem::copy_file(std::string(EXAMPLES_DIR "/Normal01") + part + ".txt", dir / (std::string("exame") + part + ".txt"));
    const QString exam = QString::fromStdString(dir / "exame");
    // Eight hex digits of a fresh UUID make the patient name unique to this run, so the
    // PatientName checks cannot match objects left by earlier runs.
    const QString patient = QStringLiteral("TESTE ENVIO ") + QUuid::createUuid().toString(QUuid::Id128).left(8);

    QStringList firstUids;
    // The same command twice: the second send must also succeed, and it must leave exactly one
    // copy of each object.
    for (int round = 0; round < 2; ++round) {
        const auto run = RunCli(SendArguments(patient, ini, exam));
        ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
        const QJsonObject answer = Answer(run);
        EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool());
        // The answer names the PACS as AET@HOST:PORT, built from the same variables used to write
        // the INI.
        EXPECT_EQ(answer.value(QStringLiteral("pacs")).toString(),
                  Env("ORVIA_TEST_PACS_AET") + u'@' + Env("ORVIA_TEST_PACS_HOST") + u':' + Env("ORVIA_TEST_PACS_PORT"));
        const QJsonArray files = answer.value(QStringLiteral("files")).toArray();
        // The maps and the report.
        ASSERT_GE(files.size(), 2);
        QStringList uids;
        for (const QJsonValue &value : files) {
            const QJsonObject file = value.toObject();
            EXPECT_TRUE(file.value(QStringLiteral("stored")).toBool());
            // The default -1 makes a missing status fail instead of reading as 0.
            EXPECT_EQ(file.value(QStringLiteral("status")).toInt(-1), 0);
            uids << file.value(QStringLiteral("sopInstanceUid")).toString();
        }
        for (const QString &uid : uids) {
            const QStringList held = orthanc.InstancesWithSopInstanceUid(uid);
            // Exactly one instance per SOP Instance UID, in both rounds, so the repeat send stored
            // no duplicate.
            ASSERT_EQ(held.size(), 1) << uid.toStdString() << " round " << round;
            EXPECT_EQ(orthanc.Tags(held.front()).value(QStringLiteral("PatientName")).toString(), patient);
        }
        // The UIDs are compared in order, so the second export must list the same objects in the
        // same sequence.
        if (round == 0) firstUids = uids;
        else EXPECT_EQ(uids, firstUids);  // the same objects again, not new ones
    }
}

// Each failure ends with status 1, its kind and message in the JSON answer and nothing stored.
TEST(PacsSendCommand, AFailedSendEndsWithStatusOneAndSaysWhy) {
    orvia::testing::TempDir dir;
    // Listening on port 0 takes a free local port; closing it straight away leaves a port where
    // nothing is expected to listen.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int closedPort = probe.serverPort();
    probe.close();
    struct Case {
        const char *name;
        QString section;
        bool needsTestPacs;
        const char *error;
        const char *message;
    };
    const Case cases[] = {
        {"no PACS configured", QString(), false, "configuracao", "não está configurado"},
        {"port out of range", QStringLiteral("AET=PACS\r\nHOST=127.0.0.1\r\nPORTA=70000\r\n"), false, "configuracao",
         "entre 1 e 65535"},
        {"nothing listens", QStringLiteral("AET=PACS\r\nHOST=127.0.0.1\r\nPORTA=%1\r\n").arg(closedPort), false,
         "conexao-recusada", "a conexão foi recusada"},
        {"wrong called AE title", TestPacsSection(QStringLiteral("OUTROPACS")), true, "associacao-rejeitada",
         "rejeitou a associação"},
    };
    for (const Case &c : cases) {
        // Only the case that needs the live PACS is skipped when none is set up; the other three
        // run anywhere.
        if (c.needsTestPacs && Env("ORVIA_TEST_PACS_HOST").isEmpty()) continue;
        // A directory for each case, because PacsIni always writes the same file name, ORVIA.INI.
        orvia::testing::TempDir caseDir;
        const auto run = RunCli(SendArguments(QStringLiteral("TESTE FALHA"), PacsIni(caseDir, c.section)));
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.err.toStdString();
        const QJsonObject answer = Answer(run);
        // The default true makes a missing ok field count as a failed check.
        EXPECT_FALSE(answer.value(QStringLiteral("ok")).toBool(true)) << c.name;
        EXPECT_EQ(answer.value(QStringLiteral("error")).toString().toStdString(), c.error) << c.name;
        EXPECT_TRUE(answer.value(QStringLiteral("message")).toString().contains(QString::fromUtf8(c.message)))
            << c.name << ": " << answer.value(QStringLiteral("message")).toString().toStdString();
        // A file without a stored field fails as well, while an empty or missing files array
        // passes.
        for (const QJsonValue &file : answer.value(QStringLiteral("files")).toArray())
            EXPECT_FALSE(file.toObject().value(QStringLiteral("stored")).toBool(true)) << c.name;
        EXPECT_FALSE(run.err.isEmpty()) << c.name;
    }
}

TEST(PacsSendCommand, BadArgumentsEndWithStatusTwo) {
    orvia::testing::TempDir dir;
    // An INI with no PORTA. The cases are: no exam given, an INI file that does not exist, and an
    // unknown option. These are argument errors, so they exit with 2, not the 1 of a failed send.
    const std::string ini = PacsIni(dir, QStringLiteral("AET=PACS\r\nHOST=127.0.0.1\r\n"));
    const QStringList cases[] = {
        {QStringLiteral("dicom"), QStringLiteral("--send"), QStringLiteral("--pacs-ini"), QString::fromStdString(ini)},
        {QStringLiteral("dicom"), QStringLiteral("--exam-code"), QStringLiteral("1"), QStringLiteral("--send"),
         QStringLiteral("--pacs-ini"), QString::fromStdString(dir / "missing.ini")},
        {QStringLiteral("dicom"), QStringLiteral("--exam"), QStringLiteral(EXAMPLES_DIR "/Normal01"),
         QStringLiteral("--send"), QStringLiteral("--unknown"), QStringLiteral("x")},
    };
    for (const QStringList &arguments : cases) {
        const auto run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(u' ').toStdString() << ": " << run.err.toStdString();
        // Every argument error begins with the program's "orvia-cli: " prefix on stderr.
        EXPECT_TRUE(run.err.startsWith("orvia-cli: ")) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace orvia::cli

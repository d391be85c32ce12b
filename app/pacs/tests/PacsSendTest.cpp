// Sends to the throw-away Orthanc of the test run (ORVIA_TEST_PACS_*), to a small storage SCP
// that refuses or breaks off, and to ports where nothing listens or where a server accepts the
// connection and never answers.
#include "DicomFixture.h"
#include "OrthancClient.h"
#include "PacsSend.h"
#include "TempDir.h"
#include "TestStoreScp.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvia::pacs {
namespace {

using testing::ObjectKind;
using testing::ObjectSpec;
using testing::OrthancClient;
using testing::WriteObject;

// An unset variable gives a null pointer, which reads as an empty string. TestPacs relies on this
// to signal that the run has no test PACS.
QString Env(const char *name) { return QString::fromLocal8Bit(std::getenv(name)); }

// The test PACS's node, or an empty host when the run has none.
PacsNode TestPacs() {
    PacsNode node;
    node.host = Env("ORVIA_TEST_PACS_HOST");
    // A missing or non-numeric port becomes 0.
    node.port = Env("ORVIA_TEST_PACS_PORT").toInt();
    node.calledAeTitle = Env("ORVIA_TEST_PACS_AET");
    node.callingAeTitle = QStringLiteral("ORVIATESTE");
    node.timeoutSeconds = 10;
    return node;
}

// A macro rather than a function, because GTEST_SKIP must return from the test body itself and
// `orthanc` must be declared in the test's scope. The declaration follows the unbraced if, so it
// runs only when the test was not skipped.
#define REQUIRE_TEST_PACS()                                                                              \
    if (TestPacs().host.isEmpty()) GTEST_SKIP() << "no test PACS (scripts/orthanc-test-server.sh)"; \
    OrthancClient orthanc(Env("ORVIA_TEST_PACS_HTTP"))

// A port of this machine where nothing listens: one the system just gave and took back.
int ClosedPort() {
    // Port 0 makes the system choose a free port. EXPECT rather than ASSERT, because ASSERT cannot
    // be used in a function that returns a value.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    return port;
}

QStringList Paths(const std::vector<std::string> &paths) {
    QStringList list;
    for (const std::string &path : paths) list << QString::fromStdString(path);
    return list;
}

TEST(PacsSend, StoresEveryFileOfTwoKindsAndThePacsHoldsThem) {
    REQUIRE_TEST_PACS();
    orvia::testing::TempDir dir;
    const std::string study = testing::NewUid();
    const std::string map = dir / "map.dcm";
    const std::string report = dir / "report.dcm";
    // Both files share one study but differ in kind, so a single association carries two SOP
    // classes and two transfer syntaxes.
    const std::string mapUid = WriteObject(map, {ObjectKind::SecondaryCapture, "", "ORVIA-TESTE", study, ""});
    const std::string reportUid = WriteObject(report, {ObjectKind::EncapsulatedPdf, "", "ORVIA-TESTE", study, ""});

    const PacsSendResult result = SendToPacs(Paths({map, report}), TestPacs());

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("2 arquivo(s) enviado(s)"))) << result.message.toStdString();
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_EQ(result.storedCount(), 2);
    // These are the classes WriteObject picks for each kind when the spec gives none.
    const std::pair<std::string, const char *> expected[] = {{mapUid, "1.2.840.10008.5.1.4.1.1.7"},
                                                             {reportUid, "1.2.840.10008.5.1.4.1.1.104.1"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const FileSendResult &file = result.files[i];
        EXPECT_TRUE(file.stored && file.answered);
        // Status 0 is a plain success, so no warning was attached.
        EXPECT_EQ(file.status, 0u);
        EXPECT_EQ(file.sopInstanceUid.toStdString(), expected[i].first);
        const QStringList held = orthanc.InstancesWithSopInstanceUid(file.sopInstanceUid);
        // Exactly one held instance shows that the object arrived once, under its own SOP Instance
        // UID.
        ASSERT_EQ(held.size(), 1) << expected[i].first;
        const QJsonObject tags = orthanc.Tags(held.front());
        EXPECT_EQ(tags.value(QStringLiteral("SOPClassUID")).toString().toStdString(), expected[i].second);
        EXPECT_EQ(tags.value(QStringLiteral("StudyInstanceUID")).toString().toStdString(), study);
    }
}

TEST(PacsSend, SendingTheSameObjectsAgainKeepsOneCopy) {
    REQUIRE_TEST_PACS();
    orvia::testing::TempDir dir;
    const std::string path = dir / "report.dcm";
    // A default spec: a PDF with fresh UIDs.
    const std::string uid = WriteObject(path, {});
    // The second round sends an instance the PACS already holds. The send must still succeed and
    // must not create a second copy.
    for (int round = 0; round < 2; ++round) {
        const PacsSendResult result = SendToPacs(Paths({path}), TestPacs());
        ASSERT_TRUE(result.ok()) << "round " << round << ": " << result.message.toStdString();
        EXPECT_EQ(orthanc.InstancesWithSopInstanceUid(QString::fromStdString(uid)).size(), 1) << "round " << round;
    }
}

TEST(PacsSend, AWrongCalledAeTitleIsRejectedAndNothingArrives) {
    REQUIRE_TEST_PACS();
    orvia::testing::TempDir dir;
    const std::string path = dir / "report.dcm";
    const std::string uid = WriteObject(path, {});
    PacsNode node = TestPacs();
    node.calledAeTitle = QStringLiteral("OUTROPACS");
    QElapsedTimer clock;
    clock.start();
    const PacsSendResult result = SendToPacs(Paths({path}), node);
    // The node's time-out is 10 seconds. Finishing under 5 shows that the rejection itself is
    // reported, not a wait that ran out.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(result.error, SendError::AssociationRejected);
    EXPECT_TRUE(result.message.contains(QStringLiteral("rejeitou a associação"))) << result.message.toStdString();
    // The message names the setting and value the operator should check.
    EXPECT_TRUE(result.message.contains(QStringLiteral("AET=OUTROPACS"))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("Nenhum arquivo foi enviado"))) << result.message.toStdString();
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_FALSE(result.files[0].stored);
    EXPECT_EQ(result.files[0].error, SendError::AssociationRejected);
    // The rejected association must leave nothing in the PACS.
    EXPECT_TRUE(orthanc.InstancesWithSopInstanceUid(QString::fromStdString(uid)).isEmpty());
}

// The called AE title matches the one each TestStoreScp below is started with. The calling AE
// title is left as PacsNode sets it by default.
PacsNode NodeOf(const testing::TestStoreScp &scp) {
    PacsNode node;
    node.host = QStringLiteral("127.0.0.1");
    node.port = scp.port();
    node.calledAeTitle = QStringLiteral("TESTSCP");
    node.timeoutSeconds = 10;
    return node;
}

// The PACS refuses one of the files and keeps another with a warning: the others are stored,
// the send is no success and says how much got through.
TEST(PacsSend, AStoreRefusedGivesItsStatusAndTheSendIsIncomplete) {
    // By the expectations below, this SCP answers objects of patient RECUSAR with 0xA700 and
    // objects of patient AVISO with the warning status 0xB000.
    testing::TestStoreScp scp({"TESTSCP", {{"RECUSAR", 0xA700}, {"AVISO", 0xB000}}, 0, ""});
    ASSERT_TRUE(scp.listening());
    orvia::testing::TempDir dir;
    const std::string accepted = dir / "accepted.dcm";
    const std::string refused = dir / "refused.dcm";
    const std::string warned = dir / "warned.dcm";
    const std::string acceptedUid = WriteObject(accepted, {});
    // The third field of the spec is the patient ID, which selects the SCP's answer.
    WriteObject(refused, {ObjectKind::SecondaryCapture, "", "RECUSAR", "", ""});
    const std::string warnedUid = WriteObject(warned, {ObjectKind::EncapsulatedPdf, "", "AVISO", "", ""});

    const PacsSendResult result = SendToPacs(Paths({accepted, refused, warned}), NodeOf(scp));

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, SendError::StoreRefused);
    // The file is named by its base name, and the status is given in lowercase hex followed by
    // StoreStatusText's words.
    EXPECT_TRUE(result.message.contains(QStringLiteral("O PACS recusou o arquivo refused.dcm (status 0xa700: PACS sem espaço")))
        << result.message.toStdString();
    // "2 de 3" counts the warned file as stored, matching `stored` being true for a warning
    // status.
    EXPECT_TRUE(result.message.contains(QStringLiteral("2 de 3 arquivos"))) << result.message.toStdString();
    ASSERT_EQ(result.files.size(), 3u);
    EXPECT_TRUE(result.files[0].stored);
    // A plain success carries no message, while the warned file below does.
    EXPECT_TRUE(result.files[0].message.isEmpty());
    EXPECT_FALSE(result.files[1].stored);
    EXPECT_TRUE(result.files[1].answered);
    EXPECT_EQ(result.files[1].status, 0xA700u);
    EXPECT_EQ(result.files[1].error, SendError::StoreRefused);
    EXPECT_TRUE(result.files[2].stored);
    EXPECT_EQ(result.files[2].status, 0xB000u);
    EXPECT_TRUE(result.files[2].message.contains(QStringLiteral("aviso"))) << result.files[2].message.toStdString();
    // The SCP's record holds the stored UIDs in order, without the refused one.
    EXPECT_EQ(scp.Stored(), (std::vector<std::string>{acceptedUid, warnedUid}));
}

// The association breaks off in the middle: what was confirmed is reported, the rest as not
// sent, and the whole as a failure.
TEST(PacsSend, AnAssociationBrokenOffMidwayIsNoSuccess) {
    // With 2 here, the expectations below show the first file confirmed and the association
    // breaking during the second.
    testing::TestStoreScp scp({"TESTSCP", {}, 2, ""});
    ASSERT_TRUE(scp.listening());
    orvia::testing::TempDir dir;
    std::vector<std::string> paths;
    std::string firstUid;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(dir / ("object" + std::to_string(i) + ".dcm"));
        const std::string uid = WriteObject(paths.back(), {});
        if (i == 0) firstUid = uid;
    }
    QElapsedTimer clock;
    clock.start();
    const PacsSendResult result = SendToPacs(Paths(paths), NodeOf(scp));
    // Finishing under 8 seconds, below the 10-second time-out, shows the break is detected
    // directly rather than by waiting.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(result.error, SendError::ConnectionLost) << result.message.toStdString();
    // object1.dcm is the second file, indexes starting at 0.
    EXPECT_TRUE(result.message.contains(QStringLiteral("durante o envio de object1.dcm"))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("1 de 3 arquivos"))) << result.message.toStdString();
    ASSERT_EQ(result.files.size(), 3u);
    EXPECT_TRUE(result.files[0].stored);
    EXPECT_FALSE(result.files[1].stored);
    // No C-STORE response came for the file in flight, so it is unanswered, not refused.
    EXPECT_FALSE(result.files[1].answered);
    EXPECT_FALSE(result.files[2].stored);
    // The third file is never sent and is marked with the failure that stopped the association.
    EXPECT_EQ(result.files[2].error, SendError::ConnectionLost);
    EXPECT_EQ(scp.Stored(), std::vector<std::string>{firstUid});
}

// Objects of a class the PACS does not take: alone, the association finds nothing to agree on;
// beside an accepted one, that one is stored and the other reported.
TEST(PacsSend, AnObjectClassThePacsDoesNotTakeIsReported) {
    testing::TestStoreScp scp({"TESTSCP", {}, 0, ""});
    ASSERT_TRUE(scp.listening());
    orvia::testing::TempDir dir;
    const std::string accepted = dir / "accepted.dcm";
    const std::string other = dir / "other.dcm";
    const std::string acceptedUid = WriteObject(accepted, {});
    // Corneal Topography Map Storage, which this PACS does not take.
    WriteObject(other, {ObjectKind::EncapsulatedPdf, "", "ORVIA-TESTE", "", "1.2.840.10008.5.1.4.1.1.82.1"});

    // With no file the PACS accepts, the send fails at negotiation and nothing is stored.
    const PacsSendResult alone = SendToPacs(Paths({other}), NodeOf(scp));
    EXPECT_EQ(alone.error, SendError::NotAccepted) << alone.message.toStdString();
    EXPECT_TRUE(alone.message.contains(QStringLiteral("não aceita nenhum dos tipos de objeto"))) << alone.message.toStdString();
    EXPECT_EQ(alone.storedCount(), 0);

    // The unaccepted file comes first, so the check proves the accepted one after it is still sent
    // on the same association.
    const PacsSendResult mixed = SendToPacs(Paths({other, accepted}), NodeOf(scp));
    EXPECT_EQ(mixed.error, SendError::NotAccepted) << mixed.message.toStdString();
    // The message names both the SOP class and the file, so the operator can tell which object the
    // PACS does not take.
    EXPECT_TRUE(mixed.message.contains(QStringLiteral("classe SOP 1.2.840.10008.5.1.4.1.1.82.1 (arquivo other.dcm)")))
        << mixed.message.toStdString();
    EXPECT_TRUE(mixed.message.contains(QStringLiteral("1 de 2 arquivos"))) << mixed.message.toStdString();
    ASSERT_EQ(mixed.files.size(), 2u);
    EXPECT_FALSE(mixed.files[0].stored);
    // No C-STORE went out for the unaccepted file, so it was never answered.
    EXPECT_FALSE(mixed.files[0].answered);
    EXPECT_TRUE(mixed.files[1].stored);
    EXPECT_EQ(scp.Stored(), std::vector<std::string>{acceptedUid});
}

// A PACS that knows only some workstations rejects the association of any other calling AE
// title, and says so.
TEST(PacsSend, AnUnknownCallingAeTitleIsRejected) {
    // By the expectations below, this SCP accepts associations only from calling AE title
    // TOPOGRAFO1.
    testing::TestStoreScp scp({"TESTSCP", {}, 0, "TOPOGRAFO1"});
    ASSERT_TRUE(scp.listening());
    orvia::testing::TempDir dir;
    const std::string path = dir / "report.dcm";
    const std::string uid = WriteObject(path, {});
    PacsNode node = NodeOf(scp);
    node.callingAeTitle = QStringLiteral("TOPOGRAFO2");
    const PacsSendResult rejected = SendToPacs(Paths({path}), node);
    EXPECT_EQ(rejected.error, SendError::AssociationRejected) << rejected.message.toStdString();
    // The message names the calling-title setting, since that is what the PACS refused.
    EXPECT_TRUE(rejected.message.contains(QStringLiteral("AETLOCAL=TOPOGRAFO2"))) << rejected.message.toStdString();
    EXPECT_TRUE(scp.Stored().empty());

    // The same file and node succeed with the known title, which shows the rejection came from the
    // calling title alone.
    node.callingAeTitle = QStringLiteral("TOPOGRAFO1");
    const PacsSendResult accepted = SendToPacs(Paths({path}), node);
    EXPECT_TRUE(accepted.ok()) << accepted.message.toStdString();
    EXPECT_EQ(scp.Stored(), std::vector<std::string>{uid});
}

// A damaged file stops the whole send before anything goes out, so the PACS never holds part
// of an exam because of it.
TEST(PacsSend, AnUnreadableFileSendsNothing) {
    // The test PACS is used so the final check can show that even the good file never arrived.
    REQUIRE_TEST_PACS();
    orvia::testing::TempDir dir;
    const std::string good = dir / "good.dcm";
    const std::string goodUid = WriteObject(good, {});
    // The 128-byte preamble and the DICM marker make it look like a DICOM file, but what follows
    // cannot be parsed.
    const std::string damaged = dir.Write("damaged.dcm", std::string(128, '\0') + "DICM" + std::string(10, '\x7f'));
    const std::string missing = dir / "missing.dcm";

    // The good file comes first in both rounds. Because it still is not stored, every file must be
    // read before any association is opened.
    for (const std::string &bad : {damaged, missing}) {
        const PacsSendResult result = SendToPacs(Paths({good, bad}), TestPacs());
        EXPECT_EQ(result.error, SendError::UnreadableFile) << bad;
        EXPECT_TRUE(result.message.contains(QStringLiteral("não é um objeto DICOM legível"))) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QStringLiteral("Nenhum arquivo foi enviado"))) << result.message.toStdString();
        EXPECT_EQ(result.storedCount(), 0);
        // The good file is marked too, because the whole send stopped before anything went out.
        EXPECT_EQ(result.files[0].error, SendError::UnreadableFile);
        EXPECT_EQ(result.files[1].error, SendError::UnreadableFile);
    }
    // Checked after both rounds, so neither the damaged nor the missing file let the good one
    // through.
    EXPECT_TRUE(orthanc.InstancesWithSopInstanceUid(QString::fromStdString(goodUid)).isEmpty());
}

// Failures before any association: each gives its own message, quickly, and sends nothing.
TEST(PacsSend, ConnectionFailuresGiveTheirMessageQuickly) {
    orvia::testing::TempDir dir;
    const std::string path = dir / "report.dcm";
    WriteObject(path, {});
    // Accepts connections (the system completes them) but never reads nor answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));

    struct Case {
        const char *name;
        PacsNode node;
        SendError error;
        const char *message;
        // Each case's elapsed-time window. Lower bounds above 0 show that a time-out was really
        // waited out.
        qint64 atLeastMs;
        qint64 atMostMs;
    };
    const auto node = [](const char *host, int port, int timeout) {
        PacsNode n;
        n.host = QString::fromLatin1(host);
        n.port = port;
        n.calledAeTitle = QStringLiteral("PACS");
        n.timeoutSeconds = timeout;
        return n;
    };
    const Case cases[] = {
        {"nothing listens", node("127.0.0.1", ClosedPort(), 20), SendError::ConnectionRefused, "a conexão foi recusada", 0,
         3000},
        {"never answers", node("127.0.0.1", silent.serverPort(), 2), SendError::TimedOut, "não respondeu em 2 segundos",
         1500, 6000},
        {"unknown host", node("pacs.invalid", 104, 20), SendError::HostNotFound, "não foi encontrado", 0, 10000},
        {"not configured", node("", 104, 20), SendError::NotConfigured, "informe HOST", 0, 100},
    };
    for (const Case &c : cases) {
        QElapsedTimer clock;
        clock.start();
        const PacsSendResult result = SendToPacs(Paths({path}), c.node);
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(result.error, c.error) << c.name << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.message))) << c.name << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QStringLiteral("Nenhum arquivo foi enviado"))) << c.name;
        EXPECT_GE(elapsed, c.atLeastMs) << c.name;
        EXPECT_LE(elapsed, c.atMostMs) << c.name;
        // ASSERT inside the loop ends the whole test, so `files[0]` below is never read from an
        // empty result.
        ASSERT_EQ(result.files.size(), 1u);
        EXPECT_FALSE(result.files[0].stored) << c.name;
        EXPECT_EQ(result.files[0].error, c.error) << c.name;
    }
}

}  // namespace
}  // namespace orvia::pacs

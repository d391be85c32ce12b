// The installation identifier and the UIDs derived from it.
#include "DicomUids.h"
#include "TempDir.h"

#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvia::dicom {
namespace {

// Each case pairs a string with whether IsValidUid must accept it: dot-separated decimal
// components, none empty, none with a leading zero unless the component is just 0 (as in 2.25.0),
// only digits, and at most 64 characters.
TEST(DicomUids, ValidityFollowsTheUidRules) {
    const struct {
        const char *uid;
        bool valid;
    } cases[] = {
        {"1.2.840.10008.5.1.4.1.1.82.1", true},
        {"2.25.0", true},
        {"2.25.329800735698586629295641978511506172918", true},
        {"", false},
        {"1..2", false},
        {"1.2.", false},
        {".1.2", false},
        {"1.02.3", false},
        {"1.2.a", false},
        {"1.2 .3", false},
        {"1.2.3456789012345678901234567890123456789012345678901234567890123", false},  // 65 characters
    };
    // Streaming c.uid into the failure message names the case that failed.
    for (const auto &c : cases) EXPECT_EQ(IsValidUid(QString::fromLatin1(c.uid)), c.valid) << c.uid;
    // 64 characters exactly is allowed.
    EXPECT_TRUE(IsValidUid(QStringLiteral("1.2.") + QString(60, u'9')));
}

// A derived UID sits under the 2.25 root, repeats for the same installation and name, and changes
// when either of them changes.
TEST(DicomUids, DerivedUidsAreValidStableAndApart) {
    const QString a = DerivedUid(QStringLiteral("installation-1"), QStringLiteral("exam 7"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("2.25.")));
    EXPECT_TRUE(IsValidUid(a)) << a.toStdString();
    EXPECT_EQ(a, DerivedUid(QStringLiteral("installation-1"), QStringLiteral("exam 7")));
    EXPECT_NE(a, DerivedUid(QStringLiteral("installation-2"), QStringLiteral("exam 7")));
    EXPECT_NE(a, DerivedUid(QStringLiteral("installation-1"), QStringLiteral("exam 8")));
    // Many names: every UID valid (no leading zero even when the UUID's high bits are 0).
    for (int i = 0; i < 2000; ++i) {
        const QString uid = DerivedUid(QStringLiteral("x"), QString::number(i));
        // ASSERT stops at the first invalid UID instead of reporting up to 2000 failures.
        ASSERT_TRUE(IsValidUid(uid)) << uid.toStdString();
    }
}

// The first call creates the identifier, the second must return the same one, and it must be
// stored in the installation file under the DICOM group's INSTALACAO key.
TEST(DicomUids, InstallationIdentifierIsMadeOnceAndKept) {
    const testing::TempDir dir;
    const QString data = QString::fromStdString(dir.path().string());
    const QString first = InstallationIdentifier(data);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(InstallationIdentifier(data), first);
    // Reading the file directly checks what is kept on disk, not only what the function returns.
    const QSettings ini(QString::fromStdString(dir / kInstallationFileName), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("DICOM/INSTALACAO")).toString(), first);
    // Another installation gets another identifier.
    const testing::TempDir other;
    EXPECT_NE(InstallationIdentifier(QString::fromStdString(other.path().string())), first);
}

// Eight threads make the first request for one fresh directory at the same time; all must get the
// same non-empty identifier, so concurrent first calls must settle on a single stored value.
TEST(DicomUids, ConcurrentFirstUsesAgreeOnOneIdentifier) {
    const testing::TempDir dir;
    const QString data = QString::fromStdString(dir.path().string());
    std::vector<QString> ids(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, and the vector is sized before any thread starts, so
    // it never reallocates and needs no lock.
    for (std::size_t i = 0; i < ids.size(); ++i) threads.emplace_back([&, i] { ids[i] = InstallationIdentifier(data); });
    for (std::thread &thread : threads) thread.join();
    for (const QString &id : ids) EXPECT_EQ(id, ids[0]);
    EXPECT_FALSE(ids[0].isEmpty());
}

// A stored value that is not a UUID is replaced by a new identifier, which is then kept; a data
// directory that does not exist gives an empty result and a non-empty error text.
TEST(DicomUids, DamagedOrUnwritableFilesAreHandled) {
    const testing::TempDir dir;
    const QString data = QString::fromStdString(dir.path().string());
    // The file is written by hand with CRLF line endings and an INSTALACAO value that is not a
    // UUID.
    dir.Write(kInstallationFileName, "[DICOM]\r\nINSTALACAO=not-a-uuid\r\n");
    const QString made = InstallationIdentifier(data);
    EXPECT_FALSE(made.isEmpty());
    EXPECT_NE(made, QStringLiteral("not-a-uuid"));
    EXPECT_EQ(InstallationIdentifier(data), made);

    QString error;
    // The "missing" subdirectory is never created.
    EXPECT_TRUE(InstallationIdentifier(QString::fromStdString(dir / "missing"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace orvia::dicom

/*
 * Drives the loaded backup library through the fixture. It covers creating a backup from exam and
 * report lists, the identity a medium gets or keeps, the failure code, the fixed position of the
 * last-backup date in the summary, and restores with matching and mismatching manifests. Besides
 * return codes, the tests inspect the medium's files, its Manifesto.txt and the BackUp.ini
 * counters directly.
 */
#include "BackupFixture.h"
#include "IniFile.h"

#include <QFileInfo>

namespace orvia::testing {
namespace {

using BackupLibraryTest = BackupLibraryFixture;

// Two exams, 10 and 11, each listed with its a, d and m lines.
const QStringList kExamList = {"1\\10a.txt", "1\\10d.txt", "1\\10m.txt", "1\\11a.txt", "1\\11d.txt", "1\\11m.txt"};

TEST_F(BackupLibraryTest, CopiesTheListedFilesAndAnswersOneLinePerExamAndReport) {
    WriteFile(exams + "/1/10a.txt", "a10");
    WriteFile(exams + "/1/10d.txt", "d10");
    WriteFile(exams + "/1/10m.txt", "m10");
    WriteFile(exams + "/1/11m.txt", "only the m file");  // its a and d files are missing
    WriteFile(reports + "/1/5l.txt", "laudo 5");
    QStringList examResult, reportResult;
    EXPECT_GE(Create(kExamList, {"1\\5l.txt"}, examResult, reportResult), 0);
    // Two lines, because exam 11 still counts although only its m file exists.
    EXPECT_EQ(examResult, QStringList({"ORVK0001", "ORVK0001"}));
    EXPECT_EQ(reportResult, QStringList({"ORVK0001"}));
    EXPECT_EQ(ReadFile(medium + "/zip.dat"), "ORVK0001");
    EXPECT_EQ(ReadFile(medium + "/EXAMES/1/11m.txt"), "only the m file");
    EXPECT_FALSE(QFileInfo::exists(medium + "/EXAMES/1/11a.txt"));
    EXPECT_EQ(ReadFile(medium + "/LAUDOS/1/5l.txt"), "laudo 5");
    const QList<QByteArray> manifest = ReadFile(medium + "/Manifesto.txt").split('\n');
    EXPECT_TRUE(manifest.contains(Sha("a10") + "\t3\tEXAMES/1/10a.txt\r"));
    EXPECT_TRUE(manifest.contains(Sha("laudo 5") + "\t7\tLAUDOS/1/5l.txt\r"));
    // The manifest holds 10a, 10d, 10m, 11m and 5l. Splitting on "\n" alone leaves a "\r" on each
    // line and an empty last piece.
    EXPECT_EQ(manifest.size(), 6);  // five files and the end of the last line
    const IniFile ini((data + "/BackUp.ini").toStdString());
    EXPECT_EQ(ini.ReadInteger("BACKUP", "NumExamDisco", -1), 2);
    // Four exam files were copied, against two exams in NumExamDisco.
    EXPECT_EQ(ini.ReadInteger("BACKUP", "NumArquivos", -1), 4);
    EXPECT_EQ(ini.ReadInteger("BACKUP", "NumLauDisco", -1), 1);
}

TEST_F(BackupLibraryTest, AMediumWithItsOwnIdentityKeepsIt) {
    WriteFile(medium + "/zip.dat", "ORVK0007");
    WriteFile(exams + "/2/20m.txt", "m");
    QStringList examResult, reportResult;
    EXPECT_GE(Create({"2\\20a.txt", "2\\20d.txt", "2\\20m.txt"}, {}, examResult, reportResult), 0);
    // The existing identity 7 is kept although DiscoAtual is 1, and the missing a and d files
    // still give a single exam line.
    EXPECT_EQ(examResult, QStringList({"ORVK0007"}));
    EXPECT_TRUE(reportResult.isEmpty());
}

TEST_F(BackupLibraryTest, FailsWithoutMarkingWhenTheDestinationIsMissingOrAPathClimbsOut) {
    struct Case {
        const char *name;
        QStringList list;
        bool removeMedium;
    };
    const Case cases[] = {{"medium removed", {"1\\10a.txt"}, true},
                          {"path outside the exam root", {"..\\..\\ORVIA.INI"}, false},
                          {"absolute path", {"/etc/hostname"}, false}};
    WriteFile(exams + "/1/10a.txt", "a10");
    for (const Case &c : cases) {
        if (c.removeMedium) QDir(medium).removeRecursively();
        // The results start non-empty, so the test sees that a failed call leaves them empty.
        QStringList examResult{"x"}, reportResult{"x"};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Create(c.list, {}, examResult, reportResult), -1) << c.name;
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("Backup: "), std::string::npos) << c.name << error;
        EXPECT_TRUE(examResult.isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(medium + "/ORVIA.INI")) << c.name;
    }
}

TEST_F(BackupLibraryTest, SummaryHasTheLastBackupDateAtLine6Characters26To35) {
    IniFile((data + "/BackUp.ini").toStdString()).WriteString("BACKUP", "UltimoBackup", "03/02/2025 18:40:00");
    MemoryStream summary;
    EXPECT_EQ(library.InfoBackup(nullptr, summary.stream(), 3), 1);
    QStringList lines = Lines(summary);
    ASSERT_GE(lines.size(), 6);
    // Characters 25 to 34, counted from zero, sit right after kLastBackupLabel, where the date
    // begins.
    EXPECT_EQ(lines[5].mid(25, 10), "03/02/2025");
    EXPECT_EQ(lines[0], "Destino: " + medium);

    // Without a medium and before any backup: still six lines, no date.
    QDir(medium).removeRecursively();
    IniFile((data + "/BackUp.ini").toStdString()).WriteString("BACKUP", "UltimoBackup", "");
    MemoryStream none;
    // With the medium gone the call is expected to return 0 instead of 1, yet the summary must
    // still have the six lines.
    EXPECT_EQ(library.InfoBackup(nullptr, none.stream(), 3), 0);
    lines = Lines(none);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[5].mid(25), "Nunca");
}

TEST_F(BackupLibraryTest, RestorePutsTheFilesBack) {
    WriteFile(exams + "/1/10m.txt", "m10");
    WriteFile(reports + "/1/5l.txt", "laudo 5");
    QStringList examResult, reportResult;
    ASSERT_GE(Create({"1\\10a.txt", "1\\10d.txt", "1\\10m.txt"}, {"1\\5l.txt"}, examResult, reportResult), 0);
    QDir(exams).removeRecursively();
    WriteFile(reports + "/1/5l.txt", "changed after the backup");
    // Only 10m and 5l were in the manifest. The report edited after the backup gets its backed-up
    // text back.
    EXPECT_EQ(Restore(), 2);
    EXPECT_EQ(ReadFile(exams + "/1/10m.txt"), "m10");
    EXPECT_EQ(ReadFile(reports + "/1/5l.txt"), "laudo 5");
}

TEST_F(BackupLibraryTest, RestoreRefusesAMediumThatDiffersFromItsManifestAndReplacesNothing) {
    struct Case {
        const char *name;
        std::function<void(BackupLibraryTest &)> damage;
        const char *reason;
    };
    const Case cases[] = {
        {"one byte altered",
         [](BackupLibraryTest &t) {
             QByteArray bytes = ReadFile(t.medium + "/EXAMES/1/10m.txt");
             // "m10" becomes "mX0": the size is the same but the hash differs, so the reason is
             // "foi alterado".
             bytes[1] = 'X';
             t.WriteFile(t.medium + "/EXAMES/1/10m.txt", bytes);
         },
         "EXAMES/1/10m.txt foi alterado"},
        {"file missing", [](BackupLibraryTest &t) { QFile::remove(t.medium + "/LAUDOS/1/5l.txt"); },
         "LAUDOS/1/5l.txt não está no disco"},
        {"manifest missing", [](BackupLibraryTest &t) { QFile::remove(t.medium + "/Manifesto.txt"); }, "Manifesto.txt"},
    };
    for (const Case &c : cases) {
        QDir(medium).removeRecursively();
        QDir().mkpath(medium);
        WriteFile(exams + "/1/10m.txt", "m10");
        WriteFile(exams + "/1/11m.txt", "m11");
        WriteFile(reports + "/1/5l.txt", "laudo 5");
        QStringList examResult, reportResult;
        ASSERT_GE(Create({"1\\10m.txt", "1\\11m.txt"}, {"1\\5l.txt"}, examResult, reportResult), 0);
        // 11m is changed after the backup and must still read "current" after the failed restore.
        // In the missing-report case 11m sorts before LAUDOS, so only checking before copying
        // keeps it unchanged.
        WriteFile(exams + "/1/11m.txt", "current");
        c.damage(*this);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Restore(), -1) << c.name;
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(ReadFile(exams + "/1/11m.txt"), "current") << c.name;
    }
}

}  // namespace
}  // namespace orvia::testing

/*
 * Exercises the backup procedure against the SQLite installation of BackupInstallation: list
 * preparation, RunBackup, RunRestore, the automatic due check and the loading of the library. Each
 * test adds rows and files through the fixture's helpers and runs the procedure with BackupHooks
 * that fix the clock or script the space check and the medium prompt. It then reads the BackUp
 * column, BackUp.ini, the medium's manifest and the log files to see what was marked, copied or
 * left alone. The library is reached through place.module, so swapping that path leads to the
 * NoLibrary and LibraryFailed outcomes.
 */
#include "AutoBackup.h"
#include "BackupInstallation.h"
#include "Medium.h"

namespace orvia::testing {
namespace {

using namespace maintenance;
using BackupProcedureTest = BackupInstallation;

// An exam stays listed when at least one of its a, d and m files exists, and it is then listed
// under all three names. The exam row with no file and the report row with no file are deleted
// from their tables, and each gets a line in its own log under the program directory.
TEST_F(BackupProcedureTest, ARowWithOnlyItsMFileStaysWithAllThreeNamesAndRowsWithoutFilesAreDroppedAndLogged) {
    const int patient = AddPatient("Ana");
    const int whole = AddExam(patient, "adm");
    const int onlyM = AddExam(patient, "m");
    const int none = AddExam(patient, "");
    const int report = AddReport(patient);
    const int lostReport = AddReport(patient, false);
    const BackupLists lists = PrepareLists(place, *dm);
    const QString p = QString::number(patient);
    // List entries are relative to the exam or report root, with the patient folder first and a
    // backslash as separator: patient 1 and exam 2 give 1\2a.txt.
    EXPECT_EQ(lists.examList, QStringList({p + "\\" + QString::number(whole) + "a.txt", p + "\\" + QString::number(whole) + "d.txt",
                                           p + "\\" + QString::number(whole) + "m.txt", p + "\\" + QString::number(onlyM) + "a.txt",
                                           p + "\\" + QString::number(onlyM) + "d.txt", p + "\\" + QString::number(onlyM) + "m.txt"}));
    // Only the rows that stay are in examKeys, so the exam without files is absent.
    EXPECT_EQ(lists.examKeys, std::vector<int>({whole, onlyM}));
    EXPECT_EQ(lists.reportList, QStringList({p + "\\" + QString::number(report) + "l.txt"}));
    EXPECT_EQ(BackUpOf(dm->tblExames, none), "<none>");
    EXPECT_EQ(BackUpOf(dm->tblLaudos, lostReport), "<none>");
    // Each log holds exactly one CRLF-terminated UTF-8 line naming patient\key of the dropped row.
    EXPECT_EQ(Read(program + "/LogBackupExame.txt"), QStringLiteral("Exame não encontrado: %1\\%2\r\n").arg(patient).arg(none).toUtf8());
    EXPECT_EQ(Read(program + "/LogBackupLaudo.txt"),
              QStringLiteral("Laudo não encontrado: %1\\%2\r\n").arg(patient).arg(lostReport).toUtf8());
}

TEST_F(BackupProcedureTest, BackupMarksTheRowsAndCopiesTheDatabaseAndRestoreBringsItAllBack) {
    const int patient = AddPatient("Bruno");
    const int exam = AddExam(patient);
    const int report = AddReport(patient);
    BackupHooks hooks;
    // A fixed clock makes the UltimoBackup stamp and the safety-copy folder name predictable.
    hooks.now = [] { return QDateTime(QDate(2025, 3, 4), QTime(18, 30)); };
    const BackupOutcome outcome = RunBackup(place, *dm, nullptr, hooks);
    ASSERT_EQ(outcome.status, BackupStatus::Done) << outcome.message.toStdString();
    // The first backup gives every copied row the same mark, ORVK0001, reports as well as exams.
    EXPECT_EQ(BackUpOf(dm->tblExames, exam), "ORVK0001");
    EXPECT_EQ(BackUpOf(dm->tblLaudos, report), "ORVK0001");
    // The tables are open again after the backup, so the data module stays usable.
    EXPECT_TRUE(dm->tblExames.active() && dm->tblPacientes.active() && dm->tblMedicos.active() && dm->tblLaudos.active());
    const backup::Manifest manifest = backup::ReadManifest(medium);
    EXPECT_TRUE(manifest.count("Banco de Dados/Exames.db"));
    EXPECT_TRUE(manifest.count("BackUp.ini"));
    // No file on the medium is reported as differing from its manifest entry.
    EXPECT_FALSE(backup::FirstBadFile(medium, manifest));
    // UltimoBackup is written as dd/MM/yyyy HH:mm:ss from hooks.now: 4 March 2025 at 18:30 gives
    // 04/03/2025 18:30:00.
    EXPECT_EQ(BackupIni().ReadString("BACKUP", "UltimoBackup", ""), "04/03/2025 18:30:00");
    // Once marked, no exam or report counts as still lacking a backup.
    const PendingCounts counts = CountWithoutBackup(place, *dm);
    EXPECT_EQ(counts.exams, 0);
    EXPECT_EQ(counts.reports, 0);
    // The database on the medium is a copy of the marked tables.
    const LibrarySummary summary = AskLibrarySummary(place, nullptr);
    // The library's summary carries the date on its sixth line, which LastBackupDate reads.
    EXPECT_EQ(LastBackupDate(summary.text), QDate(2025, 3, 4));

    // Later: a new exam, and the first exam's files lost.
    const int later = AddExam(patient);
    // Removing the m file lets the restore show that it puts exam files back.
    QFile::remove(QStringLiteral("%1/%2/%3m.txt").arg(exams).arg(patient).arg(exam));
    hooks.now = [] { return QDateTime(QDate(2025, 3, 9), QTime(8, 5, 1)); };
    // The restore replaces the whole database with the medium's copy, so the exam added after the
    // backup vanishes while the first exam keeps its mark.
    const RestoreOutcome restored = RunRestore(place, *dm, nullptr, hooks);
    ASSERT_EQ(restored.status, BackupStatus::Done) << restored.message.toStdString();
    EXPECT_EQ(Read(QStringLiteral("%1/%2/%3m.txt").arg(exams).arg(patient).arg(exam)),
              QStringLiteral("m do exame %1\r\n").arg(exam).toUtf8());
    EXPECT_EQ(BackUpOf(dm->tblExames, later), "<none>");  // the database is the backup's
    EXPECT_EQ(BackUpOf(dm->tblExames, exam), "ORVK0001");
    // The safety-copy folder sits beside the database folder and is named from the clock as
    // yyyy-MM-dd HH.mm.ss: 9 March 2025 at 08:05:01 gives 2025-03-09 08.05.01.
    const QString safety = data + "/Banco de Dados - antes da restauração 2025-03-09 08.05.01";
    EXPECT_EQ(restored.safetyCopy, safety);
    EXPECT_TRUE(QFileInfo::exists(safety + "/Exames.db"));
    EXPECT_TRUE(restored.message.startsWith("Restauração concluída com êxito\r\n"));
    EXPECT_TRUE(restored.message.contains(safety));
    // The safety copy holds the exam that the restore replaced.
    records::TDMPrincipal before(safety);
    ASSERT_TRUE(before.tblExames.Open());
    before.tblExames.ClearMasterLink();
    EXPECT_TRUE(before.tblExames.Locate(later));
}

// A failure part way through must leave no row marked and UltimoBackup empty, so the next run
// picks up the same rows.
TEST_F(BackupProcedureTest, ABackupThatFailsPartWayMarksNothingAndTheNextOneCopiesTheSameFiles) {
    const int patient = AddPatient("Carla");
    const int exam = AddExam(patient);
    BackupHooks hooks;
    // The space check finds the medium full; while the operator is asked for a new one the
    // medium is removed, and the operator cancels.
    hooks.freeSpace = [](const QString &) { return qint64(0); };
    hooks.newMedium = [this] {
        QDir(medium).removeRecursively();
        return false;
    };
    const BackupOutcome failed = RunBackup(place, *dm, nullptr, hooks);
    EXPECT_EQ(failed.status, BackupStatus::Failed);
    EXPECT_TRUE(failed.message.contains("não está disponível")) << failed.message.toStdString();
    EXPECT_EQ(BackUpOf(dm->tblExames, exam), "");
    EXPECT_EQ(BackupIni().ReadString("BACKUP", "UltimoBackup", "none"), "");
    EXPECT_TRUE(dm->tblExames.active());

    // Recreating the medium folder is enough for a run with default hooks to succeed.
    QDir().mkpath(medium);
    const BackupOutcome next = RunBackup(place, *dm, nullptr, BackupHooks{});
    ASSERT_EQ(next.status, BackupStatus::Done) << next.message.toStdString();
    // The retry lists the very exam that the failed run had listed, because that exam was never
    // marked.
    EXPECT_EQ(next.lists.examKeys, std::vector<int>({exam}));
    EXPECT_EQ(BackUpOf(dm->tblExames, exam), "ORVK0001");
}

// A module path that cannot be loaded gives NoLibrary for both operations. A library that loads
// but then fails, here because the medium folder is gone, gives LibraryFailed and writes its
// reason to stderr.
TEST_F(BackupProcedureTest, WithoutTheLibraryOrWhenItFailsNothingIsMarked) {
    const int patient = AddPatient("Davi");
    const int exam = AddExam(patient);
    place.module = program + "/nao-existe.so";
    EXPECT_EQ(RunBackup(place, *dm, nullptr, {}).status, BackupStatus::NoLibrary);
    EXPECT_EQ(RunRestore(place, *dm, nullptr, {}).status, BackupStatus::NoLibrary);
    place.module = BACKUP_LIBRARY;
    QDir(medium).removeRecursively();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunBackup(place, *dm, nullptr, {}).status, BackupStatus::LibraryFailed);
    EXPECT_EQ(RunRestore(place, *dm, nullptr, {}).status, BackupStatus::LibraryFailed);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("não está disponível"), std::string::npos);
    EXPECT_EQ(BackUpOf(dm->tblExames, exam), "");
}

TEST_F(BackupProcedureTest, AnAlteredDatabaseCopyIsRefusedBeforeAnythingIsReplaced) {
    const int patient = AddPatient("Elisa");
    AddExam(patient);
    ASSERT_EQ(RunBackup(place, *dm, nullptr, {}).status, BackupStatus::Done);
    QByteArray bytes = Read(medium + "/Banco de Dados/Pacientes.db");
    // XOR with 1 flips a single bit and keeps the file size, so only a check of the content can
    // notice the change.
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
    Write(medium + "/Banco de Dados/Pacientes.db", bytes);
    const QByteArray current = Read(database + "/Pacientes.db");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunRestore(place, *dm, nullptr, {}).status, BackupStatus::LibraryFailed);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Banco de Dados/Pacientes.db foi alterado"), std::string::npos);
    EXPECT_EQ(Read(database + "/Pacientes.db"), current);
}

// In exam-count mode a backup is proposed once the counted exams reach examCount: 199 is not due,
// 200 is. kAutoNever proposes nothing even then.
TEST_F(BackupProcedureTest, TheAutomaticCheckByExamCountProposesAt200NotAt199) {
    const int patient = AddPatient("Fábio");
    QSqlDatabase db = dm->database();
    // The 199 inserts are committed together in one transaction.
    db.transaction();
    for (int i = 0; i < 199; ++i) AddExam(patient, "");
    db.commit();
    AutoBackupSettings settings;
    settings.mode = kAutoExamCount;
    settings.examCount = 200;
    const QDate today(2025, 6, 1);
    EXPECT_FALSE(AutomaticBackupDue(place, settings, *dm, today));
    AddExam(patient, "");
    EXPECT_TRUE(AutomaticBackupDue(place, settings, *dm, today));
    settings.mode = kAutoNever;
    EXPECT_FALSE(AutomaticBackupDue(place, settings, *dm, today));
}

}  // namespace
}  // namespace orvia::testing

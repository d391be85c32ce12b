// Storing a new exam: the row and its three files together, or neither.
#include "DataModule.h"
#include "ExamFiles.h"
#include "ExamStore.h"
#include "FileText.h"
#include "Schema.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <atomic>
#include <chrono>
#include <thread>

namespace orvia {
namespace {

namespace fs = std::filesystem;

struct ExamStoreTest : ::testing::Test {
    records::Backend backend = records::Backend::SQLite;
    testing::TempDir dir;
    std::unique_ptr<testing::TestServerDatabase> server;
    records::DatabaseSettings settings;
    std::unique_ptr<records::TDMPrincipal> dm;
    std::string examsRoot;
    int patient = 0;
    ExamData measures{};

    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "db");
        examsRoot = dir / "EXAMES";
        std::filesystem::create_directories(examsRoot);
        settings.directory = QString::fromStdString(dir / "db");
        if (backend == records::Backend::PostgreSQL) {
            QString why;
            const auto running = testing::TestServer(&why);
            if (!running) GTEST_SKIP() << why.toStdString();
            server = std::make_unique<testing::TestServerDatabase>(*running);
            settings = server->settings();
        } else {
            records::CreateMissingTables(settings.directory);
        }
        dm = std::make_unique<records::TDMPrincipal>(settings);
        for (records::TTable *table : {&dm->tblPacientes, &dm->tblExames}) ASSERT_TRUE(table->Open());
        dm->tblPacientes.Append();
        dm->tblPacientes.SetValue("Nome", "Carla");
        dm->tblPacientes.SetValue("CodMedico", 3);
        ASSERT_TRUE(dm->tblPacientes.Post());
        patient = dm->tblPacientes.Key();
        for (int k = 0; k < kMeridians; ++k) {
            measures.counts[k] = 12;
            for (int j = 0; j < kRings; ++j) {
                measures.m[k][j] = 20.0 + 9.5 * j;
                measures.d[k][j] = 43.25;
            }
        }
        measures.centre = {321, 239};  // the a file keeps whole pixels
        measures.pupil = {300, 220, 340, 260};
    }
    void TearDown() override {
        dm.reset();
        server.reset();
    }
    NewExam Exam() const {
        return {patient, 3, QStringLiteral("OD"), QDateTime(QDate(2026, 12, 12), QTime(10, 20, 30)),
                QStringLiteral("Ceratocone"), QStringLiteral("Retorno")};
    }
    int Rows() {
        QSqlQuery count(dm->database());
        EXPECT_TRUE(count.exec("SELECT COUNT(*) FROM \"Exames\".\"Exames\""));
        count.next();
        return count.value(0).toInt();
    }
};

TEST_F(ExamStoreTest, StoresTheRowAndTheThreeFilesThatReadBack) {
    const int code = StoreNewExam(*dm, examsRoot, Exam(), measures);
    ASSERT_GT(code, 0);
    EXPECT_EQ(Rows(), 1);
    QSqlQuery row(dm->database());
    ASSERT_TRUE(row.exec(QStringLiteral("SELECT CodPaciente, CodResp, Olho, TipoExame, Data, Hora, Diag, Observacao "
                                        "FROM Exames.Exames WHERE Codigo = %1").arg(code)));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), patient);
    EXPECT_EQ(row.value(1).toInt(), 3);
    EXPECT_EQ(row.value(2).toString(), "OD");
    EXPECT_EQ(row.value(3).toString(), "T");
    EXPECT_EQ(row.value(4).toString(), "2026-12-12");
    EXPECT_EQ(row.value(5).toString(), "10:20:30");
    EXPECT_EQ(row.value(6).toString(), "Ceratocone");
    EXPECT_EQ(row.value(7).toString(), "Retorno");
    ExamData read{};
    ASSERT_TRUE(ExamFiles(examsRoot, '.').ReadExam(PatientExamPaths(examsRoot, patient, code), read));
    EXPECT_EQ(read.counts, measures.counts);
    EXPECT_EQ(read.centre, measures.centre);
    EXPECT_DOUBLE_EQ(read.m[100][5], measures.m[100][5]);
}

// Another workstation deletes the patient while this one captures: the save is refused and
// leaves no row and no file; another patient's save goes on.
using ExamStoreBothBackends = testing::OnBothBackends<ExamStoreTest>;
TEST_P(ExamStoreBothBackends, APatientDeletedMeanwhileGetsNoExamRowNorFiles) {
    const int kept = StoreNewExam(*dm, examsRoot, Exam(), measures);
    const int deleted = patient;
    {
        records::TDMPrincipal other(settings);
        for (records::TTable *table : {&other.tblPacientes, &other.tblExames}) ASSERT_TRUE(table->Open());
        ASSERT_TRUE(other.tblPacientes.Locate(deleted));
        other.tblPacientes.Append();
        other.tblPacientes.SetValue("Nome", "Davi");
        ASSERT_TRUE(other.tblPacientes.Post());
        patient = other.tblPacientes.Key();
        ASSERT_TRUE(other.tblPacientes.Locate(deleted));
        other.tblPacientes.Delete();
        QSqlQuery exams(other.database());
        exams.prepare(QStringLiteral("DELETE FROM \"Exames\".\"Exames\" WHERE \"CodPaciente\" = ?"));
        exams.addBindValue(deleted);
        ASSERT_TRUE(exams.exec());
        std::filesystem::remove_all(PatientDirectory(examsRoot, deleted));
    }
    const auto examsOf = [&](int owner) {
        QSqlQuery count(dm->database());
        count.prepare(QStringLiteral("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"CodPaciente\" = ?"));
        count.addBindValue(owner);
        EXPECT_TRUE(count.exec() && count.next());
        return count.value(0).toInt();
    };

    NewExam late = Exam();
    late.patient = deleted;
    try {
        StoreNewExam(*dm, examsRoot, late, measures);
        ADD_FAILURE() << "stored an exam of a deleted patient";
    } catch (const records::DatabaseError &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), kPatientGoneMessage);
    }
    EXPECT_EQ(examsOf(deleted), 0);
    EXPECT_FALSE(std::filesystem::exists(PatientDirectory(examsRoot, deleted)));
    EXPECT_EQ(dm->tblExames.state(), records::TableState::Browse);

    const int next = StoreNewExam(*dm, examsRoot, Exam(), measures);
    EXPECT_GT(next, kept);
    EXPECT_EQ(examsOf(patient), 1);
    EXPECT_TRUE(std::filesystem::exists(PatientExamPaths(examsRoot, patient, next).a));
}
// A save of the patient still in its transaction on another workstation while this one
// deletes the patient: on the server the delete waits for it and takes its exam too, so no row
// is left without its patient. (SQLite files are one workstation's: its saves and deletes do
// not overlap.)
TEST_P(ExamStoreBothBackends, DeletingAPatientTakesAnExamSavedMeanwhile) {
    if (backend != records::Backend::PostgreSQL) GTEST_SKIP() << "the server's row locks";
    std::atomic<bool> locked{false};
    std::string failure;
    std::thread saver([&] {
        // The other workstation: its own connection, the steps of a save's transaction.
        records::TDMPrincipal other(settings);
        QSqlDatabase db = other.database();
        const auto exec = [&](const QString &sql) {
            QSqlQuery query(db);
            if (!query.exec(sql)) failure += query.lastError().text().toStdString();
        };
        db.transaction();
        exec(QStringLiteral("SELECT 1 FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" = %1 FOR SHARE").arg(patient));
        exec(QStringLiteral("INSERT INTO \"Exames\".\"Exames\" (\"CodPaciente\", \"Olho\") VALUES (%1, 'OD')").arg(patient));
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        db.commit();
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    DeletePatientRecords(*dm, patient);
    saver.join();
    EXPECT_EQ(failure, "");
    QSqlQuery left(dm->database());
    ASSERT_TRUE(left.exec(QStringLiteral("SELECT COUNT(*) FROM \"Exames\".\"Exames\"")));
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toInt(), 0);
    ASSERT_TRUE(left.exec(QStringLiteral("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\"")));
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toInt(), 0);
}
// A patient deletion cut short at each moment: the next start finishes it (the deleted
// patient's files go, nothing is listed as without a row) or, when the rows were still
// there, leaves the patient and its exam whole.
struct DeletionCut {
    const char *name;
    bool rowsDeleted;
    bool renamedForRemoval;  // the directory already "<code>_"
};

TEST_P(ExamStoreBothBackends, TheStartFinishesAPatientDeletionCutShort) {
    const DeletionCut cuts[] = {
        {"cut before the rows went", false, false},
        {"cut after the commit, before the removal", true, false},
        {"cut in the removal", true, true},
    };
    ASSERT_TRUE(dm->tblPacientes.active());
    dm->tblPacientes.Append();
    dm->tblPacientes.SetValue("Nome", "Elisa");
    dm->tblPacientes.SetValue("CodMedico", 3);
    ASSERT_TRUE(dm->tblPacientes.Post());
    const int bystander = dm->tblPacientes.Key();
    NewExam bystanderExam = Exam();
    bystanderExam.patient = bystander;
    const int bystanderCode = StoreNewExam(*dm, examsRoot, bystanderExam, measures);
    // Files of a patient that is gone, with no mark: not a deletion's, so only listed.
    const ExamPaths unmarked = PatientExamPaths(examsRoot, bystander + 50, 9);
    fs::create_directories(PatientDirectory(examsRoot, bystander + 50));
    WriteExamFiles(unmarked, measures);
    for (const DeletionCut &cut : cuts) {
        SCOPED_TRACE(cut.name);
        dm->tblPacientes.Append();
        dm->tblPacientes.SetValue("Nome", QStringLiteral("Fábio %1").arg(cut.name));
        dm->tblPacientes.SetValue("CodMedico", 3);
        ASSERT_TRUE(dm->tblPacientes.Post());
        patient = dm->tblPacientes.Key();
        const int code = StoreNewExam(*dm, examsRoot, Exam(), measures);
        const fs::path directory = PatientDirectory(examsRoot, patient);
        WriteFileAtomically((directory / kDeletionMarkName).string(), "");
        if (cut.rowsDeleted) DeletePatientRecords(*dm, patient);
        if (cut.renamedForRemoval) fs::rename(directory, directory.string() + "_");

        const ExamFilesCheck check = CheckExamFiles(*dm, examsRoot);
        EXPECT_EQ(check.withoutRow, std::vector<std::string>({unmarked.a, unmarked.d, unmarked.m}));
        EXPECT_FALSE(fs::exists(directory.string() + "_"));
        EXPECT_FALSE(fs::exists(directory / kDeletionMarkName));
        if (cut.rowsDeleted) {
            EXPECT_EQ(check.deletionsFinished, 1);
            EXPECT_FALSE(fs::exists(directory));
        } else {
            EXPECT_EQ(check.deletionsFinished, 0);
            ExamData read{};
            EXPECT_TRUE(ExamFiles(examsRoot, '.').ReadExam(PatientExamPaths(examsRoot, patient, code), read));
        }
        ExamData read{};
        EXPECT_TRUE(ExamFiles(examsRoot, '.').ReadExam(PatientExamPaths(examsRoot, bystander, bystanderCode), read));
        const ExamFilesCheck again = CheckExamFiles(*dm, examsRoot);
        EXPECT_EQ(again.deletionsFinished + again.filesCompleted + again.temporariesRemoved, 0);
    }
    // A directory renamed for removal whose patient is still there is not touched.
    fs::rename(PatientDirectory(examsRoot, bystander), PatientDirectory(examsRoot, bystander) + "_");
    EXPECT_EQ(CheckExamFiles(*dm, examsRoot).deletionsFinished, 0);
    EXPECT_TRUE(fs::exists(PatientDirectory(examsRoot, bystander) + "_/" + std::to_string(bystanderCode) + "m.txt"));
}

// The whole deletion: the rows, the mark and the files of that patient go, no other's.
TEST_P(ExamStoreBothBackends, DeletingAPatientRemovesItsRowsAndFilesOnly) {
    const int first = StoreNewExam(*dm, examsRoot, Exam(), measures);
    StoreNewExam(*dm, examsRoot, Exam(), measures);
    const int deleted = patient;
    dm->tblPacientes.Append();
    dm->tblPacientes.SetValue("Nome", "Gil");
    dm->tblPacientes.SetValue("CodMedico", 3);
    ASSERT_TRUE(dm->tblPacientes.Post());
    patient = dm->tblPacientes.Key();
    const int kept = StoreNewExam(*dm, examsRoot, Exam(), measures);

    EXPECT_EQ(DeletePatient(*dm, examsRoot, dir / "LAUDOS", deleted), 0);
    EXPECT_FALSE(fs::exists(PatientDirectory(examsRoot, deleted)));
    EXPECT_FALSE(fs::exists(PatientDirectory(examsRoot, deleted) + "_"));
    EXPECT_FALSE(fs::exists(PatientExamPaths(examsRoot, deleted, first).m));
    EXPECT_EQ(Rows(), 1);
    QSqlQuery left(dm->database());
    left.prepare(QStringLiteral("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" = ?"));
    left.addBindValue(deleted);
    ASSERT_TRUE(left.exec() && left.next());
    EXPECT_EQ(left.value(0).toInt(), 0);
    ExamData read{};
    EXPECT_TRUE(ExamFiles(examsRoot, '.').ReadExam(PatientExamPaths(examsRoot, patient, kept), read));
    EXPECT_FALSE(fs::exists(PatientDirectory(examsRoot, patient) + "/" + kDeletionMarkName));
    const ExamFilesCheck check = CheckExamFiles(*dm, examsRoot);
    EXPECT_TRUE(check.withoutRow.empty());
    EXPECT_EQ(check.deletionsFinished, 0);
}
INSTANTIATE_TEST_SUITE_P(Backends, ExamStoreBothBackends, testing::kBothBackends, testing::BackendName);

TEST_F(ExamStoreTest, AFailedWriteLeavesNeitherTheRowNorAnyFile) {
    // An earlier exam of the patient stays as it is.
    const int kept = StoreNewExam(*dm, examsRoot, Exam(), measures);
    // The a file cannot be written: a directory stands where it would go.
    const int next = kept + 1;
    std::filesystem::create_directories(PatientExamPaths(examsRoot, patient, next).a);
    EXPECT_THROW(StoreNewExam(*dm, examsRoot, Exam(), measures), std::exception);
    EXPECT_EQ(Rows(), 1);
    EXPECT_FALSE(std::filesystem::exists(PatientExamPaths(examsRoot, patient, next).d));
    EXPECT_FALSE(std::filesystem::exists(PatientExamPaths(examsRoot, patient, next).m));
    EXPECT_TRUE(std::filesystem::exists(PatientExamPaths(examsRoot, patient, kept).a));
    EXPECT_EQ(dm->tblExames.state(), records::TableState::Browse);

    // A grid that cannot be written (not finite) on a new patient: its directory goes too.
    std::filesystem::remove_all(PatientDirectory(examsRoot, patient));
    measures.m[3][3] = std::numeric_limits<double>::quiet_NaN();
    QSqlQuery drop(dm->database());
    ASSERT_TRUE(drop.exec("DELETE FROM Exames.Exames"));
    dm->tblExames.Refresh();
    EXPECT_THROW(StoreNewExam(*dm, examsRoot, Exam(), measures), std::exception);
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(std::filesystem::exists(PatientDirectory(examsRoot, patient)));
    // The table still stores afterwards.
    measures.m[3][3] = 1.0;
    EXPECT_GT(StoreNewExam(*dm, examsRoot, Exam(), measures), 0);
    EXPECT_EQ(Rows(), 1);
}

namespace fs = std::filesystem;

// The files of a directory (names only), sorted.
std::vector<std::string> Names(const fs::path &directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a save cut short at some moment leaves on the disk, rebuilt from a complete save: which
// of its files are still under their temporary names, and whether its row was committed.
struct CutCase {
    const char *name;
    bool committed;
    std::vector<char> stillTemporary;  // of 'd', 'm', 'a'
    bool innerTemporary;               // a temporary of a temporary: its write was cut short
};

struct ExamStoreCutTest : ExamStoreTest {
    std::map<char, std::string> contents;
    // Stores an exam, then puts it back in the state a save cut at `c` leaves; its code.
    int CutSave(const CutCase &c) {
        const int code = StoreNewExam(*dm, examsRoot, Exam(), measures);
        const ExamPaths paths = PatientExamPaths(examsRoot, patient, code);
        const std::map<char, std::string> places{{'d', paths.d}, {'m', paths.m}, {'a', paths.a}};
        for (const auto &[kind, place] : places) {
            std::ifstream in(place, std::ios::binary);
            contents[kind] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        for (char kind : c.stillTemporary) {
            std::string temporary = TemporaryPathFor(places.at(kind));
            if (c.innerTemporary) temporary = TemporaryPathFor(temporary);
            fs::rename(places.at(kind), temporary);
        }
        if (!c.committed) {
            QSqlQuery drop(dm->database());
            EXPECT_TRUE(drop.exec(QStringLiteral("DELETE FROM Exames.Exames WHERE Codigo = %1").arg(code)));
            // A rolled-back insert gives its automatic key back.
            EXPECT_TRUE(drop.exec(QStringLiteral("UPDATE Exames.sqlite_sequence SET seq = seq - 1 WHERE name = 'Exames'")));
            dm->tblExames.Refresh();
        }
        return code;
    }
};

TEST_F(ExamStoreCutTest, TheCheckAtStartUpLeavesTheWholeExamOrNothingOfIt) {
    const CutCase cases[] = {
        {"cut before the commit, all three written", false, {'d', 'm', 'a'}, false},
        {"cut before the commit, in the writes", false, {'d', 'm', 'a'}, true},
        {"cut after the commit, before renaming", true, {'d', 'm', 'a'}, false},
        {"cut after the commit, between the renames", true, {'a'}, false},
    };
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(examsRoot);
        fs::create_directories(examsRoot);
        const int code = CutSave(c);
        const ExamPaths paths = PatientExamPaths(examsRoot, patient, code);
        const ExamFilesCheck check = CheckExamFiles(*dm, examsRoot);
        EXPECT_TRUE(check.withoutRow.empty());
        const std::string directory = PatientDirectory(examsRoot, patient);
        if (c.committed && !c.innerTemporary) {
            EXPECT_EQ(check.filesCompleted, static_cast<int>(c.stillTemporary.size()));
            const std::string d = std::to_string(code);
            EXPECT_EQ(Names(directory), (std::vector<std::string>{d + "a.txt", d + "d.txt", d + "m.txt"}));
            for (const auto &[kind, place] : std::map<char, std::string>{{'d', paths.d}, {'m', paths.m}, {'a', paths.a}}) {
                std::ifstream in(place, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), contents[kind]) << kind;
            }
            ExamData read{};
            EXPECT_TRUE(ExamFiles(examsRoot, '.').ReadExam(paths, read));
        } else {
            EXPECT_EQ(check.filesCompleted, 0);
            EXPECT_EQ(check.temporariesRemoved, static_cast<int>(c.stillTemporary.size()));
            // Only the files that were already in place stay; without a row they are listed.
            for (const std::string &name : Names(directory)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
        // A second start finds nothing more to do.
        const ExamFilesCheck again = CheckExamFiles(*dm, examsRoot);
        EXPECT_EQ(again.filesCompleted + again.temporariesRemoved, 0);
    }
}

TEST_F(ExamStoreCutTest, TheCodeOfARolledBackSaveGoesToTheNextExamWhoseFilesAloneAreKept) {
    // A save for Carla dies before its commit: its code comes back to the next exam, which
    // belongs to another patient.
    const int lost = CutSave({"cut before the commit", false, {'d', 'm', 'a'}, false});
    dm->tblPacientes.Append();
    dm->tblPacientes.SetValue("Nome", "Bruno");
    dm->tblPacientes.SetValue("CodMedico", 3);
    ASSERT_TRUE(dm->tblPacientes.Post());
    const int other = dm->tblPacientes.Key();
    NewExam next = Exam();
    next.patient = other;
    const int code = StoreNewExam(*dm, examsRoot, next, measures);
    EXPECT_EQ(code, lost);
    // No exam file of that code stands in Carla's directory, then or after the next start.
    EXPECT_FALSE(fs::exists(PatientExamPaths(examsRoot, patient, code).m));
    const ExamFilesCheck check = CheckExamFiles(*dm, examsRoot);
    EXPECT_EQ(check.temporariesRemoved, 3);
    EXPECT_TRUE(check.withoutRow.empty());
    EXPECT_TRUE(Names(PatientDirectory(examsRoot, patient)).empty());
    ExamData read{};
    EXPECT_TRUE(ExamFiles(examsRoot, '.').ReadExam(PatientExamPaths(examsRoot, other, code), read));
}

TEST_F(ExamStoreCutTest, ExamFilesWithoutARowAreListedAndKept) {
    const int kept = StoreNewExam(*dm, examsRoot, Exam(), measures);
    // Files an older program left behind: one exam with no row, one under the wrong patient.
    const ExamPaths stray = PatientExamPaths(examsRoot, patient, kept + 40);
    WriteExamFiles(stray, measures);
    const ExamPaths elsewhere = PatientExamPaths(examsRoot, patient + 7, kept);
    fs::create_directories(PatientDirectory(examsRoot, patient + 7));
    WriteGridFile(elsewhere.m, measures.m);
    // Not exam files: left alone and not listed.
    dir.Write("EXAMES/" + std::to_string(patient) + "/notas.txt", "x");
    const ExamFilesCheck check = CheckExamFiles(*dm, examsRoot);
    std::vector<std::string> expected{stray.a, stray.d, stray.m, elsewhere.m};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(check.withoutRow, expected);
    for (const std::string &file : expected) EXPECT_TRUE(fs::exists(file)) << file;

    // The list is kept in a file; the operator is told only when it names a new file.
    const std::string list = dir / "ExamesSemRegistro.txt";
    EXPECT_TRUE(UpdateFilesWithoutRowList(list, check.withoutRow));
    EXPECT_EQ(dir.Read("ExamesSemRegistro.txt"), expected[0] + "\r\n" + expected[1] + "\r\n" + expected[2] + "\r\n" +
                                                     expected[3] + "\r\n");
    EXPECT_FALSE(UpdateFilesWithoutRowList(list, check.withoutRow));
    EXPECT_FALSE(UpdateFilesWithoutRowList(list, {expected[0]}));  // fewer: nothing new
    EXPECT_TRUE(UpdateFilesWithoutRowList(list, {expected[0], expected[1]}));
    EXPECT_FALSE(UpdateFilesWithoutRowList(list, {}));
    EXPECT_FALSE(fs::exists(list));
}

}  // namespace
}  // namespace orvia

// Storing a new exam: the row and its three files together, or neither.
#include "DataModule.h"
#include "ExamFiles.h"
#include "ExamStore.h"
#include "Schema.h"
#include "TempDir.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvia {
namespace {

struct ExamStoreTest : ::testing::Test {
    testing::TempDir dir;
    std::unique_ptr<records::TDMPrincipal> dm;
    std::string examsRoot;
    int patient = 0;
    ExamData measures{};

    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "db");
        examsRoot = dir / "EXAMES";
        std::filesystem::create_directories(examsRoot);
        records::CreateMissingTables(QString::fromStdString(dir / "db"));
        dm = std::make_unique<records::TDMPrincipal>(QString::fromStdString(dir / "db"));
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
    NewExam Exam() const {
        return {patient, 3, QStringLiteral("OD"), QDateTime(QDate(2026, 12, 12), QTime(10, 20, 30)),
                QStringLiteral("Ceratocone"), QStringLiteral("Retorno")};
    }
    int Rows() {
        QSqlQuery count(dm->database());
        EXPECT_TRUE(count.exec("SELECT COUNT(*) FROM Exames.Exames"));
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

}  // namespace
}  // namespace orvia

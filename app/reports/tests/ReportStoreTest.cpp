// Storing and deleting a report: the row and its file together, or neither.
#include "ReportFixture.h"
#include "ReportStore.h"

#include <QFile>

namespace orvia::reports {
namespace {

using ReportStoreTest = testing::ReportFixture;

const QDateTime kWhen(QDate(2024, 3, 6), QTime(9, 15, 0));

TEST_F(ReportStoreTest, StoresTheRowAndTheFile) {
    const int code = StoreReport(*data, settings.reportsDir, {patient, items[0].code, -1, kWhen}, "texto\r\n*");
    ASSERT_GT(code, 0);
    EXPECT_EQ(Reports(), (std::vector<std::array<int, 4>>{{code, patient, items[0].code, -1}}));
    EXPECT_EQ(dir.Read("LAUDOS/" + std::to_string(patient) + "/" + std::to_string(code) + "l.txt"), "texto\r\n*");
    QSqlQuery when(data->database());
    ASSERT_TRUE(when.exec("SELECT Data, Hora FROM Laudos.Laudos"));
    ASSERT_TRUE(when.next());
    EXPECT_EQ(when.value(0).toString(), "2024-03-06");
    EXPECT_EQ(when.value(1).toString(), "09:15:00");
    // Nothing is left under a temporary name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ReportDirectory(settings.reportsDir, patient)),
                            std::filesystem::directory_iterator()),
              1);
}

// The file cannot be written (a plain file stands where the patient's directory goes): no row
// stays behind, and the next report gets a fresh code.
TEST_F(ReportStoreTest, AFileThatCannotBeWrittenLeavesNoRow) {
    dir.Write("LAUDOS/" + std::to_string(patient), "no directory");
    EXPECT_ANY_THROW(StoreReport(*data, settings.reportsDir, {patient, items[0].code, items[1].code, kWhen}, "x"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(data->tblLaudos.editing());
    std::filesystem::remove(dir / ("LAUDOS/" + std::to_string(patient)));
    const int code = StoreReport(*data, settings.reportsDir, {patient, items[0].code, items[1].code, kWhen}, "x");
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(ReportFile(code)));
}

TEST_F(ReportStoreTest, DeletesTheRowAndTheFileOrReportsAMissingFile) {
    const int first = StoreReport(*data, settings.reportsDir, {patient, items[0].code, -1, kWhen}, "a");
    const int second = StoreReport(*data, settings.reportsDir, {patient, -1, items[1].code, kWhen}, "b");
    EXPECT_EQ(DeleteReport(*data, settings.reportsDir, patient, first), ReportDeletion::Deleted);
    EXPECT_FALSE(std::filesystem::exists(ReportFile(first)));
    std::filesystem::remove(ReportFile(second));
    EXPECT_EQ(DeleteReport(*data, settings.reportsDir, patient, second), ReportDeletion::FileMissing);
    EXPECT_TRUE(Reports().empty());
    // The patient's report directory goes with its last report.
    EXPECT_FALSE(std::filesystem::exists(ReportDirectory(settings.reportsDir, patient)));
}

// The file cannot be moved away (a directory holds the name it moves to): the row and the file
// both stay and the failure is thrown.
TEST_F(ReportStoreTest, AFileThatCannotBeRemovedKeepsItsRow) {
    const int code = StoreReport(*data, settings.reportsDir, {patient, items[0].code, -1, kWhen}, "a");
    dir.Write("LAUDOS/" + std::to_string(patient) + "/" + std::to_string(code) + "l.txt.excluido/bloqueio", "x");
    EXPECT_ANY_THROW(DeleteReport(*data, settings.reportsDir, patient, code));
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(dir.Read("LAUDOS/" + std::to_string(patient) + "/" + std::to_string(code) + "l.txt"), "a");
}

}  // namespace
}  // namespace orvia::reports

// The large made-up clinic: consistent rows, unique names, keys the table objects walk in
// order, the same clinic for the same seed, and all or nothing.
#include "ClinicGenerator.h"

#include "DataModule.h"
#include "TempDir.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace orvia::demo {
namespace {

using records::TDMPrincipal;
using records::TTable;

// Each test gets its own temporary directory, so the databases made in it never meet those of
// another test.
struct ClinicGeneratorTest : ::testing::Test {
    orvia::testing::TempDir dir;

    // Different names give separate databases side by side in the same directory; the seed test
    // compares three of them.
    QString DatabaseDir(const std::string &name = "banco") const { return QString::fromStdString(dir / name); }

    // A data module on `databaseDir` with the three tables open, so queries can join them.
    static std::unique_ptr<TDMPrincipal> Open(const QString &databaseDir) {
        auto data = std::make_unique<TDMPrincipal>(databaseDir);
        // EXPECT is used because gtest's ASSERT cannot stand in a function that returns a value; a
        // table that fails to open is reported and the module is still returned.
        for (TTable *table : {&data->tblMedicos, &data->tblPacientes, &data->tblExames}) EXPECT_TRUE(table->Open());
        return data;
    }
    // Returns the first column of the first row; on a failed query or no row, the test fails with
    // the SQL and the error, and the invalid QVariant makes Count give 0.
    static QVariant Scalar(TDMPrincipal &data, const QString &sql) {
        QSqlQuery query(data.database());
        EXPECT_TRUE(query.exec(sql) && query.next())
            << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query.value(0);
    }
    static int Count(TDMPrincipal &data, const QString &sql) { return Scalar(data, sql).toInt(); }
    static QStringList Column(TDMPrincipal &data, const QString &sql) {
        QStringList values;
        QSqlQuery query(data.database());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        while (query.next()) values << query.value(0).toString();
        return values;
    }
};

// Physicians, patients and exams are all checked through SQL against the counts requested from the
// generator.
TEST_F(ClinicGeneratorTest, FillsTheTablesWithConsistentRows) {
    records::CreateMissingTables(DatabaseDir());
    auto data = std::make_unique<TDMPrincipal>(DatabaseDir());
    // 4 physicians, 1000 patients, 2601 exams and seed 17 on empty tables; each key range starts
    // at 1.
    const GeneratedClinic clinic = GenerateLargeClinic(*data, 4, 1000, 2601, 17);
    EXPECT_EQ(clinic.physicians.first, 1);
    EXPECT_EQ(clinic.physicians.count(), 4);
    EXPECT_EQ(clinic.patients.first, 1);
    EXPECT_EQ(clinic.patients.count(), 1000);
    EXPECT_EQ(clinic.exams.first, 1);
    EXPECT_EQ(clinic.exams.count(), 2601);
    // The generating module is destroyed first, and the checks go through a fresh module that
    // opens the three tables.
    data.reset();
    data = Open(DatabaseDir());
    TDMPrincipal &d = *data;

    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Medicos"), 4);
    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Pacientes"), 1000);
    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Exames"), 2601);
    // Names: unique, present, within the field sizes.
    EXPECT_EQ(Count(d, "SELECT COUNT(DISTINCT Nome) FROM Pacientes"), 1000);
    EXPECT_EQ(Count(d, "SELECT COUNT(DISTINCT Nome) FROM Medicos"), 4);
    // The LIKE pattern catches a space followed later by two spaces in a row, that is, a doubled
    // space after the first word.
    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Pacientes WHERE length(Nome) NOT BETWEEN 5 AND 50 OR Nome LIKE '% %  %'"),
              0);
    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Medicos WHERE length(Nome) NOT BETWEEN 5 AND 25"), 0);
    // SQLite's date() rewrites a well-formed date to the same text and gives NULL otherwise, and
    // IS NOT also counts NULL, so only plain YYYY-MM-DD birth dates pass.
    EXPECT_EQ(Count(d,
                    "SELECT COUNT(*) FROM Pacientes WHERE length(CEP) <> 9 OR length(Fone) NOT IN (10, 11) "
                    "OR Sexo NOT IN ('F', 'M') OR EstadoCivil NOT IN ('C', 'S', 'D') OR date(DataNascimento) IS NOT "
                    "DataNascimento"),
              0);
    // Every patient has an existing physician, and the four share them evenly.
    EXPECT_EQ(
        Count(d,
              "SELECT COUNT(*) FROM Pacientes p LEFT JOIN Medicos m ON m.Codigo = p.CodMedico WHERE m.Codigo IS NULL"),
        0);
    // An even share would be 250 patients per physician; a minimum above 180 allows some spread
    // but no neglected physician.
    EXPECT_GT(Count(d, "SELECT MIN(n) FROM (SELECT COUNT(*) AS n FROM Pacientes GROUP BY CodMedico)"), 180);
    // Every exam's patient exists, the responsible physician is the patient's, and with more
    // visits than patients nobody is left without an exam.
    EXPECT_EQ(
        Count(d,
              "SELECT COUNT(*) FROM Exames e LEFT JOIN Pacientes p ON p.Codigo = e.CodPaciente WHERE p.Codigo IS NULL"),
        0);
    EXPECT_EQ(Count(d,
                    "SELECT COUNT(*) FROM Exames e JOIN Pacientes p ON p.Codigo = e.CodPaciente WHERE e.CodResp <> "
                    "p.CodMedico"),
              0);
    EXPECT_EQ(Count(d,
                    "SELECT COUNT(*) FROM Pacientes p WHERE NOT EXISTS (SELECT 1 FROM Exames e WHERE e.CodPaciente = "
                    "p.Codigo)"),
              0);
    // Visits: the right eye then the left of the same patient on the same day; the odd exam
    // left over is a right eye alone.
    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Exames WHERE Olho = 'OD'"), 1301);
    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Exames WHERE Olho = 'OS'"), 1300);
    // Each OS row joins the row with the key just before it, which must be the OD of the same
    // patient on the same day at an earlier time.
    EXPECT_EQ(
        Count(d,
              "SELECT COUNT(*) FROM Exames e JOIN Exames od ON od.Codigo = e.Codigo - 1 WHERE e.Olho = 'OS' "
              "AND (od.Olho <> 'OD' OR od.CodPaciente <> e.CodPaciente OR od.Data <> e.Data OR od.Hora >= e.Hora)"),
        0);
    // IS NOT also counts rows where TipoExame is NULL.
    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Exames WHERE TipoExame IS NOT 'T' OR BackUp IS NOT NULL"), 0);
    // Working days from 2015 to 2024, never earlier than the exam before; times of a clinic day.
    EXPECT_EQ(Count(d,
                    "SELECT COUNT(*) FROM Exames WHERE date(Data) IS NOT Data OR Data NOT BETWEEN '2015-01-01' AND "
                    "'2024-12-31' "
                    "OR strftime('%w', Data) IN ('0', '6') OR time(Hora) IS NOT Hora OR Hora NOT BETWEEN '08:00:00' "
                    "AND '18:30:00'"),
              0);
    // Joined to the next key, no exam has an earlier date than the one before it: dates never go
    // back as keys grow.
    EXPECT_EQ(Count(d, "SELECT COUNT(*) FROM Exames e JOIN Exames n ON n.Codigo = e.Codigo + 1 WHERE n.Data < e.Data"),
              0);
    EXPECT_GT(Count(d, "SELECT COUNT(DISTINCT Data) FROM Exames"), 1000);
    // Some exams, not most, carry a diagnosis or a remark.
    const int diagnosed = Count(d, "SELECT COUNT(*) FROM Exames WHERE Diag IS NOT NULL");
    EXPECT_GT(diagnosed, 50);
    EXPECT_LT(diagnosed, 600);
    EXPECT_GT(Count(d, "SELECT COUNT(*) FROM Exames WHERE Observacao IS NOT NULL"), 20);
    // Taxpayer numbers carry their check digits.
    for (const QString &cic : Column(d, "SELECT CIC FROM Pacientes UNION ALL SELECT CIC FROM Medicos"))
        ASSERT_EQ(CpfWithCheckDigits(cic.left(9).toInt()), cic);
}

TEST_F(ClinicGeneratorTest, TableObjectsSeeTheRowsInKeyOrderAndKeysGoOn) {
    // From a directory without tables: they are created.
    const GeneratedClinic clinic = GenerateLargeClinic(DatabaseDir(), 3, 1000, 2000, 3);
    auto data = Open(DatabaseDir());

    // Checks RecordCount, keys strictly rising through First/Next (starting from 0, below any
    // key), the last key, and that First returns to the first key.
    const auto walk = [](TTable &table, const KeyRange &expected) {
        SCOPED_TRACE(table.tableName().toStdString());
        EXPECT_EQ(table.RecordCount(), expected.count());
        int rows = 0, previous = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            ASSERT_GT(table.Key(), previous);
            previous = table.Key();
            ++rows;
        }
        EXPECT_EQ(rows, expected.count());
        EXPECT_EQ(previous, expected.last);
        table.First();
        EXPECT_EQ(table.Key(), expected.first);
    };
    walk(data->tblMedicos, clinic.physicians);
    walk(data->tblPacientes, clinic.patients);
    // With no master link and no index, the exam walk covers every exam in key order instead of
    // those of one patient.
    data->tblExames.ClearMasterLink();
    data->tblExames.SetIndexName({});
    walk(data->tblExames, clinic.exams);

    // Linked to the patients again, the exams follow the patient found by name.
    data->tblExames.SetIndexName(QStringLiteral("idxCodPaciente"));
    data->tblExames.SetMasterLink(&data->tblPacientes, QStringLiteral("CodPaciente"));
    // The name of the 501st patient is found by key; then, from the first row, locating by name
    // must land on the same patient, since names are unique.
    ASSERT_TRUE(data->tblPacientes.Locate(clinic.patients.first + 500));
    const QString name = data->tblPacientes.AsString(QStringLiteral("Nome"));
    data->tblPacientes.First();
    ASSERT_TRUE(data->tblPacientes.Locate(QStringLiteral("Nome"), name));
    const int patient = data->tblPacientes.Key();
    EXPECT_EQ(patient, clinic.patients.first + 500);
    EXPECT_EQ(data->tblExames.RecordCount(),
              Count(*data, QStringLiteral("SELECT COUNT(*) FROM Exames WHERE CodPaciente = %1").arg(patient)));
    for (data->tblExames.First(); !data->tblExames.Eof(); data->tblExames.Next()) {
        EXPECT_EQ(data->tblExames.AsInteger(QStringLiteral("CodPaciente")), patient);
        EXPECT_EQ(data->tblExames.AsInteger(QStringLiteral("CodResp")),
                  data->tblPacientes.AsInteger(QStringLiteral("CodMedico")));
        EXPECT_TRUE(data->tblExames.AsDate(QStringLiteral("Data")).isValid());
        EXPECT_TRUE(data->tblExames.AsTime(QStringLiteral("Hora")).isValid());
    }

    // Rows stored afterwards take the next keys.
    data->tblPacientes.Append();
    data->tblPacientes.SetValue(QStringLiteral("Nome"), QStringLiteral("Paciente Novo"));
    ASSERT_TRUE(data->tblPacientes.Post());
    EXPECT_EQ(data->tblPacientes.Key(), clinic.patients.last + 1);
    data->tblExames.Append();
    data->tblExames.SetValue(QStringLiteral("Olho"), QStringLiteral("OD"));
    ASSERT_TRUE(data->tblExames.Post());
    EXPECT_EQ(data->tblExames.Key(), clinic.exams.last + 1);
}

// Tables open before generation stay open, positioned on the first rows; tblMedicos, closed
// before, is closed again afterwards.
TEST_F(ClinicGeneratorTest, OpenTablesStayOpenAndShowTheRowsClosedOnesCloseAgain) {
    records::CreateMissingTables(DatabaseDir());
    TDMPrincipal data(DatabaseDir());
    ASSERT_TRUE(data.tblPacientes.Open());
    ASSERT_TRUE(data.tblExames.Open());
    ASSERT_TRUE(data.tblPacientes.IsEmpty());
    // 1 physician, 20 patients, 60 exams and seed 1.
    GenerateLargeClinic(data, 1, 20, 60, 1);
    EXPECT_FALSE(data.tblMedicos.active());
    ASSERT_TRUE(data.tblPacientes.active());
    EXPECT_EQ(data.tblPacientes.Key(), 1);
    ASSERT_TRUE(data.tblExames.active());
    EXPECT_FALSE(data.tblExames.IsEmpty());
    EXPECT_EQ(data.tblExames.AsInteger(QStringLiteral("CodPaciente")), 1);
}

TEST_F(ClinicGeneratorTest, SameSeedSameClinicAndNamesNeverRepeatTheTables) {
    // Databases a and b get seed 5 and c gets seed 6; a then receives seed 5 a second time, giving
    // it 600 patients.
    for (const char *name : {"a", "b", "c"})
        GenerateLargeClinic(DatabaseDir(name), 2, 300, 100, name[0] == 'c' ? 6 : 5);
    // The same seed once more on tables that hold its names already.
    GenerateLargeClinic(DatabaseDir("a"), 2, 300, 100, 5);

    const QString names = QStringLiteral("SELECT Nome FROM Pacientes ORDER BY Codigo");
    const QStringList a = Column(*Open(DatabaseDir("a")), names);
    const QStringList b = Column(*Open(DatabaseDir("b")), names);
    const QStringList c = Column(*Open(DatabaseDir("c")), names);
    ASSERT_EQ(a.size(), 600);
    // The first run on a matches b name for name, while a different seed gives different names.
    EXPECT_EQ(a.mid(0, 300), b);
    EXPECT_NE(b, c);
    // All 600 names in a differ, so the repeated seed did not repeat the names already stored.
    EXPECT_EQ(QSet<QString>(a.begin(), a.end()).size(), 600);
    const QString exams = QStringLiteral("SELECT CodPaciente || Olho || Data || Hora FROM Exames ORDER BY Codigo");
    // Each exam is reduced to patient, eye, date and time joined together; the first 100 of a
    // match b's 100.
    EXPECT_EQ(Column(*Open(DatabaseDir("a")), exams).mid(0, 100), Column(*Open(DatabaseDir("b")), exams));
}

TEST_F(ClinicGeneratorTest, AFailedRequestLeavesTheTablesAsTheyWere) {
    records::CreateMissingTables(DatabaseDir());
    struct Case {
        const char *what;
        int physicians, patients, exams;
    };
    // Each case throws std::invalid_argument, and afterwards the tables must be empty and keep
    // their open or closed state.
    const Case cases[] = {
        {"negative count", 1, -1, 0},
        {"patients without physicians", 0, 10, 0},
        {"exams without patients", 1, 0, 5},
        // Refused halfway, once the physicians' names run out: the rows stored before go too.
        {"more physicians than names", 30000, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new module per case on the same directory checks that each refused case left it empty
        // for the next.
        TDMPrincipal data(DatabaseDir());
        ASSERT_TRUE(data.tblMedicos.Open());
        EXPECT_THROW(GenerateLargeClinic(data, c.physicians, c.patients, c.exams, 1), std::invalid_argument);
        EXPECT_TRUE(data.tblMedicos.active());
        EXPECT_FALSE(data.tblPacientes.active());
        EXPECT_TRUE(data.tblMedicos.IsEmpty());
        // A separate module sums the rows of all three tables, which must be 0.
        auto check = Open(DatabaseDir());
        EXPECT_EQ(Count(*check,
                        "SELECT (SELECT COUNT(*) FROM Medicos) + (SELECT COUNT(*) FROM Pacientes) + "
                        "(SELECT COUNT(*) FROM Exames)"),
                  0);
    }
}

// Bases shorter than nine digits are padded with zeros: 1234 becomes "000001234" followed by its
// digits "39", and 0 gives eleven zeros.
TEST(CpfTest, AppendsTheTwoCheckDigits) {
    const std::pair<int, const char *> cases[] = {{111444777, "11144477735"},
                                                  {529982247, "52998224725"},
                                                  {123456789, "12345678909"},
                                                  {0, "00000000000"},
                                                  {1234, "00000123439"}};
    for (const auto &[base, cpf] : cases) EXPECT_EQ(CpfWithCheckDigits(base), QString::fromLatin1(cpf)) << base;
    // 1000000000 has ten digits, one more than the nine a base may have, so it is refused.
    EXPECT_THROW(CpfWithCheckDigits(1000000000), std::invalid_argument);
}

}  // namespace
}  // namespace orvia::demo

// The explorer's patient search: the upper-casing of the name search on both sides of the
// comparison, the four modes with texts that would break or widen a pasted-in query, the rows
// read back by key, and the grids (name-ordered, and the results') across their pages.
#include "PatientSearch.h"
#include "PatientsByNameModel.h"
#include "RecordsFixture.h"
#include "SearchResultModels.h"

#include "Dialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <ostream>
#include <random>
#include <stdexcept>

namespace orvia::records {

// Readable rows in failure messages.
void PrintTo(const PatientRow &row, std::ostream *out) {
    *out << "{" << row.code << ", " << row.name.toStdString() << ", " << row.rg.toStdString() << ", " << row.physician
         << "}";
}
void PrintTo(const ExamRow &row, std::ostream *out) {
    *out << "{" << row.code << ", " << row.diagnosis.toStdString() << ", " << row.eye.toStdString() << ", "
         << row.date.toString(Qt::ISODate).toStdString() << ", " << row.time.toString().toStdString() << ", "
         << row.patient << ", " << row.patientName.toStdString() << ", " << row.physician << "}";
}

namespace testing {
namespace {

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

std::vector<QString> NamesOf(const std::vector<PatientRow> &rows) {
    std::vector<QString> names;
    for (const PatientRow &row : rows) names.push_back(row.name);
    return names;
}

// The names of the patients a search found, in the order it found them.
std::vector<QString> NamesOf(TDMPrincipal &data, const std::vector<int> &codes) {
    return NamesOf(ReadPatientRows(data, codes));
}

template <class Base>
struct SearchFixture : Base {
    using Base::dm;
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::IsSkipped()) return;
        ASSERT_TRUE(dm->tblPacientes.Open());
        ASSERT_TRUE(dm->tblExames.Open());
    }
    int AddPatient(const QString &name, const QString &rg, int physician) {
        dm->tblPacientes.Append();
        dm->tblPacientes.SetValue("Nome", name);
        dm->tblPacientes.SetValue("RG", rg);
        dm->tblPacientes.SetValue("CodMedico", physician);
        EXPECT_TRUE(dm->tblPacientes.Post());
        return dm->tblPacientes.Key();
    }
    // An exam of `patient` with its diagnosis, date and time.
    int AddExam(int patient, const QString &eye, const QString &diagnosis, QDate date, QTime time) {
        EXPECT_TRUE(dm->tblPacientes.Locate(patient));
        dm->tblExames.Append();
        dm->tblExames.SetValue("Olho", eye);
        dm->tblExames.SetValue("Diag", diagnosis);
        dm->tblExames.SetValue("Data", date);
        dm->tblExames.SetValue("Hora", time);
        EXPECT_TRUE(dm->tblExames.Post());
        return dm->tblExames.Key();
    }
    // The text as orvia_search_upper gives it on the data module's connection.
    QVariant SqlUpper(const QVariant &text) {
        QSqlQuery query(dm->database());
        query.prepare("SELECT orvia_search_upper(?)");
        query.addBindValue(text);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        EXPECT_TRUE(query.next());
        return query.value(0);
    }
    // The patients' names in the order the table shows them with the name index.
    std::vector<QString> NamesInIndexOrder() {
        dm->tblPacientes.SetIndexName("idxNomePac");
        std::vector<QString> names = Base::Names(dm->tblPacientes);
        dm->tblPacientes.SetIndexName("");
        return names;
    }
};

// The searches on both backends; the table files' own reading on SQLite alone.
using PatientSearchTest = SearchFixture<BackendFixture<>>;
using PatientSearchFileTest = SearchFixture<RecordsFixture>;

TEST_P(PatientSearchTest, SearchUpperChangesOnlyItsOwnLettersAndSqlAgrees) {
    struct Case {
        const char *text;
        const char *upper;
    };
    const Case cases[] = {
        {"", ""},
        {"joão da silva", "JOÃO DA SILVA"},
        {"áàãâäéèêëíìîïóòõôöúùüûç", "ÁÀÃÂÄÉÈÊËÍÌÎÏÓÒÕÔÖÚÙÜÛÇ"},
        {"ÁÀÃÂÄÉÈÊËÍÌÎÏÓÒÕÔÖÚÙÜÛÇ ABC", "ÁÀÃÂÄÉÈÊËÍÌÎÏÓÒÕÔÖÚÙÜÛÇ ABC"},
        {"rg 12.345-6 %_'\"", "RG 12.345-6 %_'\""},
        // Letters outside the rule stay as they are, although Unicode has capitals for them.
        {"ñåæøýÿðþ", "ñåæøýÿðþ"},
        {"straße", "STRAßE"},
        {"αβγ œ ı ǆ", "αβγ œ ı ǆ"},
        {"ŕ ā ă", "ŕ ā ă"},
        // A tilde as a separate combining mark: the base letter alone is raised.
        {"a\xCC\x83o", "A\xCC\x83O"},
        {"olho 👁 ok", "OLHO 👁 OK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SearchUpper(U(c.text)), U(c.upper));
        EXPECT_EQ(SqlUpper(U(c.text)).toString(), U(c.upper));
    }

    // Every character up to U+07FF (all one- and two-byte UTF-8) and a few beyond.
    QString all;
    for (char32_t code = 1; code < 0x800; ++code) all += QChar(static_cast<char16_t>(code));
    all += U("ḁ€ｚ𝐚");
    EXPECT_EQ(SqlUpper(all).toString(), SearchUpper(all));
    EXPECT_TRUE(SqlUpper(QVariant(QMetaType::fromType<QString>())).isNull());

    // A lead byte cut off at the end of the text is left alone.
    char cut[] = {'a', '\xC3'};
    SearchUpperUtf8(cut, 2);
    EXPECT_EQ(QByteArray(cut, 2), QByteArray("A\xC3"));
}

TEST_P(PatientSearchTest, NamePartUpperCasesBothSidesAndTakesTheTextLiterally) {
    const int capitals = AddPatient(U("JOÃO DA SILVA"), "11.111.111-1", 3);
    const int mixed = AddPatient(U("João Pereira"), "22.222.222-2", 4);
    AddPatient(U("Joao Sem Acento"), "", 4);
    AddPatient(U("Maria D'Ávila"), "", 5);
    AddPatient(U("Ana 100% Lima"), "", 5);
    AddPatient(U("Bia_Souza"), "", 6);
    AddPatient(U("Caio Xavier"), "", 6);

    struct Case {
        const char *text;
        std::vector<const char *> names;  // in key order
    };
    const Case cases[] = {
        {"joão", {"JOÃO DA SILVA", "João Pereira"}},
        {"ÃO", {"JOÃO DA SILVA", "João Pereira"}},
        {"joao", {"Joao Sem Acento"}},
        {"d'ávila", {"Maria D'Ávila"}},
        {"'", {"Maria D'Ávila"}},
        {"%", {"Ana 100% Lima"}},
        {"0% l", {"Ana 100% Lima"}},
        {"_", {"Bia_Souza"}},
        {"a_s", {"Bia_Souza"}},  // "_" as a wildcard would also take "JOÃO DA SILVA"
        {"o%a", {}},             // "%" as a wildcard would take most names
        {"xyz", {}},
        {"'; DROP TABLE Pacientes; --", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<QString> expected;
        for (const char *name : c.names) expected.push_back(U(name));
        EXPECT_EQ(NamesOf(*dm, FindPatientsByNamePart(*dm, U(c.text))), expected);
    }
    EXPECT_EQ(dm->tblPacientes.RecordCount(), 7);

    const std::vector<int> found = FindPatientsByNamePart(*dm, U("joão"));
    EXPECT_EQ(found, (std::vector<int>{capitals, mixed}));
    EXPECT_EQ(ReadPatientRows(*dm, found),
              (std::vector<PatientRow>{{capitals, U("JOÃO DA SILVA"), "11.111.111-1", 3},
                                       {mixed, U("João Pereira"), "22.222.222-2", 4}}));

    // A renamed patient is found by its new name only (the server keeps each name's search key
    // of its own, which must follow the row).
    ASSERT_TRUE(dm->tblPacientes.Locate(mixed));
    dm->tblPacientes.Edit();
    dm->tblPacientes.SetValue("Nome", U("Joana Güell"));
    ASSERT_TRUE(dm->tblPacientes.Post());
    EXPECT_EQ(FindPatientsByNamePart(*dm, U("joão")), std::vector<int>{capitals});
    EXPECT_EQ(FindPatientsByNamePart(*dm, U("GÜELL")), std::vector<int>{mixed});
}

TEST_P(PatientSearchTest, IdentityMatchesPartOfTheRgAsTyped) {
    const int first = AddPatient("Ana", "12.345.678-9", 2);
    AddPatient("Bia", "98.765.432-1", 2);
    AddPatient("Caio", "AB%12", 3);
    AddPatient("Davi", "ab_34", 3);
    AddPatient("Eva", "x'y", 3);
    AddPatient("Fabio", "", 3);  // no RG

    struct Case {
        const char *text;
        std::vector<const char *> names;
    };
    const Case cases[] = {
        {"345", {"Ana"}},         {".", {"Ana", "Bia"}},   {"ab", {"Davi"}},
        {"AB", {"Caio"}},         {"%", {"Caio"}},         {"_", {"Davi"}},
        {"b_3", {"Davi"}},        {"B%1", {"Caio"}},       {"'", {"Eva"}},
        {"1%", {}},               {"999", {}},             {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<QString> expected;
        for (const char *name : c.names) expected.push_back(U(name));
        EXPECT_EQ(NamesOf(*dm, FindPatientsByIdentity(*dm, U(c.text))), expected);
    }
    EXPECT_EQ(FindPatientsByIdentity(*dm, "678-9"), std::vector<int>{first});
}

TEST_P(PatientSearchTest, DiagnosisIsCaseSensitiveAndGivesTheExamWithItsPatient) {
    const int ana = AddPatient("Ana Lima", "1", 7);
    const int bia = AddPatient("Bia Reis", "2", 8);
    const QDate day(2021, 3, 4);
    const int irregular = AddExam(ana, "OD", U("Astigmatismo irregular após trauma."), day, QTime(9, 15, 30));
    const int capitals = AddExam(ana, "OS", U("ASTIGMATISMO IRREGULAR"), day, QTime(9, 17, 0));
    const int capitalI = AddExam(bia, "OD", U("Irregularidade leve"), day.addDays(1), QTime(10, 0, 0));
    const int symbols = AddExam(bia, "OS", U("Ceratocone 50% _central_"), day.addDays(1), QTime(10, 2, 0));
    const int quote = AddExam(bia, "OD", U("Córnea d'água"), day.addDays(2), QTime(11, 0, 0));
    AddExam(bia, "OS", "", day.addDays(2), QTime(11, 1, 0));  // no diagnosis
    // An exam left behind by a deleted patient is not listed.
    const int gone = AddPatient("Caio Gone", "3", 9);
    AddExam(gone, "OD", U("astigmatismo irregular"), day, QTime(12, 0, 0));
    ASSERT_TRUE(dm->tblPacientes.Locate(gone));
    dm->tblPacientes.Delete();
    QSqlQuery orphans(dm->database());
    ASSERT_TRUE(orphans.prepare("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"Diag\" = ?"));
    orphans.addBindValue(U("astigmatismo irregular"));
    ASSERT_TRUE(orphans.exec());
    ASSERT_TRUE(orphans.next());
    ASSERT_EQ(orphans.value(0).toInt(), 1);
    orphans.finish();

    struct Case {
        const char *text;
        std::vector<int> exams;
    };
    const Case cases[] = {
        {"irreg", {irregular}},
        {"Irreg", {capitalI}},
        {"IRREG", {capitals}},
        {"rregular", {irregular, capitalI}},
        {"%", {symbols}},
        {"_c", {symbols}},
        {"o%_", {}},
        {"'", {quote}},
        {"órnea", {quote}},
        {"nada consta", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindExamsByDiagnosis(*dm, U(c.text)), c.exams);
    }

    const std::vector<ExamRow> rows = ReadExamRows(*dm, FindExamsByDiagnosis(*dm, "irreg"));
    ASSERT_EQ(rows.size(), 1u);
    const ExamRow &row = rows[0];
    EXPECT_EQ(row.diagnosis, U("Astigmatismo irregular após trauma."));
    EXPECT_EQ(row.eye, "OD");
    EXPECT_EQ(row.date, day);
    EXPECT_EQ(row.time, QTime(9, 15, 30));
    EXPECT_EQ(row.patient, ana);
    EXPECT_EQ(row.patientName, "Ana Lima");
    EXPECT_EQ(row.physician, 7);
}

TEST_P(PatientSearchTest, FirstNameNeedsTheWholeNameAndGivesItsRowInNameOrder) {
    // Keys in another order than names; binary order puts small letters and accents last.
    for (const char *name : {"Bruno Lima", "ana paula souza", "Ana Paula Souza", "Ábia Reis", "Ana", "Zeca"})
        AddPatient(U(name), "", 1);
    const std::vector<QString> order = NamesInIndexOrder();
    ASSERT_EQ(order, (std::vector<QString>{"Ana", "Ana Paula Souza", "Bruno Lima", "Zeca", "ana paula souza",
                                           U("Ábia Reis")}));
    struct Case {
        const char *name;
        int row;
    };
    const Case cases[] = {
        {"Ana", 0},
        {"Ana Paula Souza", 1},
        {"ana paula souza", 4},
        {"Ábia Reis", 5},
        {"Ana Paula", -1},  // only the first words
        {"Bruno", -1},
        {"Ana Paula Souza ", -1},
        {"ANA", -1},
        {"Ana'", -1},
        {"", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindPatientRowByName(*dm, U(c.name)), c.row);
    }
}

TEST_P(PatientSearchTest, EverySearchRefusesTablesThatAreNotOpen) {
    dm->tblExames.Close();
    EXPECT_THROW(FindExamsByDiagnosis(*dm, "x"), DatabaseError);
    EXPECT_THROW(ReadExamRows(*dm, std::vector<int>{1}), DatabaseError);
    EXPECT_NO_THROW(FindPatientsByNamePart(*dm, "x"));
    EXPECT_NO_THROW(ReadPatientRows(*dm, std::vector<int>{1}));
    dm->tblPacientes.Close();
    EXPECT_THROW(FindPatientRowByName(*dm, "x"), DatabaseError);
    EXPECT_THROW(FindPatientsByNamePart(*dm, "x"), DatabaseError);
    EXPECT_THROW(FindPatientsByIdentity(*dm, "x"), DatabaseError);
    EXPECT_THROW(ReadPatientRows(*dm, std::vector<int>{1}), DatabaseError);
    EXPECT_THROW(ReadExamRows(*dm, std::vector<int>{1}), DatabaseError);
    EXPECT_THROW({ PatientsByNameModel model(*dm); }, DatabaseError);
}

// Enough patients for more pages than the grid keeps, stored in one transaction with keys in
// another order than names. Returns the names by key.
std::vector<QString> AddManyPatients(TDMPrincipal &data, int count) {
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) numbers[static_cast<std::size_t>(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(11));
    const char *prefixes[] = {"Ana", "Álvaro", "bruno", "Zé", "Caio"};
    std::vector<QString> names;
    QSqlDatabase db = data.database();
    EXPECT_TRUE(db.transaction());
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO \"Pacientes\".\"Pacientes\" (\"Nome\", \"RG\", \"CodMedico\") VALUES (?, ?, ?)");
    for (int n : numbers) {
        const QString name = QStringLiteral("%1 %2").arg(U(prefixes[n % 5])).arg(n, 5, 10, QChar(u'0'));
        insert.addBindValue(name);
        insert.addBindValue(QStringLiteral("RG-%1").arg(n));
        insert.addBindValue(static_cast<double>(n % 40 + 1));
        EXPECT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        names.push_back(name);
    }
    EXPECT_TRUE(db.commit());
    return names;
}

TEST_P(PatientSearchTest, GridShowsEveryPatientInNameOrderAcrossPages) {
    const int count = PatientsByNameModel::kPageRows * (static_cast<int>(PatientsByNameModel::kCachedPages) + 2) + 37;
    const std::vector<QString> byKey = AddManyPatients(*dm, count);
    const std::vector<QString> order = NamesInIndexOrder();
    ASSERT_EQ(static_cast<int>(order.size()), count);

    PatientsByNameModel model(*dm);
    ASSERT_EQ(model.rowCount(), count);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nome do Paciente");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "RG");
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));

    // Forward row by row, backward from the end, then jumps: every way of reaching a page.
    std::vector<int> visits;
    for (int row = 0; row < count; ++row) visits.push_back(row);
    for (int row = count - 1; row >= 0; --row) visits.push_back(row);
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) visits.push_back(static_cast<int>(random() % static_cast<unsigned>(count)));
    for (int row : {PatientsByNameModel::kPageRows - 1, PatientsByNameModel::kPageRows, count - 1, 0})
        visits.push_back(row);
    int wrong = 0;
    for (int row : visits) {
        const QString name = model.data(model.index(row, PatientsByNameModel::NameColumn)).toString();
        if (name != order[static_cast<std::size_t>(row)] && ++wrong <= 5)
            ADD_FAILURE() << "row " << row << ": " << name.toStdString() << " instead of "
                          << order[static_cast<std::size_t>(row)].toStdString();
    }
    EXPECT_EQ(wrong, 0);

    // The row's other fields and the way back from a name to its row.
    for (int row : {0, PatientsByNameModel::kPageRows - 1, PatientsByNameModel::kPageRows, count / 2, count - 1}) {
        SCOPED_TRACE(row);
        const PatientRow patient = model.patient(row);
        EXPECT_EQ(patient.name, order[static_cast<std::size_t>(row)]);
        EXPECT_EQ(byKey[static_cast<std::size_t>(patient.code - 1)], patient.name);
        const int n = patient.name.right(5).toInt();
        EXPECT_EQ(patient.rg, QStringLiteral("RG-%1").arg(n));
        EXPECT_EQ(patient.physician, n % 40 + 1);
        EXPECT_EQ(model.data(model.index(row, PatientsByNameModel::RgColumn)).toString(), patient.rg);
        EXPECT_EQ(model.rowOfName(patient.name), row);
        EXPECT_EQ(model.rowOfName(patient.name.section(u' ', 0, 0)), -1);
    }
    EXPECT_THROW(model.patient(-1), std::out_of_range);
    EXPECT_THROW(model.patient(count), std::out_of_range);
    EXPECT_FALSE(model.data(model.index(count, 0)).isValid());

    // A new patient shows at its place after a refresh, not before.
    const QString added = U("Ana 00100x");
    ASSERT_EQ(model.data(model.index(1, 0)).toString(), order[1]);
    AddPatient(added, "", 1);
    model.refresh();
    EXPECT_EQ(model.rowCount(), count + 1);
    const int at = model.rowOfName(added);
    ASSERT_GT(at, 0);
    EXPECT_EQ(model.data(model.index(at, 0)).toString(), added);
    EXPECT_EQ(model.data(model.index(at - 1, 0)).toString(), order[static_cast<std::size_t>(at - 1)]);
    EXPECT_EQ(model.data(model.index(at + 1, 0)).toString(), order[static_cast<std::size_t>(at)]);
    EXPECT_EQ(model.data(model.index(count, 0)).toString(), order.back());
}

// The patient check of the diagnosis search against the engine's own join, on patient codes
// stored in every way a real field can hold them.
TEST_P(PatientSearchTest, DiagnosisKeepsExactlyTheExamsTheJoinWithPatientsKeeps) {
    const int ana = AddPatient("Ana", "", 1);
    const int bia = AddPatient("Bia", "", 1);
    const int gone = AddPatient("Gone", "", 1);
    std::vector<int> exams;
    for (int i = 0; i < 12; ++i) exams.push_back(AddExam(i % 2 ? ana : bia, "OD", "Ceratocone", QDate(2020, 1, 1), QTime(8, 0)));
    ASSERT_TRUE(dm->tblPacientes.Locate(gone));
    dm->tblPacientes.Delete();
    // What "CodPaciente" holds for each exam (the first two keep their own patient). The
    // server's typed column refuses a text and bytes: there they are empty instead.
    const bool typed = backend == Backend::PostgreSQL;
    const QString stored[] = {QString::number(ana) + ".5", "NULL", "'" + QString::number(bia) + "'",
                              typed ? "NULL" : "'x'", typed ? "NULL" : "X'01'", "1e30", "-1", QString::number(gone),
                              QString::number(bia) + ".0", "9223372036854775807"};
    for (std::size_t i = 0; i < std::size(stored); ++i) {
        QSqlQuery update(dm->database());
        ASSERT_TRUE(update.exec(QStringLiteral("UPDATE \"Exames\".\"Exames\" SET \"CodPaciente\" = %1 WHERE \"Codigo\" = %2")
                                    .arg(stored[i])
                                    .arg(exams[i + 2])))
            << update.lastError().text().toStdString();
    }
    QSqlQuery join(dm->database());
    ASSERT_TRUE(join.prepare(QStringLiteral("SELECT E.\"Codigo\" FROM \"Exames\".\"Exames\" E JOIN \"Pacientes\".\"Pacientes\" P "
                                            "ON P.\"Codigo\" = E.\"CodPaciente\" WHERE %1 ORDER BY E.\"Codigo\"")
                                 .arg(ContainsText(backend, QStringLiteral("E.\"Diag\"")))));
    join.addBindValue(QStringLiteral("cone"));
    ASSERT_TRUE(join.exec());
    std::vector<int> joined;
    while (join.next()) joined.push_back(join.value(0).toInt());
    join.finish();
    // Own patients, the text "bia" turned into a number, and the integral real.
    ASSERT_EQ(joined, (std::vector<int>{exams[0], exams[1], exams[4], exams[10]}));
    EXPECT_EQ(FindExamsByDiagnosis(*dm, "cone"), joined);
    // The result grid's rows join alike: an exam whose code names no stored patient reads as gone.
    std::vector<int> read;
    for (const ExamRow &row : ReadExamRows(*dm, exams))
        if (row.code != 0) read.push_back(row.code);
    EXPECT_EQ(read, joined);
}

// Enough patients for more pages than the grid keeps, stored in one transaction with keys in
// another order than names. Returns the names by key.
std::vector<QString> AddManyPatients(TDMPrincipal &data, int count);

TEST_P(PatientSearchTest, RowsAreReadBackByKeyInTheOrderOfTheKeys) {
    const int count = 1234;  // more keys than one statement binds
    const std::vector<QString> byKey = AddManyPatients(*dm, count);
    std::vector<int> codes;
    for (int code = count; code >= 1; code -= 1) codes.push_back(code);  // against the key order
    codes.insert(codes.begin() + 600, {count + 50, 7, 0});               // unknown, repeated, none
    const std::vector<PatientRow> rows = ReadPatientRows(*dm, codes);
    ASSERT_EQ(rows.size(), codes.size());
    int wrong = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        const bool stored = code >= 1 && code <= count;
        const QString expected = stored ? byKey[static_cast<std::size_t>(code - 1)] : QString();
        if ((rows[i].code != (stored ? code : 0) || rows[i].name != expected) && ++wrong <= 5)
            ADD_FAILURE() << "position " << i << ", code " << code << ": " << rows[i].code << " "
                          << rows[i].name.toStdString();
    }
    EXPECT_EQ(wrong, 0);
    const int n = byKey[6].right(5).toInt();
    EXPECT_EQ(rows[601], (PatientRow{7, byKey[6], QStringLiteral("RG-%1").arg(n), n % 40 + 1}));
    EXPECT_TRUE(ReadPatientRows(*dm, {}).empty());

    // Exams: one row per code in the given order; an exam of a deleted patient reads as gone.
    const int ana = AddPatient("Ana Lima", "1", 7);
    const int bia = AddPatient("Bia Reis", "2", 8);
    const int first = AddExam(ana, "OD", "Normal", QDate(2022, 12, 31), QTime(23, 59, 58));
    const int second = AddExam(bia, "OS", "Ceratocone", QDate(2023, 1, 2), QTime(0, 0, 1));
    const int third = AddExam(bia, "OD", "", QDate(), QTime());
    const std::vector<int> examCodes{third, first, second + 100, second};
    std::vector<ExamRow> exams = ReadExamRows(*dm, examCodes);
    ASSERT_EQ(exams.size(), 4u);
    EXPECT_EQ(exams[0], (ExamRow{third, "", "OD", QDate(), QTime(), bia, "Bia Reis", 8}));
    EXPECT_EQ(exams[1], (ExamRow{first, "Normal", "OD", QDate(2022, 12, 31), QTime(23, 59, 58), ana, "Ana Lima", 7}));
    EXPECT_EQ(exams[2], ExamRow{});
    EXPECT_EQ(exams[3].code, second);
    ASSERT_TRUE(dm->tblPacientes.Locate(bia));
    dm->tblPacientes.Delete();
    exams = ReadExamRows(*dm, examCodes);
    EXPECT_EQ(exams[0], ExamRow{});
    EXPECT_EQ(exams[1].code, first);
    EXPECT_EQ(exams[3], ExamRow{});
}

// Visits every row forward, backward and at random, and returns the rows whose text differs
// from `expected(row)` (at most a few are reported).
template <typename Expected>
int WrongRows(const QAbstractItemModel &model, Expected expected) {
    const int count = model.rowCount();
    std::vector<int> visits;
    for (int row = 0; row < count; ++row) visits.push_back(row);
    for (int row = count - 1; row >= 0; --row) visits.push_back(row);
    std::mt19937 random(9);
    for (int i = 0; i < 300; ++i) visits.push_back(static_cast<int>(random() % static_cast<unsigned>(count)));
    int wrong = 0;
    for (int row : visits) {
        QStringList shown;
        for (int column = 0; column < model.columnCount(); ++column) shown << model.index(row, column).data().toString();
        const QStringList wanted = expected(row);
        if (shown != wanted && ++wrong <= 5)
            ADD_FAILURE() << "row " << row << ": " << shown.join('|').toStdString() << " instead of "
                          << wanted.join('|').toStdString();
    }
    return wrong;
}

TEST_P(PatientSearchTest, PatientResultsShowTheFoundPatientsAcrossPages) {
    const std::vector<QString> byKey = AddManyPatients(*dm, 5000);
    std::vector<int> expected;  // the names holding an "a" in either case or accented
    for (std::size_t i = 0; i < byKey.size(); ++i)
        if (SearchUpper(byKey[i]).contains(u'A') || byKey[i].contains(U("Á"))) expected.push_back(static_cast<int>(i + 1));
    ASSERT_GT(expected.size(), PatientResultsModel::kPageRows * (PatientResultsModel::kCachedPages + 2));

    PatientResultsModel model(*dm);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "RG");
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.SetCodes(FindPatientsByNamePart(*dm, "a"));
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(model.codes(), expected);
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(model.cachedPages(), 0u);  // nothing read before a row is shown
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));

    auto patientOf = [&](int row) { return byKey[static_cast<std::size_t>(expected[static_cast<std::size_t>(row)] - 1)]; };
    EXPECT_EQ(WrongRows(model,
                        [&](int row) {
                            const QString name = patientOf(row);
                            return QStringList{name, QStringLiteral("RG-%1").arg(name.right(5).toInt())};
                        }),
              0);
    EXPECT_LE(model.cachedPages(), PatientResultsModel::kCachedPages);
    const int last = model.rowCount() - 1;
    for (int row : {0, PatientResultsModel::kPageRows - 1, PatientResultsModel::kPageRows, last}) {
        SCOPED_TRACE(row);
        const PatientRow patient = model.patient(row);
        EXPECT_EQ(patient.code, expected[static_cast<std::size_t>(row)]);
        EXPECT_EQ(patient.name, patientOf(row));
        EXPECT_EQ(patient.physician, patient.name.right(5).toInt() % 40 + 1);
    }
    EXPECT_THROW(model.patient(-1), std::out_of_range);
    EXPECT_THROW(model.patient(last + 1), std::out_of_range);
    EXPECT_FALSE(model.index(last + 1, 0).data().isValid());

    // A patient deleted after the search: its row shows empty cells once its page is read again.
    model.SetCodes(FindPatientsByNamePart(*dm, "a"));
    const int deleted = PatientResultsModel::kPageRows + 3;
    ASSERT_TRUE(dm->tblPacientes.Locate(expected[static_cast<std::size_t>(deleted)]));
    dm->tblPacientes.Delete();
    EXPECT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    EXPECT_TRUE(model.index(deleted, 0).data().toString().isEmpty());
    EXPECT_THROW(model.patient(deleted), std::out_of_range);
    EXPECT_EQ(model.index(deleted + 1, 0).data().toString(), patientOf(deleted + 1));

    // A new search replaces the rows; a table closed under the grid leaves its cells empty.
    model.SetCodes(FindPatientsByIdentity(*dm, "RG-4999"));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 1).data().toString(), "RG-4999");
    model.SetCodes({expected.front()});
    dm->tblPacientes.Close();
    EXPECT_FALSE(model.index(0, 0).data().isValid());
    EXPECT_THROW(model.patient(0), DatabaseError);
    model.SetCodes({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_P(PatientSearchTest, ExamResultsShowTheFoundExamsWithTheirPatientsAcrossPages) {
    const std::vector<QString> byKey = AddManyPatients(*dm, 300);
    // Exams in one transaction: every third one is an "Astigmatismo", on a patient, day and
    // time of its own.
    const int exams = 6600;
    QSqlDatabase db = dm->database();
    ASSERT_TRUE(db.transaction());
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO \"Exames\".\"Exames\" (\"CodPaciente\", \"Olho\", \"Diag\", \"Data\", \"Hora\") "
                   "VALUES (?, ?, ?, ?, ?)");
    auto patientOf = [](int exam) { return exam * 7 % 300 + 1; };
    auto dateOf = [](int exam) { return QDate(2001, 1, 1).addDays(exam); };
    auto timeOf = [](int exam) { return QTime(0, 0).addSecs(exam * 13); };
    auto diagnosisOf = [](int exam) {
        return exam % 3 == 0 ? QStringLiteral("Astigmatismo %1").arg(exam) : QStringLiteral("Normal %1").arg(exam);
    };
    for (int exam = 1; exam <= exams; ++exam) {
        insert.addBindValue(static_cast<double>(patientOf(exam)));
        insert.addBindValue(exam % 2 ? "OD" : "OS");
        insert.addBindValue(diagnosisOf(exam));
        insert.addBindValue(dateOf(exam).toString(Qt::ISODate));
        insert.addBindValue(timeOf(exam).toString("HH:mm:ss"));
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
    ASSERT_TRUE(db.commit());

    ExamResultsModel model(*dm);
    EXPECT_EQ(model.columnCount(), 5);
    QStringList headers;
    for (int column = 0; column < 5; ++column) headers << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{U("Diagnóstico"), "Nome", "Olho", "Data", "Hora"}));
    model.SetCodes(FindExamsByDiagnosis(*dm, "Astigmatismo"));
    ASSERT_EQ(model.rowCount(), exams / 3);
    ASSERT_GT(model.rowCount(), ExamResultsModel::kPageRows * static_cast<int>(ExamResultsModel::kCachedPages + 2));

    EXPECT_EQ(WrongRows(model,
                        [&](int row) {
                            const int exam = (row + 1) * 3;
                            return QStringList{diagnosisOf(exam), byKey[static_cast<std::size_t>(patientOf(exam) - 1)],
                                               exam % 2 ? "OD" : "OS", dateOf(exam).toString("dd/MM/yyyy"),
                                               timeOf(exam).toString("HH:mm:ss")};
                        }),
              0);
    EXPECT_LE(model.cachedPages(), ExamResultsModel::kCachedPages);
    const ExamRow exam = model.exam(ExamResultsModel::kPageRows);
    const int code = (ExamResultsModel::kPageRows + 1) * 3;
    const int patient = patientOf(code);
    EXPECT_EQ(exam, (ExamRow{code, diagnosisOf(code), code % 2 ? "OD" : "OS", dateOf(code), timeOf(code), patient,
                             byKey[static_cast<std::size_t>(patient - 1)], byKey[static_cast<std::size_t>(patient - 1)].right(5).toInt() % 40 + 1}));
    EXPECT_THROW(model.exam(model.rowCount()), std::out_of_range);

    // The exam of a patient deleted after the search reads as gone.
    model.SetCodes(FindExamsByDiagnosis(*dm, "Astigmatismo"));
    ASSERT_TRUE(dm->tblPacientes.Locate(patient));
    dm->tblPacientes.Delete();
    EXPECT_TRUE(model.index(ExamResultsModel::kPageRows, 0).data().toString().isEmpty());
    EXPECT_THROW(model.exam(ExamResultsModel::kPageRows), std::out_of_range);
    // ... and a new search leaves all its exams out.
    model.SetCodes(FindExamsByDiagnosis(*dm, "Astigmatismo"));
    EXPECT_LT(model.rowCount(), exams / 3);
    for (int row = 0; row < model.rowCount(); ++row) ASSERT_NE(model.exam(row).patient, patient);
}

// The connection reads the table files memory-mapped, each file attached after the setting.
TEST_F(PatientSearchFileTest, TableFilesAreReadMemoryMapped) {
    for (const char *schema : {"Pacientes", "Exames"}) {
        SCOPED_TRACE(schema);
        QSqlQuery pragma(dm->database());
        ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA \"%1\".mmap_size").arg(schema)));
        ASSERT_TRUE(pragma.next());
        EXPECT_GE(pragma.value(0).toLongLong(), 256LL * 1024 * 1024);
    }
}

TEST_P(PatientSearchTest, EmptyTablesGiveEmptyResults) {
    PatientsByNameModel model(*dm);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.rowOfName("Ana"), -1);
    EXPECT_TRUE(FindPatientsByNamePart(*dm, "a").empty());
    EXPECT_TRUE(FindPatientsByIdentity(*dm, "1").empty());
    EXPECT_TRUE(FindExamsByDiagnosis(*dm, "a").empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PatientSearchTest, kBothBackends, BackendName);

}  // namespace
}  // namespace testing
}  // namespace orvia::records

// The explorer's patient search: the upper-casing of the name search on both sides of the
// comparison, the four modes with texts that would break or widen a pasted-in query, and the
// name-ordered grid across its pages.
#include "PatientSearch.h"
#include "PatientsByNameModel.h"
#include "RecordsFixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <random>

namespace orvia::records::testing {
namespace {

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

std::vector<QString> NamesOf(const std::vector<PatientRow> &rows) {
    std::vector<QString> names;
    for (const PatientRow &row : rows) names.push_back(row.name);
    return names;
}

struct PatientSearchTest : RecordsFixture {
    void SetUp() override {
        RecordsFixture::SetUp();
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
        std::vector<QString> names = Names(dm->tblPacientes);
        dm->tblPacientes.SetIndexName("");
        return names;
    }
};

TEST_F(PatientSearchTest, SearchUpperChangesOnlyItsOwnLettersAndSqlAgrees) {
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

TEST_F(PatientSearchTest, NamePartUpperCasesBothSidesAndTakesTheTextLiterally) {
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
        EXPECT_EQ(NamesOf(FindPatientsByNamePart(*dm, U(c.text))), expected);
    }
    EXPECT_EQ(dm->tblPacientes.RecordCount(), 7);

    const std::vector<PatientRow> found = FindPatientsByNamePart(*dm, U("joão"));
    EXPECT_EQ(found, (std::vector<PatientRow>{{capitals, U("JOÃO DA SILVA"), "11.111.111-1", 3},
                                              {mixed, U("João Pereira"), "22.222.222-2", 4}}));
}

TEST_F(PatientSearchTest, IdentityMatchesPartOfTheRgAsTyped) {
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
        EXPECT_EQ(NamesOf(FindPatientsByIdentity(*dm, U(c.text))), expected);
    }
    EXPECT_EQ(FindPatientsByIdentity(*dm, "678-9"),
              (std::vector<PatientRow>{{first, "Ana", "12.345.678-9", 2}}));
}

TEST_F(PatientSearchTest, DiagnosisIsCaseSensitiveAndGivesTheExamWithItsPatient) {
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
    ASSERT_TRUE(orphans.exec("SELECT COUNT(*) FROM Exames.Exames WHERE instr(Diag, 'astigmatismo irregular') = 1"));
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
        std::vector<int> codes;
        for (const ExamRow &row : FindExamsByDiagnosis(*dm, U(c.text))) codes.push_back(row.code);
        EXPECT_EQ(codes, c.exams);
    }

    const std::vector<ExamRow> rows = FindExamsByDiagnosis(*dm, "irreg");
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

TEST_F(PatientSearchTest, FirstNameNeedsTheWholeNameAndGivesItsRowInNameOrder) {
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

TEST_F(PatientSearchTest, EverySearchRefusesTablesThatAreNotOpen) {
    dm->tblExames.Close();
    EXPECT_THROW(FindExamsByDiagnosis(*dm, "x"), DatabaseError);
    EXPECT_NO_THROW(FindPatientsByNamePart(*dm, "x"));
    dm->tblPacientes.Close();
    EXPECT_THROW(FindPatientRowByName(*dm, "x"), DatabaseError);
    EXPECT_THROW(FindPatientsByNamePart(*dm, "x"), DatabaseError);
    EXPECT_THROW(FindPatientsByIdentity(*dm, "x"), DatabaseError);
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
    insert.prepare("INSERT INTO Pacientes.Pacientes (Nome, RG, CodMedico) VALUES (?, ?, ?)");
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

TEST_F(PatientSearchTest, GridShowsEveryPatientInNameOrderAcrossPages) {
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

TEST_F(PatientSearchTest, EmptyTablesGiveEmptyResults) {
    PatientsByNameModel model(*dm);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.rowOfName("Ana"), -1);
    EXPECT_TRUE(FindPatientsByNamePart(*dm, "a").empty());
    EXPECT_TRUE(FindPatientsByIdentity(*dm, "1").empty());
    EXPECT_TRUE(FindExamsByDiagnosis(*dm, "a").empty());
}

}  // namespace
}  // namespace orvia::records::testing

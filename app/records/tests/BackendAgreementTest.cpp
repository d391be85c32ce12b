// The same rows on SQLite and on the PostgreSQL server: every order, filter and locate gives the
// same rows in the same sequence on both, the engines' text rules (folding, the search's
// upper-casing, code-point order, empty fields first) being made the same.
#include "PatientSearch.h"
#include "RecordsFixture.h"

#include <QSqlQuery>

namespace orvia::records::testing {
namespace {

// Names that tell the text rules apart: case, accents, code-point order of capitals, small
// letters and accented letters, spaces and punctuation, non-Latin letters.
const char *const kNames[] = {"ana", "Ana", "ÁUREA", "Álvaro", "álvaro Mota", "Zélia", "zeca", "Zeca", "Élio",
                              "elio", "Öz", "ÇAIO", "çaio", "O'Brien", "a b", "a-b", "ab", "A", "Ω omega",
                              "ΣΊΣΥΦΟΣ", "Straße", "STRASSE", "Ñandu", "ñandu"};
const char *const kFilterValues[] = {"a", "Á", "á", "ana", "ÁLVARO", "z", "ZÉ", "é", "elio", "ç", "o'", "ω", "σ",
                                     "straße", "STRAẞE", "ñ", "", " "};

// Stores the same patients (with an RG on some, empty on others), exams and physicians.
void Fill(Records &side) {
    side.dm->tblMedicos.Open();
    side.dm->tblPacientes.Open();
    side.dm->tblExames.Open();
    for (const char *name : {"Dr. Ávila", "dra. beatriz", "DR. CÉSAR"}) side.AddPhysician(QString::fromUtf8(name));
    int i = 0;
    for (const char *name : kNames) {
        TTable &patients = side.dm->tblPacientes;
        patients.Append();
        patients.SetValue("Nome", QString::fromUtf8(name));
        if (i % 5 != 0) patients.SetValue("CodMedico", 1 + i % 3);  // some without: empty fields in an order
        if (i % 3 != 0) patients.SetValue("RG", QString::fromUtf8(kNames[(i * 7) % std::size(kNames)]));
        if (i % 4 != 0) patients.SetValue("DataNascimento", QDate(1950 + i * 3 % 40, 1 + i % 12, 1 + i % 28));
        ASSERT_TRUE(patients.Post());
        for (int e = 0; e < i % 3; ++e) side.AddExam(e % 2 ? "OS" : "OD");
        ++i;
    }
}

// The keys `table` shows First to Eof, then Last to Bof.
std::vector<int> BothWays(TTable &table) {
    std::vector<int> keys;
    for (table.First(); !table.Eof(); table.Next()) keys.push_back(table.Key());
    keys.push_back(-1);
    for (table.Last(); !table.Bof(); table.Prior()) keys.push_back(table.Key());
    return keys;
}

TEST(BackendAgreementTest, OrdersFiltersAndLocatesGiveTheSameRowsOnBothBackends) {
    Records sqlite, postgres;
    QString why;
    if (!postgres.Install(Backend::PostgreSQL, why)) GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(sqlite.Install(Backend::SQLite, why));
    Fill(sqlite);
    Fill(postgres);
    Records *sides[] = {&sqlite, &postgres};

    // Every order of every table, both ways, unfiltered and under every filter operator.
    const FilterOp ops[] = {FilterOp::Equal,       FilterOp::NotEqual,      FilterOp::Less,      FilterOp::LessOrEqual,
                            FilterOp::Greater,     FilterOp::GreaterOrEqual, FilterOp::StartsWith};
    for (const char *tableName : {"Pacientes", "Medicos", "Exames"}) {
        const TableDef &def = *FindTableDef(tableName);
        QStringList orders{QString()};
        for (const IndexDef &index : def.indexes) orders << index.name;
        for (const QString &order : orders) {
            SCOPED_TRACE(QStringLiteral("%1 by %2").arg(tableName, order).toStdString());
            std::vector<std::vector<int>> seen;
            for (Records *side : sides) {
                TTable &table = *side->dm->Table(tableName);
                table.ClearMasterLink();
                table.SetIndexName(order);
                seen.push_back(BothWays(table));
            }
            EXPECT_EQ(seen[0], seen[1]);
            for (const char *field : {"Nome", "RG"}) {
                if (!def.field(field)) continue;
                for (FilterOp op : ops)
                    for (const char *value : kFilterValues) {
                        SCOPED_TRACE(::testing::Message() << field << " op " << static_cast<int>(op) << " '" << value << "'");
                        std::vector<std::vector<int>> filtered;
                        for (Records *side : sides) {
                            TTable &table = *side->dm->Table(tableName);
                            table.SetFilter({{field, op, QString::fromUtf8(value)}});
                            filtered.push_back(BothWays(table));
                            table.ClearFilter();
                        }
                        EXPECT_EQ(filtered[0], filtered[1]);
                    }
            }
        }
    }

    // Locating a name in any case finds the same row; the link shows the same exams.
    for (const char *name : kNames) {
        const QString upper = QString::fromUtf8(name).toUpper();
        std::vector<int> found;
        for (Records *side : sides) {
            TTable &patients = side->dm->tblPacientes;
            patients.SetIndexName("idxNomePac");
            found.push_back(patients.Locate("Nome", upper) ? patients.Key() : 0);
        }
        EXPECT_EQ(found[0], found[1]) << name;
    }
    std::vector<std::vector<int>> linked;
    for (Records *side : sides) {
        side->dm->tblExames.SetMasterLink(&side->dm->tblPacientes, "CodPaciente");
        std::vector<int> keys;
        for (side->dm->tblPacientes.First(); !side->dm->tblPacientes.Eof(); side->dm->tblPacientes.Next())
            for (int exam : Records::Keys(side->dm->tblExames)) keys.push_back(exam);
        linked.push_back(keys);
    }
    EXPECT_EQ(linked[0], linked[1]);
    EXPECT_FALSE(linked[0].empty());

    // The SQL functions the filters and the name search call agree with the program's rules.
    QSqlQuery functions(postgres.dm->database());
    ASSERT_TRUE(functions.prepare("SELECT orvia_fold(?), orvia_search_upper(?)"));
    for (const char *name : kNames) {
        const QString text = QString::fromUtf8(name);
        functions.addBindValue(text);
        functions.addBindValue(text);
        ASSERT_TRUE(functions.exec());
        ASSERT_TRUE(functions.next());
        EXPECT_EQ(functions.value(1).toString(), SearchUpper(text)) << name;
        if (!text.contains(QChar(0x03A3))) {  // final sigma: ICU lowers by position, Qt folds alike
            EXPECT_EQ(functions.value(0).toString(), text.toCaseFolded()) << name;
        }
    }
}

// New rows of a catalogue that starts with a trial set of fixed keys take the next key on both.
using CatalogueKeyTest = BackendFixture<>;

TEST_P(CatalogueKeyTest, ANewRowAfterTheTrialSetTakesTheNextKey) {
    for (const char *name : {"Fabricantes", "Modelos", "CaixaProva"}) {
        SCOPED_TRACE(name);
        TTable table(*FindTableDef(name), dm->database().connectionName(), databaseDir());
        ASSERT_TRUE(table.Open());
        int largest = 0;
        for (table.First(); !table.Eof(); table.Next()) largest = std::max(largest, table.Key());
        ASSERT_GT(largest, 0);
        table.Append();
        ASSERT_TRUE(table.Post());
        EXPECT_EQ(table.Key(), largest + 1);
        table.Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogueKeyTest, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::records::testing

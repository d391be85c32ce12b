// The table object over the installed tables: keys, the detail link, order, locating,
// filters, editing, and identifiers that carry quotes or SQL.
#include "DamagedTable.h"
#include "RecordsFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace orvia::records::testing {
namespace {

using TableTest = BackendFixture<>;
// The table files themselves: SQLite only.
using TableFileTest = RecordsFixture;
// The name field, which both patients and physicians have.
const QString kNome = QStringLiteral("Nome");

TEST_P(TableTest, AutomaticKeysAreReadableAfterPostAndNeverReused) {
    ASSERT_TRUE(dm->tblPacientes.Open());
    // Keys start at 1 in the empty tables that the fixture installs.
    EXPECT_EQ(AddPatient("Ana"), 1);
    EXPECT_EQ(AddPatient("Bia"), 2);
    EXPECT_EQ(AddPatient("Caio"), 3);
    ASSERT_TRUE(dm->tblPacientes.Locate(3));
    // Key 3 is the highest, so a counter that took max+1 would hand 3 out again; the next Add
    // returns 4.
    dm->tblPacientes.Delete();  // the highest key goes
    EXPECT_EQ(dm->tblPacientes.Key(), 2);  // the row before it becomes current
    EXPECT_EQ(AddPatient("Davi"), 4);
    // Also across closing and opening the file.
    ASSERT_TRUE(dm->tblPacientes.Locate(4));
    dm->tblPacientes.Delete();
    // After the table is closed and opened again, the next key is still 5 and not 4, so the
    // counter survives reopening.
    ASSERT_TRUE(dm->tblPacientes.Reopen());
    EXPECT_EQ(AddPatient("Eva"), 5);
    EXPECT_EQ(Keys(dm->tblPacientes), (std::vector<int>{1, 2, 5}));
}

TEST_P(TableTest, ExamsFollowTheCurrentPatient) {
    ASSERT_TRUE(dm->tblPacientes.Open());
    ASSERT_TRUE(dm->tblExames.Open());
    const int ana = AddPatient("Ana");
    // Each AddExam links to the patient that was just posted, because Post leaves that row current
    // in the master.
    const int e1 = AddExam("OD"), e2 = AddExam("OS");
    const int bia = AddPatient("Bia");
    const int e3 = AddExam("OD");
    const int caio = AddPatient("Caio");  // no exams

    struct Case { int patient; std::vector<int> exams; };
    // Ana is visited again last, so that returning to a patient narrows the exams back to hers.
    for (const Case &c : {Case{ana, {e1, e2}}, Case{bia, {e3}}, Case{caio, {}}, Case{ana, {e1, e2}}}) {
        ASSERT_TRUE(dm->tblPacientes.Locate(c.patient));
        EXPECT_EQ(dm->tblExames.RecordCount(), static_cast<int>(c.exams.size())) << c.patient;
        EXPECT_EQ(dm->tblExames.IsEmpty(), c.exams.empty());
        EXPECT_EQ(Keys(dm->tblExames), c.exams) << c.patient;
        for (int exam : c.exams) EXPECT_EQ(dm->tblExames.Locate(exam), true);
        // Another patient's exam is not found while the link holds.
        EXPECT_FALSE(dm->tblExames.Locate(c.patient == bia ? e1 : e3));
    }
    ASSERT_TRUE(dm->tblPacientes.Locate(bia));
    EXPECT_EQ(dm->tblExames.AsInteger("CodPaciente"), bia);
    // Moving through the patients moves the exams with them.
    dm->tblPacientes.First();
    EXPECT_EQ(dm->tblExames.Key(), e1);
    dm->tblPacientes.Next();
    EXPECT_EQ(dm->tblExames.Key(), e3);

    // Lifting the link (the backup does) shows every exam; setting it back narrows again.
    dm->tblExames.ClearMasterLink();
    EXPECT_EQ(Keys(dm->tblExames), (std::vector<int>{e1, e2, e3}));
    dm->tblExames.SetMasterLink(&dm->tblPacientes, "CodPaciente");
    // The master still stands on Bia after Next, so restoring the link shows only e3.
    EXPECT_EQ(Keys(dm->tblExames), (std::vector<int>{e3}));
}

TEST_P(TableTest, StoringFieldsByKeyLeavesTheTableWhereItStands) {
    ASSERT_TRUE(dm->tblPacientes.Open());
    ASSERT_TRUE(dm->tblExames.Open());
    AddPatient("Ana");
    const int e1 = AddExam("OD");
    const int bia = AddPatient("Bia");
    const int e2 = AddExam("OS");
    ASSERT_TRUE(dm->tblPacientes.Locate(bia));
    ASSERT_EQ(dm->tblExames.Key(), e2);

    // Another patient's exam, hidden by the link: stored, nothing moves.
    EXPECT_TRUE(dm->tblExames.StoreFields(e1, {{"Diag", "Ceratocone"}, {"Observacao", "Retorno"}}));
    EXPECT_EQ(dm->tblPacientes.Key(), bia);
    EXPECT_EQ(dm->tblExames.Key(), e2);
    // The current row e2 is untouched, and its Diag is still null.
    EXPECT_TRUE(dm->tblExames.IsNull("Diag"));
    // The current row reads what is stored into it; an empty text is stored empty.
    EXPECT_TRUE(dm->tblExames.StoreFields(e2, {{"Diag", "Normal"}, {"Observacao", ""}}));
    EXPECT_EQ(dm->tblExames.AsString("Diag"), "Normal");
    // An empty text is stored as null, not as "".
    EXPECT_TRUE(dm->tblExames.IsNull("Observacao"));
    // A key that does not exist gives false, while the key field (Codigo) or an unknown field
    // throws.
    EXPECT_FALSE(dm->tblExames.StoreFields(9999, {{"Diag", "x"}}));
    EXPECT_THROW(dm->tblExames.StoreFields(e2, {{"Codigo", 7}}), DatabaseError);
    EXPECT_THROW(dm->tblExames.StoreFields(e2, {{"Nenhum", 7}}), DatabaseError);

    // Ana has key 1, so locating her shows e1 with the values stored while it was hidden.
    ASSERT_TRUE(dm->tblPacientes.Locate(1));
    EXPECT_EQ(dm->tblExames.AsString("Diag"), "Ceratocone");
    EXPECT_EQ(dm->tblExames.AsString("Observacao"), "Retorno");
}

TEST_P(TableTest, LocateAndFiltersIgnoreCase) {
    ASSERT_TRUE(dm->tblPacientes.Open());
    ASSERT_TRUE(dm->tblMedicos.Open());
    AddPatient("José Silva", 1);    // 1
    AddPatient("JOSEFA Souza", 2);  // 2
    // A lowercase accented first letter, to check case folding beyond ASCII.
    AddPatient("élia Prado", 1);    // 3
    AddPatient("Ana Josefina", 2);  // 4
    AddPatient("Éder Lima", 1);     // 5
    // The physicians get keys 1 and 2 in the order they are added.
    AddPhysician("Dr. Álvaro");
    AddPhysician("dra. beatriz");

    struct Case {
        const char *what;
        TTable *table;
        std::vector<FilterCondition> filter;
        std::vector<int> keys;
    };
    TTable *patients = &dm->tblPacientes, *physicians = &dm->tblMedicos;
    const Case cases[] = {
        {"begins with, small letters", patients, {{kNome, FilterOp::StartsWith, "jos"}}, {1, 2}},
        {"equals, other case", patients, {{kNome, FilterOp::Equal, "JOSÉ SILVA"}}, {1}},
        {"accented capital matches small", patients, {{kNome, FilterOp::StartsWith, "ÉLIA"}}, {3}},
        {"small accented matches capital", patients, {{kNome, FilterOp::StartsWith, "éder"}}, {5}},
        {"accent is not ignored, only case", patients, {{kNome, FilterOp::StartsWith, "eder"}}, {}},
        {"physician and key window", patients,
         {{"CodMedico", FilterOp::Equal, 1}, {"Codigo", FilterOp::GreaterOrEqual, 3}}, {3, 5}},
        {"field name in any case", patients, {{"codmedico", FilterOp::Equal, 2}}, {2, 4}},
        {"nothing", patients, {{kNome, FilterOp::StartsWith, "zz"}}, {}},
        {"physicians, begins with", physicians, {{kNome, FilterOp::StartsWith, "DRA"}}, {2}},
        {"physicians, accented", physicians, {{kNome, FilterOp::StartsWith, "dr. á"}}, {1}},
    };
    for (const Case &c : cases) {
        // Each case sets its own filter and clears it afterwards, so the cases don't carry over;
        // the full count of 5 after the loop checks that.
        c.table->SetFilter(c.filter);
        EXPECT_EQ(Keys(*c.table), c.keys) << c.what;
        EXPECT_EQ(c.table->RecordCount(), static_cast<int>(c.keys.size())) << c.what;
        c.table->ClearFilter();
    }
    EXPECT_EQ(patients->RecordCount(), 5);

    ASSERT_TRUE(patients->Locate(4));
    EXPECT_EQ(patients->AsString(kNome), "Ana Josefina");
    // A failed Locate leaves the current row where it was, here on key 4.
    EXPECT_FALSE(patients->Locate(99));  // not there: the row stays
    EXPECT_EQ(patients->Key(), 4);
    // Locate by value matches the whole value ignoring case; "Élia" is only a prefix, so it fails
    // and the row stays on 3.
    EXPECT_TRUE(patients->Locate(kNome, "éLIA PRADO"));
    EXPECT_EQ(patients->Key(), 3);
    EXPECT_FALSE(patients->Locate(kNome, "Élia"));
    EXPECT_EQ(patients->Key(), 3);
    // An unknown field is refused when the filter is set, not when rows are read.
    EXPECT_THROW(patients->SetFilter({{"NoSuchField", FilterOp::Equal, 1}}), DatabaseError);
}

TEST_P(TableTest, OrdersByKeyOrByAnIndexBothWays) {
    ASSERT_TRUE(dm->tblPacientes.Open());
    for (const char *name : {"Carla", "ana", "Bruno", "Ana"}) AddPatient(name);
    TTable &patients = dm->tblPacientes;
    // With no index the rows come in key order, which here is the order in which they were added.
    EXPECT_EQ(Names(patients), (std::vector<QString>{"Carla", "ana", "Bruno", "Ana"}));
    patients.SetIndexName("idxNomePac");
    // The index puts "Ana" first and "ana" last, so it compares with case and capitals sort before
    // small letters.
    EXPECT_EQ(Names(patients), (std::vector<QString>{"Ana", "Bruno", "Carla", "ana"}));
    std::vector<QString> backwards;
    // Last stands on the last row, which is read first, and Prior runs until Bof.
    for (patients.Last(); !patients.Bof(); patients.Prior()) backwards.push_back(patients.AsString(kNome));
    EXPECT_EQ(backwards, (std::vector<QString>{"ana", "Carla", "Bruno", "Ana"}));
    patients.SetIndexName("");
    patients.Last();
    // Back in key order, Last stands on key 4 yet reports Eof; two Priors then reach key 3 and
    // then key 2.
    EXPECT_TRUE(patients.Eof());
    patients.Prior();
    patients.Prior();
    EXPECT_EQ(patients.Key(), 2);
    EXPECT_THROW(patients.SetIndexName("idxNada"), DatabaseError);
}

TEST_P(TableTest, EditingStoresConvertsAndCancels) {
    ASSERT_TRUE(dm->tblPacientes.Open());
    ASSERT_TRUE(dm->tblExames.Open());
    AddPatient("Ana");
    dm->tblExames.Append();
    dm->tblExames.SetValue("Data", QDate(2005, 1, 1));
    dm->tblExames.SetValue("Hora", QTime(14, 5, 9));
    // Olho holds two characters, so "OSX" is stored as "OS" without an error.
    dm->tblExames.SetValue("Olho", "OSX");  // cut to the field's two characters
    dm->tblExames.SetValue("CodResp", 7);
    // Diag takes all 300 characters, as the size read back after reopening shows.
    dm->tblExames.SetValue("Diag", QString(300, 'd'));
    ASSERT_TRUE(dm->tblExames.Post());
    const int exam = dm->tblExames.Key();
    // Reopen makes the reads below come from the stored table and not from the posted buffer.
    ASSERT_TRUE(dm->tblExames.Reopen());
    ASSERT_TRUE(dm->tblExames.Locate(exam));
    EXPECT_EQ(dm->tblExames.AsDate("Data"), QDate(2005, 1, 1));
    EXPECT_EQ(dm->tblExames.AsTime("Hora"), QTime(14, 5, 9));
    EXPECT_EQ(dm->tblExames.AsString("Olho"), "OS");
    EXPECT_EQ(dm->tblExames.AsInteger("CodResp"), 7);
    EXPECT_EQ(dm->tblExames.AsString("Diag").size(), 300);
    EXPECT_TRUE(dm->tblExames.IsNull("Observacao"));

    dm->tblExames.Edit();
    dm->tblExames.SetValue("Observacao", "revisar");
    // Cancel drops the typed value, and the row stays null.
    dm->tblExames.Cancel();
    EXPECT_TRUE(dm->tblExames.IsNull("Observacao"));
    dm->tblExames.Edit();
    dm->tblExames.SetValue("Observacao", "revisar");
    ASSERT_TRUE(dm->tblExames.Post());
    dm->tblExames.Refresh();
    EXPECT_EQ(dm->tblExames.AsString("Observacao"), "revisar");
    EXPECT_EQ(dm->tblExames.state(), TableState::Browse);
    // SetValue outside Append or Edit throws instead of changing the buffer.
    EXPECT_THROW(dm->tblExames.SetValue("Observacao", "x"), DatabaseError);  // not in edit
}

// Two workstations on the same records: one edits an exam while the other changes or deletes
// it. The edit is refused with its own message and its typed values kept, the other's stays
// stored; a row left as it was is stored as usual.
TEST_P(TableTest, EditingARowAnotherWorkstationChangedOrDeletedLosesNeither) {
    // A second data module over the same settings stands for the other workstation.
    TDMPrincipal other(settings());
    for (TTable *table : {&dm->tblPacientes, &dm->tblExames, &other.tblExames}) ASSERT_TRUE(table->Open());
    other.tblExames.ClearMasterLink();  // every exam, whatever its patient
    AddPatient("Ana");

    enum class Meanwhile { Nothing, SameValuesStored, SameFieldChanged, OtherFieldChanged, Deleted };
    struct Case { Meanwhile meanwhile; int code; QString storedObs; QString storedDiag; };
    // The expected code is 0 when the post succeeds. The stored texts are those a third reader
    // sees, and "" is how AsString reads a null field. A change to any field of the row refuses
    // the edit, while storing identical values does not.
    const Case cases[] = {
        {Meanwhile::Nothing, 0, "minha", "inicial"},
        {Meanwhile::SameValuesStored, 0, "minha", "inicial"},
        {Meanwhile::SameFieldChanged, kRowChangedMeanwhile, "dela", "inicial"},
        {Meanwhile::OtherFieldChanged, kRowChangedMeanwhile, "", "Ceratocone"},
        {Meanwhile::Deleted, kRowDeletedMeanwhile, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.meanwhile));
        // Each case posts an exam of its own, so the changes of one case never meet another.
        dm->tblExames.Append();
        dm->tblExames.SetValue("Data", QDate(2005, 1, 1));
        dm->tblExames.SetValue("Hora", QTime(14, 5, 9));
        dm->tblExames.SetValue("CodResp", 7);
        dm->tblExames.SetValue("Diag", "inicial");
        ASSERT_TRUE(dm->tblExames.Post());
        const int exam = dm->tblExames.Key();

        dm->tblExames.Edit();
        dm->tblExames.SetValue("Observacao", "minha");
        ASSERT_TRUE(other.tblExames.Locate(exam));
        switch (c.meanwhile) {
        case Meanwhile::Nothing: break;
        case Meanwhile::SameValuesStored:
            other.tblExames.Edit();
            other.tblExames.SetValue("Diag", "inicial");
            ASSERT_TRUE(other.tblExames.Post());
            break;
        case Meanwhile::SameFieldChanged:
            other.tblExames.Edit();
            other.tblExames.SetValue("Observacao", "dela");
            ASSERT_TRUE(other.tblExames.Post());
            break;
        case Meanwhile::OtherFieldChanged:
            other.tblExames.Edit();
            other.tblExames.SetValue("Diag", "Ceratocone");
            ASSERT_TRUE(other.tblExames.Post());
            break;
        case Meanwhile::Deleted: other.tblExames.Delete(); break;
        }

        int code = 0;
        QString message;
        try {
            // A refused post throws DatabaseError with a code; if nothing throws, code stays 0.
            EXPECT_TRUE(dm->tblExames.Post());
        } catch (const DatabaseError &error) {
            code = error.code();
            message = QString::fromUtf8(error.what());
        }
        EXPECT_EQ(code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(dm->tblExames.state(), TableState::Browse);
        } else {
            // Nothing stored; the row is still in edit with what was typed.
            EXPECT_EQ(message, c.code == kRowDeletedMeanwhile ? kRowDeletedMessage : kRowChangedMessage);
            EXPECT_EQ(dm->tblExames.state(), TableState::Edit);
            EXPECT_EQ(dm->tblExames.AsString("Observacao"), "minha");
            dm->tblExames.Cancel();
        }
        // What the table holds, as a third reader sees it.
        TDMPrincipal reader(settings());
        ASSERT_TRUE(reader.tblExames.Open());
        reader.tblExames.ClearMasterLink();
        if (c.meanwhile == Meanwhile::Deleted) {
            EXPECT_FALSE(reader.tblExames.Locate(exam));
            // A deleted row cannot be edited again, so that case ends here.
            continue;
        }
        ASSERT_TRUE(reader.tblExames.Locate(exam));
        EXPECT_EQ(reader.tblExames.AsString("Observacao"), c.storedObs);
        EXPECT_EQ(reader.tblExames.AsString("Diag"), c.storedDiag);
        // After reading the row again the edit is stored.
        dm->tblExames.Refresh();
        dm->tblExames.Edit();
        dm->tblExames.SetValue("Observacao", "de novo");
        ASSERT_TRUE(dm->tblExames.Post());
        reader.tblExames.Refresh();
        EXPECT_EQ(reader.tblExames.AsString("Observacao"), "de novo");
        EXPECT_EQ(reader.tblExames.AsString("Diag"), c.storedDiag);
    }
}

TEST_P(TableTest, IdentifiersWithQuotesOrSqlAreJustData) {
    ASSERT_TRUE(dm->tblPacientes.Open());
    ASSERT_TRUE(dm->tblExames.Open());
    // These names hold single quotes, double quotes, statement ends and SQL comments; each must be
    // matched only as a value.
    const QString hostile[] = {"O'Brien'; DELETE FROM Pacientes; --", "x\" OR 1=1 --", "'); DROP TABLE Exames; --"};
    std::vector<int> keys;
    for (const QString &name : hostile) {
        keys.push_back(AddPatient(name));
        AddExam("OD");
    }
    const int other = AddPatient("Outro Paciente");
    const int otherExam = AddExam("OS");

    for (std::size_t i = 0; i < std::size(hostile); ++i) {
        SCOPED_TRACE(hostile[i].toStdString());
        dm->tblPacientes.SetFilter({{kNome, FilterOp::Equal, hostile[i]}});
        EXPECT_EQ(Keys(dm->tblPacientes), std::vector<int>{keys[i]});
        // StartsWith with a whole hostile name still matches only that one patient.
        dm->tblPacientes.SetFilter({{kNome, FilterOp::StartsWith, hostile[i]}});
        EXPECT_EQ(dm->tblPacientes.RecordCount(), 1);
        dm->tblPacientes.ClearFilter();
        EXPECT_TRUE(dm->tblPacientes.Locate(kNome, hostile[i]));
        EXPECT_EQ(dm->tblPacientes.Key(), keys[i]);
    }
    // Deleting the first hostile patient with its exams leaves the other patient's rows alone.
    ASSERT_TRUE(dm->tblPacientes.Locate(keys[0]));
    while (!dm->tblExames.IsEmpty()) dm->tblExames.Delete();
    dm->tblPacientes.Delete();
    // Three of the four patients are left.
    EXPECT_EQ(dm->tblPacientes.RecordCount(), 3);
    ASSERT_TRUE(dm->tblPacientes.Locate(other));
    EXPECT_EQ(dm->tblPacientes.AsString(kNome), "Outro Paciente");
    EXPECT_EQ(Keys(dm->tblExames), std::vector<int>{otherExam});

    // A free query on the data module's connection joins the tables by their names alone, with
    // the name bound; identifiers are quoted, as the server keeps their case only so.
    QSqlQuery query(dm->database());
    // Identifiers are double-quoted to keep their case, and the name is bound rather than written
    // into the SQL.
    ASSERT_TRUE(query.prepare("SELECT p.\"Codigo\", e.\"Olho\" FROM \"Pacientes\" p JOIN \"Exames\" e "
                              "ON e.\"CodPaciente\" = p.\"Codigo\" WHERE p.\"Nome\" = ?"));
    // hostile[1] holds a double quote, which must stay inside the bound value.
    query.addBindValue(hostile[1]);
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), keys[1]);
    EXPECT_EQ(query.value(1).toString(), "OD");
    EXPECT_FALSE(query.next());
}

TEST_F(TableFileTest, AMissingTableFileLeavesItsTableInactiveAndIsNotCreated) {
    // The paths are taken before removal, so the checks below can look at the same files.
    const QString physicians = dm->tblMedicos.filePath();
    const QString reports = dm->tblLaudos.filePath();
    ASSERT_TRUE(QFile::remove(physicians));
    {
        // A file of the right name without its table is no table either.
        ASSERT_TRUE(QFile::remove(reports));
        QFile empty(reports);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(dm->tblPacientes.Open());
    // Opening a missing file fails instead of creating an empty table, and the file is still
    // absent afterwards.
    EXPECT_FALSE(dm->tblMedicos.Open());
    EXPECT_FALSE(dm->tblMedicos.active());
    EXPECT_TRUE(dm->tblExames.Open());
    EXPECT_FALSE(dm->tblLaudos.Open());
    EXPECT_FALSE(dm->tblMedicos.Reopen());
    EXPECT_FALSE(QFile::exists(physicians));
    // The empty file is left at zero bytes, with no table written into it.
    EXPECT_EQ(QFileInfo(reports).size(), 0);
    EXPECT_THROW(dm->tblMedicos.Locate(1), DatabaseError);  // later uses meet the closed table
    // The fixture's responder records every dialog, so an empty list means no message was shown.
    EXPECT_TRUE(dialogs.empty());  // reporting it is the start-up's job
}

// A damaged page of a table file: where it lies in the file decides whether reading the first
// row meets it, so the check of the pages must find it either way.
struct DamageCase {
    const char *name;
    // RootPage and LastPage name pages of the file; Header names its first page.
    enum { RootPage, LastPage, Header } where;
};

TEST_F(TableFileTest, ADamagedTableFileStaysClosedUntouchedAndSaysWhatIsWrong) {
    const DamageCase cases[] = {
        {"the table's root page, read by the first row", DamageCase::RootPage},
        {"the file's last page, not read by the first row", DamageCase::LastPage},
        {"the file header", DamageCase::Header},
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Releasing the data module closes the files before they are removed and created again for
        // this case.
        dm.reset();
        for (const char *file : {"Medicos.db", "Pacientes.db"}) QFile::remove(QString::fromStdString(dir / file));
        CreateMissingTables(databaseDir());
        dm = std::make_unique<TDMPrincipal>(databaseDir());
        ASSERT_TRUE(dm->tblMedicos.Open());
        // The 300 posts share one commit; the long, numbered names (for example "Médico 0007 da
        // Silva Pereira") spread the table over many pages.
        ASSERT_TRUE(dm->database().transaction());  // one commit: a file of several pages, quickly
        for (int i = 0; i < 300; ++i) AddPhysician(QStringLiteral("Médico %1 da Silva Pereira").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(dm->database().commit());
        ASSERT_TRUE(dm->tblPacientes.Open());
        AddPatient(QStringLiteral("Ana"));
        // The module is released so everything is written and closed before the file's layout is
        // read.
        dm.reset();

        const std::string physicians = dir / "Medicos.db";
        const orvia::testing::TableFileLayout layout = orvia::testing::ReadTableFileLayout(physicians, "Medicos");
        // The file must have more than two pages past the root, so the last page is neither the
        // root nor the page next to it.
        ASSERT_GT(layout.pageCount, layout.rootPage + 2);
        switch (c.where) {
        case DamageCase::RootPage: orvia::testing::OverwritePage(physicians, layout.pageSize, layout.rootPage); break;
        case DamageCase::LastPage: orvia::testing::OverwritePage(physicians, layout.pageSize, layout.pageCount); break;
        case DamageCase::Header: orvia::testing::OverwritePage(physicians, layout.pageSize, 1, 100); break;
        }
        // The damaged bytes are kept for comparing after the failed open.
        const std::string damaged = orvia::testing::FileBytes(physicians);

        dm = std::make_unique<TDMPrincipal>(databaseDir());
        EXPECT_FALSE(dm->tblMedicos.Open());
        EXPECT_FALSE(dm->tblMedicos.active());
        EXPECT_FALSE(dm->tblMedicos.damage().isEmpty());
        EXPECT_FALSE(dm->tblMedicos.Reopen());
        // The other tables of the connection work on.
        ASSERT_TRUE(dm->tblPacientes.Open());
        // The patients table on the same connection opens with no damage and still reads Ana.
        EXPECT_TRUE(dm->tblPacientes.damage().isEmpty());
        EXPECT_EQ(dm->tblPacientes.AsString(kNome), "Ana");
        dm.reset();
        // Identical bytes show that the failed open wrote nothing to the file and repaired
        // nothing.
        EXPECT_EQ(orvia::testing::FileBytes(physicians), damaged);  // nothing written, nothing repaired
        EXPECT_TRUE(dialogs.empty());  // reporting it is the start-up's job
    }
}

// TableTest runs once for each backend in kBothBackends, named by BackendName; the TEST_F tests of
// TableFileTest run only on SQLite files.
INSTANTIATE_TEST_SUITE_P(Backends, TableTest, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::records::testing

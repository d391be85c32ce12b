// The data module's post-error handlers: their messages, and a row that stays in edit with
// its values when storing fails.
#include "RecordsFixture.h"

namespace orvia::records::testing {
namespace {

using DataModuleTest = BackendFixture<>;

TEST_P(DataModuleTest, PostErrorsShowTheirMessageAndKeepTheRowInEdit) {
    ASSERT_TRUE(dm->tblPacientes.Open());
    ASSERT_TRUE(dm->tblMedicos.Open());
    AddPhysician("Dr. Ramos");
    AddPatient("Ana");
    dialogs.clear();

    struct Case {
        const char *what;
        TTable *table;
        int editKey;  // 0: a new row
        QString name;
        const QString *message;  // null: the engine's error reaches the caller, no message
    };
    const Case cases[] = {
        {"new patient without name", &dm->tblPacientes, 0, "", &kPatientNameRequiredMessage},
        {"patient name cleared", &dm->tblPacientes, 1, "", &kPatientNameRequiredMessage},
        {"new physician without name", &dm->tblMedicos, 0, "", &kPhysicianNameRequiredMessage},
        {"second physician of the same name", &dm->tblMedicos, 0, "Dr. Ramos", &kPhysicianExistsMessage},
        {"second patient of the same name", &dm->tblPacientes, 0, "Ana", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        TTable &table = *c.table;
        const int rows = table.RecordCount();
        if (c.editKey) {
            ASSERT_TRUE(table.Locate(c.editKey));
            table.Edit();
        } else {
            table.Append();
        }
        table.SetValue("Nome", c.name);
        table.SetValue("RG", "12345");
        if (c.message) {
            EXPECT_FALSE(table.Post());
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].text, *c.message);
            EXPECT_EQ(dialogs[0].icon, ui::DialogIcon::Warning);
            EXPECT_EQ(dialogs[0].buttons, ui::DialogButtons::Ok);
        } else {
            try {
                (void)table.Post();
                ADD_FAILURE() << "stored";
            } catch (const DatabaseError &error) {
                EXPECT_EQ(error.code(), kKeyViolation);
                EXPECT_TRUE(QString::fromUtf8(error.what()).contains("UNIQUE", Qt::CaseInsensitive)) << error.what();
            }
            EXPECT_TRUE(dialogs.empty());
        }
        EXPECT_EQ(table.state(), c.editKey ? TableState::Edit : TableState::Insert);
        EXPECT_EQ(table.AsString("RG"), "12345");  // the other values are kept
        EXPECT_EQ(table.AsString("Nome"), c.name);
        table.Cancel();
        EXPECT_EQ(table.RecordCount(), rows);
    }
    ASSERT_TRUE(dm->tblPacientes.Locate(1));
    EXPECT_EQ(dm->tblPacientes.AsString("Nome"), "Ana");
    EXPECT_TRUE(dm->tblPacientes.IsNull("RG"));

    // Completing the name after the warning stores the row.
    dm->tblPacientes.Append();
    dm->tblPacientes.SetValue("RG", "999");
    EXPECT_FALSE(dm->tblPacientes.Post());
    dm->tblPacientes.SetValue("Nome", "Bia");
    EXPECT_TRUE(dm->tblPacientes.Post());
    // A refused row takes no key from SQLite; the server's sequence may have spent one on it.
    // Either way no key is used twice.
    if (backend == Backend::SQLite)
        EXPECT_EQ(dm->tblPacientes.Key(), 2);
    else
        EXPECT_GT(dm->tblPacientes.Key(), 1);
    EXPECT_EQ(dm->tblPacientes.AsString("RG"), "999");
}

TEST_P(DataModuleTest, NoTableIsOpenAtCreationAndTablesAreFoundByName) {
    for (const char *name : {"Medicos", "Pacientes", "Exames", "Laudos", "LaudoTextos"}) {
        TTable *table = dm->Table(name);
        ASSERT_NE(table, nullptr) << name;
        EXPECT_EQ(table->tableName(), name);
        EXPECT_FALSE(table->active()) << name;
    }
    EXPECT_EQ(dm->Table("pacientes"), &dm->tblPacientes);
    EXPECT_EQ(dm->Table("Outra"), nullptr);
    EXPECT_TRUE(dm->tblExames.masterLinkActive());
    EXPECT_EQ(dm->tblExames.indexName(), "idxCodPaciente");
}

INSTANTIATE_TEST_SUITE_P(Backends, DataModuleTest, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::records::testing

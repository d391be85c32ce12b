// The patient window as the explorer runs it: a new row appended with its physician, or an
// existing row located, then OK, Cancelar or closing, and the refusal of a registered name.
#include "CadastroPacientes.h"
#include "PacCadastrado.h"
#include "RecordForm.h"
#include "RegistrationFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace orvia::testing {
namespace {

const QString kNameRequired = QStringLiteral("É necessário o preenchimento do nome do paciente");

// Each test gets its own physician and at most one live patient window, because Open replaces the
// window held here.
struct CadastroPacientesWindow : RegistrationFixture {
    // Key of the physician added in SetUp; OpenNew tags every new row with it so tests can check
    // CodMedico after storing.
    int physician = 0;
    // Owns the window under test; reassigning it destroys the earlier window, and TearDown
    // releases it before the base fixture's own teardown runs.
    std::unique_ptr<TfrmCadastroPacientes> window;

    void SetUp() override {
        RegistrationFixture::SetUp();
        // A skipped test returns here, before any physician is added.
        if (IsSkipped()) return;
        physician = AddPhysician({"Dr. Paulo Reis", "", "", ""});
    }
    void TearDown() override {
        window.reset();
        RegistrationFixture::TearDown();
    }
    // As "Novo Paciente" does: a new row of the physician, then the window.
    TfrmCadastroPacientes &OpenNew() {
        // The row is put into insert and given its physician before the window exists, so the
        // window opens over a pending Insert row; the Cancelar, empty-name and duplicate-name
        // tests rely on that state.
        dm->tblPacientes.Append();
        dm->tblPacientes.SetValue("CodMedico", physician);
        return Open();
    }
    // As "Alterar Paciente" does: the patient's row located, then the window.
    TfrmCadastroPacientes &OpenExisting(int patient) {
        // A failed locate is only recorded as a non-fatal failure; the window still opens over
        // whatever row is current.
        EXPECT_TRUE(dm->tblPacientes.Locate(patient));
        return Open();
    }
    TfrmCadastroPacientes &Open() {
        // Each call builds a fresh window over the same data module; the assignment destroys any
        // window from an earlier call.
        window = std::make_unique<TfrmCadastroPacientes>(programDir(), *dm);
        window->show();
        // Pending events are processed so the window is really shown before clicks and key presses
        // are sent to it.
        QApplication::processEvents();
        return *window;
    }
    // The line edit that the window's record form binds to the named field, or null when the form
    // has none.
    QLineEdit *Edit(const char *field) const { return window->form()->edit(field); }
    int Count(const QString &name) {
        int count = 0;
        // Exact matches only, with each bool adding 0 or 1, so a duplicate that slipped through
        // would count 2.
        for (const QString &value : Column(dm->tblPacientes, "Nome")) count += value == name;
        return count;
    }
};

// The window over the table files and over a clinic server alike.
using CadastroPacientesTest = OnBothBackends<CadastroPacientesWindow>;

// The full new-patient path: edits and a radio click are filled, OK stores the row, and the window
// closes as Accepted without raising any message box.
TEST_P(CadastroPacientesTest, OkStoresTheNewPatientWithItsPhysicianAndCloses) {
    TfrmCadastroPacientes &w = OpenNew();
    EXPECT_EQ(w.windowTitle(), "Cadastro de Pacientes");
    // Nothing counts as stored before OK.
    EXPECT_FALSE(w.stored());
    Edit("Nome")->setText("Carla Mendes");
    Edit("RG")->setText("22.333.444-5");
    // The radio button bound to Sexo with the code F.
    QTest::mouseClick(w.form()->option("Sexo", "F"), Qt::LeftButton);
    // Typed as dd/mm/yyyy; the row must then hold 15 August 1968.
    Edit("DataNascimento")->setText("15/08/1968");
    Edit("Rua")->setText("Rua das Flores, 10");
    QTest::mouseClick(w.btnOK(), Qt::LeftButton);

    EXPECT_TRUE(w.stored());
    EXPECT_EQ(w.typedName(), "Carla Mendes");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // ui records every message box shown, so an empty list means no warning and no question.
    EXPECT_TRUE(ui.dialogs.empty());
    records::TTable &patients = dm->tblPacientes;
    // After storing, the table is back in Browse and not left in Insert.
    EXPECT_EQ(patients.state(), records::TableState::Browse);
    ASSERT_TRUE(patients.Locate("Nome", "Carla Mendes"));
    // The CodMedico that OpenNew set before the window existed survives the post.
    EXPECT_EQ(patients.AsInteger("CodMedico"), physician);
    EXPECT_EQ(patients.AsString("RG"), "22.333.444-5");
    EXPECT_EQ(patients.AsString("Sexo"), "F");
    EXPECT_EQ(patients.AsDate("DataNascimento"), QDate(1968, 8, 15));
    EXPECT_EQ(patients.AsString("Rua"), "Rua das Flores, 10");
}

// Changing a located row writes to that row only, and no row is appended.
TEST_P(CadastroPacientesTest, OkStoresTheChangesOfALocatedPatientOnly) {
    const int first = AddPatient("Davi Rocha", physician);
    const int second = AddPatient("Elisa Prates", physician);
    TfrmCadastroPacientes &w = OpenExisting(first);
    EXPECT_EQ(Edit("Nome")->text(), "Davi Rocha");
    Edit("Cidade")->setText("Curitiba");
    QTest::mouseClick(w.btnOK(), Qt::LeftButton);
    EXPECT_TRUE(w.stored());
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(dm->tblPacientes.Locate(first));
    EXPECT_EQ(dm->tblPacientes.AsString("Cidade"), "Curitiba");
    ASSERT_TRUE(dm->tblPacientes.Locate(second));
    // The second patient, never opened, keeps its empty Cidade.
    EXPECT_EQ(dm->tblPacientes.AsString("Cidade"), "");
    // There are still two rows, so OK on an existing row posts in place instead of appending.
    EXPECT_EQ(dm->tblPacientes.RecordCount(), 2);

    // Untouched, the row is not in edit: OK only closes.
    TfrmCadastroPacientes &again = OpenExisting(second);
    QTest::mouseClick(again.btnOK(), Qt::LeftButton);
    // stored() reads true even though no field was changed.
    EXPECT_TRUE(again.stored());
    EXPECT_FALSE(again.isVisible());
}

// A duplicate name always raises the question exactly once, with rename preselected. Rename keeps
// the insert pending so another name can be typed. Locate drops the pending row and passes the
// name to the locate handler.
TEST_P(CadastroPacientesTest, ARegisteredNameAsksWhetherToRenameOrLocate) {
    AddPatient("Fabio Lopes", physician);
    struct Case {
        bool locate;
        bool nodeFound;  // what the explorer's handler answers
    };
    // The cases run in this order: rename, then locate with a node found, then locate with none
    // found.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(::testing::Message() << "locate " << c.locate << " found " << c.nodeFound);
        // Cleared for each case, so the dialog checks see only that case's messages.
        ui.dialogs.clear();
        // Opening a new window destroys the previous case's window.
        TfrmCadastroPacientes &w = OpenNew();
        std::vector<QString> located;
        // The handler records each name it receives and answers with the case's nodeFound.
        w.SetLocateHandler([&](const QString &name) {
            located.push_back(name);
            // The pending row is gone before the explorer rebuilds its tree.
            EXPECT_EQ(dm->tblPacientes.state(), records::TableState::Browse);
            return c.nodeFound;
        });
        Edit("Nome")->setText("Fabio Lopes");
        Edit("Fone")->setText("1133334444");
        QString message;
        bool renameChecked = false;
        // WhenModal runs this callback when the question dialog is shown modally; runs counts how
        // many times that happened.
        WhenModal<TfrmPacCadastrado> answer([&](TfrmPacCadastrado *ask) {
            message = ask->lblMensagem()->text();
            EXPECT_EQ(ask->windowTitle(), "Cadastro de Pacientes");
            // Read before any click, so this captures the preselected choice.
            renameChecked = ask->rbAlterar()->isChecked();
            EXPECT_EQ(ask->rbAlterar()->text(), "alterar o nome desse paciente e tentar cadastrá-lo novamente");
            EXPECT_EQ(ask->rbLocalizar()->text(), "localizar esse paciente em sua base de dados");
            // Locate is chosen by clicking its radio button; otherwise OK confirms the preselected
            // rename.
            if (c.locate) QTest::mouseClick(ask->rbLocalizar(), Qt::LeftButton);
            QTest::mouseClick(ask->btnOK(), Qt::LeftButton);
        });
        QTest::mouseClick(w.btnOK(), Qt::LeftButton);
        ASSERT_EQ(answer.runs, 1);
        EXPECT_EQ(message,
                  "O nome do paciente que você está cadastrando já se encontra em sua base de dados. Você deseja:");
        EXPECT_TRUE(renameChecked);
        EXPECT_FALSE(w.stored());
        // The duplicate is never stored, whatever the answer.
        EXPECT_EQ(Count("Fabio Lopes"), 1);
        if (!c.locate) {
            // The window waits for another name, with everything else still typed.
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(located.empty());
            // Still in Insert, so the pending row, with the phone already typed, is what the
            // second OK stores under the new name.
            EXPECT_EQ(dm->tblPacientes.state(), records::TableState::Insert);
            Edit("Nome")->setText("Fabio Lopes Filho");
            QTest::mouseClick(w.btnOK(), Qt::LeftButton);
            EXPECT_TRUE(w.stored());
            EXPECT_EQ(w.typedName(), "Fabio Lopes Filho");
            EXPECT_FALSE(w.isVisible());
            ASSERT_TRUE(dm->tblPacientes.Locate("Nome", "Fabio Lopes Filho"));
            // The phone typed before the refusal was kept through the rename.
            EXPECT_EQ(dm->tblPacientes.AsString("Fone"), "1133334444");
            EXPECT_TRUE(ui.dialogs.empty());
        } else {
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(located, std::vector<QString>{"Fabio Lopes"});
            EXPECT_EQ(dm->tblPacientes.state(), records::TableState::Browse);
            // The rename case ran first and stored Fabio Lopes Filho; the locate answers add no
            // row.
            EXPECT_EQ(dm->tblPacientes.RecordCount(), 2);  // Fabio Lopes and the renamed one only
            // Only the handler's "not found" answer leads the window to show "Nó não encontrado".
            EXPECT_EQ(ui.texts(), c.nodeFound ? std::vector<QString>{} : std::vector<QString>{"Nó não encontrado"});
        }
    }
}

// An empty name raises the warning and keeps the window open in Insert with every typed value;
// once a name is given, OK stores them all.
TEST_P(CadastroPacientesTest, AnEmptyNameIsWarnedAndTheWindowKeepsTheOtherValues) {
    TfrmCadastroPacientes &w = OpenNew();
    Edit("RG")->setText("7654321");
    Edit("Cidade")->setText("Natal");
    QTest::mouseClick(w.form()->option("EstadoCivil", "S"), Qt::LeftButton);
    QTest::mouseClick(w.btnOK(), Qt::LeftButton);

    ASSERT_EQ(ui.texts(), std::vector<QString>{kNameRequired});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dm->tblPacientes.state(), records::TableState::Insert);
    // RG already reached the pending row even though OK was refused, so typing writes to the row
    // before OK.
    EXPECT_EQ(dm->tblPacientes.AsString("RG"), "7654321");
    EXPECT_EQ(Edit("Cidade")->text(), "Natal");
    EXPECT_TRUE(w.form()->option("EstadoCivil", "S")->isChecked());
    // No row has been posted yet.
    EXPECT_EQ(dm->tblPacientes.RecordCount(), 0);

    Edit("Nome")->setText("Gilda Souto");
    QTest::mouseClick(w.btnOK(), Qt::LeftButton);
    EXPECT_TRUE(w.stored());
    ASSERT_TRUE(dm->tblPacientes.Locate("Nome", "Gilda Souto"));
    EXPECT_EQ(dm->tblPacientes.AsString("Cidade"), "Natal");
    EXPECT_EQ(dm->tblPacientes.AsString("EstadoCivil"), "S");
}

// An impossible date gives one message quoting the typed text and stores nothing; once corrected
// to 28/02/1990, OK stores the row.
TEST_P(CadastroPacientesTest, AnImpossibleDateKeepsTheWindowOpen) {
    TfrmCadastroPacientes &w = OpenNew();
    Edit("Nome")->setText("Hugo Tavares");
    Edit("DataNascimento")->setText("31/02/1990");
    QTest::mouseClick(w.btnOK(), Qt::LeftButton);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "'31/02/1990' não é uma data válida.");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dm->tblPacientes.RecordCount(), 0);
    Edit("DataNascimento")->setText("28/02/1990");
    QTest::mouseClick(w.btnOK(), Qt::LeftButton);
    EXPECT_TRUE(w.stored());
    EXPECT_EQ(dm->tblPacientes.AsDate("DataNascimento"), QDate(1990, 2, 28));
}

// Closing with typed changes asks a Yes/No question. Yes posts and No discards, but either way the
// window closes, stored() is true and the table returns to Browse.
TEST_P(CadastroPacientesTest, ClosingWithUnsavedTypingAsksAndCountsAsStoredEitherWay) {
    const int existing = AddPatient("Iara Campos", physician);
    struct Case {
        bool newRow;
        ui::DialogAnswer answer;
        int rows;        // patients afterwards
        QString city;    // of the edited row afterwards
    };
    // For a new row, Yes gives 2 rows with Jonas Brito in Belém, and No keeps 1 row. For the
    // existing row, Yes sets Iara Campos to Belém, and No leaves her city empty.
    const Case cases[] = {{true, ui::DialogAnswer::Yes, 2, "Belém"},
                          {true, ui::DialogAnswer::No, 1, ""},
                          {false, ui::DialogAnswer::Yes, 1, "Belém"},
                          {false, ui::DialogAnswer::No, 1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "new " << c.newRow << " yes " << (c.answer == ui::DialogAnswer::Yes));
        ui.dialogs.clear();
        TfrmCadastroPacientes &w = c.newRow ? OpenNew() : OpenExisting(existing);
        if (c.newRow) Edit("Nome")->setText("Jonas Brito");
        Edit("Cidade")->setText("Belém");
        // The queued answer is what the next question dialog returns.
        ui.answers = {c.answer};
        w.close();

        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, "Deseja salvar as alterações ?");
        EXPECT_EQ(ui.dialogs[0].caption, "Informação");
        EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Question);
        EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::YesNo);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.stored());
        EXPECT_EQ(dm->tblPacientes.state(), records::TableState::Browse);
        EXPECT_EQ(dm->tblPacientes.RecordCount(), c.rows);
        // Jonas Brito is looked up only in the case that stored him; in every other case Iara
        // Campos is checked, and she is empty in the new-row/No case because she was never opened.
        ASSERT_TRUE(dm->tblPacientes.Locate("Nome", c.newRow && c.rows == 2 ? "Jonas Brito" : "Iara Campos"));
        EXPECT_EQ(dm->tblPacientes.AsString("Cidade"), c.city);
        // Back to the single patient without a city for the next case.
        if (dm->tblPacientes.Locate("Nome", "Jonas Brito")) dm->tblPacientes.Delete();
        ASSERT_TRUE(dm->tblPacientes.Locate(existing));
        dm->tblPacientes.Edit();
        dm->tblPacientes.SetValue("Cidade", QString());
        // If this post failed, later cases would start from a changed row, so the failure is
        // fatal.
        ASSERT_TRUE(dm->tblPacientes.Post());
    }

    // Nothing typed: no question, nothing stored.
    ui.dialogs.clear();
    TfrmCadastroPacientes &w = OpenExisting(existing);
    w.close();
    EXPECT_TRUE(ui.dialogs.empty());
    // With nothing typed, closing stores nothing and stored() stays false, unlike the cases that
    // asked the question.
    EXPECT_FALSE(w.stored());
    EXPECT_FALSE(w.isVisible());
}

// Answering Yes on close runs the same name check as OK. When that check fails, the warning
// follows the question, and the window, the pending row and the typed city all stay.
TEST_P(CadastroPacientesTest, SavingOnCloseThatFailsKeepsTheWindowOpen) {
    TfrmCadastroPacientes &w = OpenNew();
    Edit("Cidade")->setText("Manaus");  // no name
    ui.answers = {ui::DialogAnswer::Yes};
    w.close();
    // The question comes first and the warning second.
    EXPECT_EQ(ui.texts(), (std::vector<QString>{"Deseja salvar as alterações ?", kNameRequired}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dm->tblPacientes.state(), records::TableState::Insert);
    EXPECT_EQ(Edit("Cidade")->text(), "Manaus");
}

// Cancelar hides the window without asking, for a new row and an existing row alike.
TEST_P(CadastroPacientesTest, CancelarDropsTheTypingWithoutAsking) {
    const int existing = AddPatient("Laura Dias", physician);
    for (bool newRow : {true, false}) {
        TfrmCadastroPacientes &w = newRow ? OpenNew() : OpenExisting(existing);
        Edit("Nome")->setText("Laura Dias Alterada");
        QTest::mouseClick(w.btnCancelar(), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible()) << newRow;
        EXPECT_FALSE(w.stored()) << newRow;
        EXPECT_EQ(dm->tblPacientes.state(), records::TableState::Browse) << newRow;
        // The new row is discarded and the existing row's changed name is reverted, so only the
        // original name remains.
        EXPECT_EQ(Column(dm->tblPacientes, "Nome"), std::vector<QString>{"Laura Dias"}) << newRow;
    }
    EXPECT_TRUE(ui.dialogs.empty());
}

// Both the help button and F1 pressed in an edit open the same local help page; the test expects
// exactly two opened URLs.
TEST_P(CadastroPacientesTest, HelpButtonAndF1OpenTheRegistrationPage) {
    TfrmCadastroPacientes &w = OpenNew();
    QTest::mouseClick(w.btnAjuda(), Qt::LeftButton);
    QTest::keyClick(Edit("Nome"), Qt::Key_F1);
    ASSERT_EQ(ui.opened.size(), 2u);
    for (const QUrl &url : ui.opened) EXPECT_TRUE(url.toLocalFile().endsWith("/ajuda/AjudaCadastro.html")) << url.toString().toStdString();
    // A missing page would have raised a message box.
    EXPECT_TRUE(ui.dialogs.empty());  // the page exists
}

// Every test runs once for each backend in kBothBackends, and BackendName names each run.
INSTANTIATE_TEST_SUITE_P(Backends, CadastroPacientesTest, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::testing

// The physician window: browsing with the navigator, editing started by "Adicionar" or
// "Alterar", the saving question before moving or closing, refused rows, deletion and the query.
#include "CadastroMedicos.h"
#include "Consulta.h"
#include "DBNavigator.h"
#include "RecordForm.h"
#include "RegistrationFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace orvia::testing {
namespace {

using Nav = TDBNavigator::Button;

// Builds the physician window on demand over the fixture's data module. TearDown destroys the
// window before the base teardown runs, because the window is built over *dm.
struct CadastroMedicosWindow : RegistrationFixture {
    std::unique_ptr<TfrmCadastroMedicos> window;

    void TearDown() override {
        window.reset();
        RegistrationFixture::TearDown();
    }
    TfrmCadastroMedicos &Open() {
        // A second Open replaces the window; the unique_ptr destroys the previous one.
        window = std::make_unique<TfrmCadastroMedicos>(programDir(), *dm);
        window->show();
        // Lets the show events be processed before the test reads the window's state.
        QApplication::processEvents();
        return *window;
    }
    QPushButton *Button(const char *name) const {
        QPushButton *button = window->button(name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    void Click(const char *name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    QLineEdit *Edit(const char *field) const { return window->form()->edit(field); }
    QString ShownName() const { return Edit("Nome")->text(); }

    // Which of the window's controls are enabled, and the caption of the delete/cancel button.
    struct Controls {
        bool navigator, adicionar, alterar, excluir, atualizar, localizar;
        QString excluirCaption;
        bool operator==(const Controls &) const = default;
    };
    // The values are in the order of the Controls fields.
    Controls State() const {
        return {window->navigator()->isEnabled(), Button("btnAdicionar")->isEnabled(), Button("btnAlterar")->isEnabled(),
                Button("btnExcluir")->isEnabled(), Button("btnAtualizar")->isEnabled(),
                Button("btnLocalizar")->isEnabled(), Button("btnExcluir")->text()};
    }
    // Browsing: everything is on except Atualizar. Editing leaves only Excluir, captioned
    // "Cancelar", and Atualizar on.
    static inline const Controls kBrowsing{true, true, true, true, false, true, "Excluir"};
    static inline const Controls kEditing{false, false, false, true, true, false, "Cancelar"};
};

// The window over the table files and over a clinic server alike.
using CadastroMedicosTest = OnBothBackends<CadastroMedicosWindow>;

// Lets a Controls mismatch print readably in a failed EXPECT_EQ.
std::ostream &operator<<(std::ostream &out, const CadastroMedicosTest::Controls &c) {
    return out << "nav " << c.navigator << " adicionar " << c.adicionar << " alterar " << c.alterar << " excluir "
               << c.excluir << " atualizar " << c.atualizar << " localizar " << c.localizar << " \""
               << c.excluirCaption.toStdString() << "\"";
}

TEST_P(CadastroMedicosTest, AdicionarAlterarAtualizarAndCancelarSwitchBrowsingAndEditing) {
    // The fourth value is the CRM, as it is read back later in this test.
    AddPhysician({"Dr. Artur Neves", "", "", "11111"});
    dm->tblMedicos.Close();  // the window opens the table itself
    TfrmCadastroMedicos &w = Open();
    EXPECT_EQ(w.windowTitle(), "Cadastro de Médicos");
    EXPECT_TRUE(dm->tblMedicos.active());
    EXPECT_EQ(State(), kBrowsing);
    EXPECT_EQ(ShownName(), "Dr. Artur Neves");
    // Read-only while browsing shows that the window turned auto edit off on its form.
    EXPECT_TRUE(Edit("Nome")->isReadOnly());

    Click("btnAdicionar");
    EXPECT_EQ(State(), kEditing);
    EXPECT_EQ(dm->tblMedicos.state(), records::TableState::Insert);
    EXPECT_EQ(ShownName(), "");
    EXPECT_FALSE(Edit("Nome")->isReadOnly());
    Edit("Nome")->setText("Dra. Beatriz Luz");
    Edit("CRM")->setText("22222");
    Click("btnAtualizar");
    EXPECT_EQ(State(), kBrowsing);
    // The added row is stored after the existing one.
    EXPECT_EQ(Column(dm->tblMedicos, "Nome"), (std::vector<QString>{"Dr. Artur Neves", "Dra. Beatriz Luz"}));

    // Alterar then Cancelar: the row goes back to what it was.
    window->navigator()->BtnClick(Nav::First);
    Click("btnAlterar");
    EXPECT_EQ(State(), kEditing);
    EXPECT_EQ(dm->tblMedicos.state(), records::TableState::Edit);
    Edit("CRM")->setText("99999");
    Click("btnExcluir");  // captioned "Cancelar"
    EXPECT_EQ(State(), kBrowsing);
    EXPECT_EQ(dm->tblMedicos.state(), records::TableState::Browse);
    // Cancelar puts back both the control and the stored row.
    EXPECT_EQ(Edit("CRM")->text(), "11111");
    EXPECT_EQ(Column(dm->tblMedicos, "CRM"), (std::vector<QString>{"11111", "22222"}));

    // Alterar then Atualizar stores the change.
    Click("btnAlterar");
    Edit("CRM")->setText("12121");
    Click("btnAtualizar");
    EXPECT_EQ(State(), kBrowsing);
    EXPECT_EQ(Column(dm->tblMedicos, "CRM"), (std::vector<QString>{"12121", "22222"}));
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_P(CadastroMedicosTest, NavigatorMovesTheShownRowAndStopsAtTheEnds) {
    for (const char *name : {"Dr. Caio", "Dra. Dora", "Dr. Ênio"}) AddPhysician({name, "", "", ""});
    TfrmCadastroMedicos &w = Open();
    TDBNavigator *nav = w.navigator();
    auto enabled = [nav] {
        return std::vector<bool>{nav->button(Nav::First)->isEnabled(), nav->button(Nav::Prior)->isEnabled(),
                                 nav->button(Nav::Next)->isEnabled(), nav->button(Nav::Last)->isEnabled()};
    };
    nav->BtnClick(Nav::First);
    EXPECT_EQ(ShownName(), "Dr. Caio");
    // On the first row, First and Prior are off.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true}));
    QTest::mouseClick(nav->button(Nav::Next), Qt::LeftButton);
    EXPECT_EQ(ShownName(), "Dra. Dora");
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    QTest::mouseClick(nav->button(Nav::Last), Qt::LeftButton);
    EXPECT_EQ(ShownName(), "Dr. Ênio");
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false}));
    QTest::mouseClick(nav->button(Nav::Prior), Qt::LeftButton);
    EXPECT_EQ(ShownName(), "Dra. Dora");
    QTest::mouseClick(nav->button(Nav::First), Qt::LeftButton);
    EXPECT_EQ(ShownName(), "Dr. Caio");
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_P(CadastroMedicosTest, LeavingARowInEditAsksWhetherToSaveIt) {
    AddPhysician({"Dr. Fausto", "", "", ""});
    enum class Leave { NavigatorNext, NavigatorFirst, Fechar, TitleBar };
    struct Case {
        Leave leave;
        ui::DialogAnswer answer;
    };
    // Each way of leaving is tried with both answers; the two navigator moves each use one of
    // them.
    const Case cases[] = {{Leave::NavigatorNext, ui::DialogAnswer::Yes}, {Leave::NavigatorFirst, ui::DialogAnswer::No},
                          {Leave::Fechar, ui::DialogAnswer::Yes},        {Leave::Fechar, ui::DialogAnswer::No},
                          {Leave::TitleBar, ui::DialogAnswer::Yes},      {Leave::TitleBar, ui::DialogAnswer::No}};
    for (const Case &c : cases) {
        const bool yes = c.answer == ui::DialogAnswer::Yes;
        SCOPED_TRACE(::testing::Message() << "leave " << static_cast<int>(c.leave) << " yes " << yes);
        // Cleared for each case so only that case's question is counted.
        ui.dialogs.clear();
        TfrmCadastroMedicos &w = Open();
        Click("btnAdicionar");
        Edit("Nome")->setText("Dra. Gabriela");
        // The scripted answer to the question raised below.
        ui.answers = {c.answer};
        // The navigator is off while adding; its action is run as the navigator runs it.
        switch (c.leave) {
        case Leave::NavigatorNext: w.navigator()->BtnClick(Nav::Next); break;
        case Leave::NavigatorFirst: w.navigator()->BtnClick(Nav::First); break;
        case Leave::Fechar: Click("btnFechar"); break;
        case Leave::TitleBar: w.close(); break;
        }
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, "Deseja salvar as alterações ?");
        EXPECT_EQ(ui.dialogs[0].caption, "Informação");
        EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Question);
        EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::YesNo);
        // Either answer ends in Browse: Yes stores the new row, No drops it.
        EXPECT_EQ(dm->tblMedicos.state(), records::TableState::Browse);
        const bool moved = c.leave == Leave::NavigatorNext || c.leave == Leave::NavigatorFirst;
        // A navigator move keeps the window open, while Fechar and the title bar close it.
        EXPECT_EQ(w.isVisible(), moved);
        if (moved) {
            EXPECT_EQ(State(), kBrowsing);
            EXPECT_EQ(ShownName(), dm->tblMedicos.AsString("Nome"));
        }
        EXPECT_EQ(Column(dm->tblMedicos, "Nome"),
                  (yes ? std::vector<QString>{"Dr. Fausto", "Dra. Gabriela"} : std::vector<QString>{"Dr. Fausto"}));
        // The stored row is removed so the next case starts again with only "Dr. Fausto".
        if (yes) {
            dm->tblMedicos.Last();
            dm->tblMedicos.Delete();
        }
    }

    // Browsing: moving and closing ask nothing.
    ui.dialogs.clear();
    TfrmCadastroMedicos &w = Open();
    w.navigator()->BtnClick(Nav::Last);
    Click("btnFechar");
    // In Browse, Fechar closes the window without asking anything.
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_P(CadastroMedicosTest, ARefusedPhysicianStaysInEditWithItsWarning) {
    AddPhysician({"Dr. Hélio Matos", "", "", ""});
    struct Case {
        QString name;
        QString warning;
    };
    // A name already taken and an empty name each bring their own warning.
    for (const Case &c : {Case{"Dr. Hélio Matos", "Médico já cadastrado."},
                          Case{"", "É necessário o preenchimento do nome do médico."}}) {
        SCOPED_TRACE(c.warning.toStdString());
        ui.dialogs.clear();
        TfrmCadastroMedicos &w = Open();
        Click("btnAdicionar");
        Edit("Nome")->setText(c.name);
        Edit("CRM")->setText("4321");
        Click("btnAtualizar");
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, c.warning);
        EXPECT_EQ(ui.dialogs[0].caption, "Informação");
        EXPECT_EQ(State(), kEditing);
        EXPECT_EQ(dm->tblMedicos.state(), records::TableState::Insert);
        // After a refusal the other typed values stay in the controls.
        EXPECT_EQ(Edit("CRM")->text(), "4321");
        EXPECT_EQ(Column(dm->tblMedicos, "Nome"), std::vector<QString>{"Dr. Hélio Matos"});
        // A new name is then accepted from the same edit.
        Edit("Nome")->setText("Dr. Hélio Matos Jr.");
        Click("btnAtualizar");
        EXPECT_EQ(State(), kBrowsing);
        EXPECT_EQ(Column(dm->tblMedicos, "Nome"), (std::vector<QString>{"Dr. Hélio Matos", "Dr. Hélio Matos Jr."}));
        w.close();
        dm->tblMedicos.Last();
        // Removes the accepted "Jr." row so the next case starts with one physician.
        dm->tblMedicos.Delete();
    }
}

TEST_P(CadastroMedicosTest, ExcluirAsksAndDeletesThePhysicianButNotItsPatients) {
    // The returned code is what the patients below store in CodMedico.
    const int ivo = AddPhysician({"Dr. Ivo Brandão", "", "", ""});
    const int julia = AddPhysician({"Dra. Júlia Reis", "", "", ""});
    for (const char *name : {"Karla", "Luiz"}) AddPatient(name, ivo);
    AddPatient("Mara", julia);
    TfrmCadastroMedicos &w = Open();
    w.navigator()->BtnClick(Nav::First);

    ui.answers = {ui::DialogAnswer::No};
    Click("btnExcluir");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Deseja excluir o médico Dr. Ivo Brandão ?");
    EXPECT_EQ(ui.dialogs[0].caption, "Informação");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::YesNo);
    // The question defaults to No.
    EXPECT_EQ(ui.dialogs[0].defaultAnswer, ui::DialogAnswer::No);
    EXPECT_EQ(dm->tblMedicos.RecordCount(), 2);

    ui.answers = {ui::DialogAnswer::Yes};
    Click("btnExcluir");
    EXPECT_EQ(Column(dm->tblMedicos, "Nome"), std::vector<QString>{"Dra. Júlia Reis"});
    EXPECT_EQ(ShownName(), "Dra. Júlia Reis");
    EXPECT_EQ(State(), kBrowsing);
    std::vector<int> owners;
    for (dm->tblPacientes.First(); !dm->tblPacientes.Eof(); dm->tblPacientes.Next())
        owners.push_back(dm->tblPacientes.AsInteger("CodMedico"));
    // The patients keep the code of the deleted physician; nothing cascades.
    EXPECT_EQ(owners, (std::vector<int>{ivo, ivo, julia}));

    // With no physician left, Excluir has nothing to ask about.
    Click("btnExcluir");
    EXPECT_TRUE(dm->tblMedicos.IsEmpty());
    ui.dialogs.clear();
    // With an empty table, Excluir shows no question at all.
    Click("btnExcluir");
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_P(CadastroMedicosTest, LocalizarRunsTheQueryAndLeavesTheShownPhysician) {
    for (const char *name : {"Dr. Nilo", "Dra. Olga", "Dr. Pedro"}) AddPhysician({name, "", "", ""});
    TfrmCadastroMedicos &w = Open();
    w.navigator()->BtnClick(Nav::Last);
    w.navigator()->BtnClick(Nav::Prior);
    ASSERT_EQ(ShownName(), "Dra. Olga");
    int found = -1;
    // The callback runs when a TfrmConsulta is shown modally; runs counts how many times.
    WhenModal<TfrmConsulta> query([&](TfrmConsulta *consulta) {
        // Case is ignored, so "dr. p" matches only "Dr. Pedro": "Dr. Nilo" and "Dra. Olga" do not
        // begin with it.
        consulta->edtPesquisa()->setText("dr. p");
        QTest::mouseClick(consulta->btnConsultar(), Qt::LeftButton);
        found = consulta->lvResultado()->topLevelItemCount();
        QTest::mouseClick(consulta->btnFechar(), Qt::LeftButton);
    });
    Click("btnLocalizar");
    ASSERT_EQ(query.runs, 1);
    EXPECT_EQ(found, 1);
    // The query leaves the table unfiltered and on the row it had.
    EXPECT_FALSE(dm->tblMedicos.filtered());
    EXPECT_EQ(ShownName(), "Dra. Olga");
    EXPECT_EQ(dm->tblMedicos.AsString("Nome"), "Dra. Olga");
    EXPECT_EQ(State(), kBrowsing);
}

TEST_P(CadastroMedicosTest, HelpButtonAndF1OpenTheRegistrationPage) {
    Open();
    Click("btnAjuda");
    // F1 pressed on any of the window's buttons opens the help as well.
    QTest::keyClick(Button("btnAdicionar"), Qt::Key_F1);
    ASSERT_EQ(ui.opened.size(), 2u);
    for (const QUrl &url : ui.opened) EXPECT_TRUE(url.toLocalFile().endsWith("/ajuda/AjudaCadastro.html"));
    EXPECT_TRUE(ui.dialogs.empty());
}

// Every test runs once per backend, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, CadastroMedicosTest, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::testing

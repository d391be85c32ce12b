// The personal and residential tabs bound to a row: what they show, what typing and clicking
// writes, the field sizes, the state codes, and read-only browsing without auto edit.
#include "RecordForm.h"
#include "RegistrationFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace orvia::testing {
namespace {

using RecordFormTest = RegistrationFixture;
using Kind = TRecordForm::Kind;

// Both state combo boxes of each kind, the birth state and the residence state, list the 27 codes
// in alphabetical order.
TEST_F(RecordFormTest, StateDropDownsOfferTheTwentySevenCodesAlphabetically) {
    const QStringList expected{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                               "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    struct Case {
        Kind kind;
        records::TTable *table;
        QString birthState;
    };
    // The birth-state field has a different name in each table: NaturalidadeEstado for physicians
    // and EstadoNaturalidade for patients.
    for (const Case &c : {Case{Kind::Physician, &dm->tblMedicos, "NaturalidadeEstado"},
                          Case{Kind::Patient, &dm->tblPacientes, "EstadoNaturalidade"}}) {
        // The form is built directly over a table, with no window around it.
        TRecordForm form(*c.table, c.kind);
        for (const QString &field : {c.birthState, QStringLiteral("Estado")}) {
            QComboBox *box = form.stateBox(field);
            ASSERT_NE(box, nullptr) << field.toStdString();
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            EXPECT_EQ(items, expected) << field.toStdString();
        }
    }
}

// Each edit's maxLength equals the field's size, and setting a text 5 characters longer writes
// only the allowed number of characters to the row.
TEST_F(RecordFormTest, EditsAcceptNoMoreThanTheFieldHolds) {
    struct Case {
        Kind kind;
        QString field;
        int size;
    };
    // The same captions hold fields of different sizes in the two tables.
    const Case cases[] = {{Kind::Physician, "Nome", 25},         {Kind::Patient, "Nome", 50},
                          {Kind::Physician, "Naturalidade", 15}, {Kind::Patient, "Naturalidade", 20},
                          {Kind::Physician, "Complemento", 25},  {Kind::Patient, "Complemento", 40},
                          {Kind::Physician, "CRM", 8},           {Kind::Patient, "RG", 15},
                          {Kind::Patient, "CIC", 11},            {Kind::Patient, "CEP", 9},
                          {Kind::Patient, "Fone", 11},           {Kind::Patient, "Conjuge", 40}};
    for (const Case &c : cases) {
        records::TTable &table = c.kind == Kind::Physician ? dm->tblMedicos : dm->tblPacientes;
        TRecordForm form(table, c.kind);
        QLineEdit *edit = form.edit(c.field);
        ASSERT_NE(edit, nullptr) << c.field.toStdString();
        EXPECT_EQ(edit->maxLength(), c.size) << c.field.toStdString();
        // Even programmatic setText is cut to maxLength by QLineEdit, so for physician Nome 30
        // characters become 25 in the row.
        edit->setText(QString(c.size + 5, u'x'));
        EXPECT_EQ(table.AsString(c.field).size(), c.size) << c.field.toStdString();
        // Cancel ends the edit that the write started, so the next case begins on a browsing
        // table.
        table.Cancel();
    }
    // The patient form has no CRM edit.
    EXPECT_EQ(TRecordForm(dm->tblPacientes, Kind::Patient).edit("CRM"), nullptr);
}

// Typed keys stop at the field's length in plain edits and in the line edits of the state combo
// boxes; for Estado, 5 typed letters leave 2.
TEST_F(RecordFormTest, TypingStopsAtTheFieldLength) {
    const struct {
        Kind kind;
        const char *field;
        int size;
    } cases[] = {{Kind::Physician, "Nome", 25}, {Kind::Patient, "Nome", 50}, {Kind::Patient, "CEP", 9},
                 {Kind::Patient, "Estado", 2},  {Kind::Physician, "NaturalidadeEstado", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        records::TTable &table = c.kind == Kind::Physician ? dm->tblMedicos : dm->tblPacientes;
        TRecordForm form(table, c.kind);
        QComboBox *box = form.stateBox(c.field);
        // State fields are editable combo boxes, so typing goes to their line edit.
        QLineEdit *edit = box ? box->lineEdit() : form.edit(c.field);
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, QString(c.size + 3, u'a'));
        // What is typed beyond the field's length never reaches the edit nor the row.
        EXPECT_EQ(edit->text().size(), c.size);
        EXPECT_EQ(table.AsString(c.field).size(), c.size);
        // Cancel drops the edit the typing began, so the next case starts clean.
        table.Cancel();
    }
}

TEST_F(RecordFormTest, TabFollowsTheFieldsAsLaidOut) {
    // The controls that Tab reaches inside `page`, from `first` on, in chain order.
    const auto chain = [](QWidget *page, QWidget *first) {
        QStringList names;
        QWidget *w = first;
        do {
            // Widgets whose parent is a combo box are skipped, so each state box appears once
            // under its own name and not again through its internal line edit.
            const bool inBox = qobject_cast<QComboBox *>(w->parentWidget()) != nullptr;
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !inBox)
                names << (qobject_cast<QRadioButton *>(w) ? static_cast<QRadioButton *>(w)->text() : w->objectName());
            w = w->nextInFocusChain();
        } while (w != first);
        return names;
    };
    const struct {
        Kind kind;
        records::TTable *table;
        QStringList personal;
    } cases[] = {
        {Kind::Physician, &dm->tblMedicos,
         {"dbeNome", "dbeRG", "dbeCIC", "dbeCRM", "Masculino", "Feminino", "Casado(a)", "Solteiro(a)", "Divorciado(a)",
          "dbeConjuge", "dbeDataNascimento", "dbeNaturalidade", "dbcbNaturalidadeEstado", "dbePai", "dbeMae"}},
        {Kind::Patient, &dm->tblPacientes,
         {"dbeNome", "dbeRG", "dbeCIC", "Masculino", "Feminino", "Casado(a)", "Solteiro(a)", "Divorciado(a)",
          "dbeConjuge", "dbeDataNascimento", "dbeNaturalidade", "dbcbEstadoNaturalidade", "dbePai", "dbeMae"}},
    };
    for (const auto &c : cases) {
        TRecordForm form(*c.table, c.kind);
        // Page 0 is the personal tab and page 1 the residential tab; only the physician chain has
        // dbeCRM after dbeCIC.
        EXPECT_EQ(chain(form.widget(0), form.edit("Nome")), c.personal);
        EXPECT_EQ(chain(form.widget(1), form.edit("Rua")),
                  (QStringList{"dbeRua", "dbeComplemento", "dbeBairro", "dbeCidade", "dbcbEstado", "dbeCEP", "dbeFone"}));
    }
}

TEST_F(RecordFormTest, ShowsTheCurrentRowAndWritesWhatIsTypedOrClicked) {
    records::TTable &patients = dm->tblPacientes;
    // The row is built directly in the table, so the form has to read it and not just show what
    // was typed into it.
    patients.Append();
    for (const auto &[field, value] : {std::pair<QString, QVariant>{"Nome", "Beatriz Nunes"},
                                       {"Sexo", "F"},
                                       {"EstadoCivil", "D"},
                                       {"DataNascimento", QDate(1975, 4, 9)},
                                       {"EstadoNaturalidade", "PE"},
                                       {"Cidade", "Recife"},
                                       {"Estado", "PE"}})
        patients.SetValue(field, value);
    ASSERT_TRUE(patients.Post());
    // Adds a second patient, for physician key 1.
    AddPatient("Outro Paciente", 1);  // the form must follow the table's row, not the last one stored
    ASSERT_TRUE(patients.Locate("Nome", "Beatriz Nunes"));

    TRecordForm form(patients, Kind::Patient);
    // ShowRow copies the table's current row into every control.
    form.ShowRow();
    EXPECT_EQ(form.edit("Nome")->text(), "Beatriz Nunes");
    EXPECT_EQ(form.edit("Cidade")->text(), "Recife");
    // The date is shown as dd/mm/yyyy, with day and month zero-padded.
    EXPECT_EQ(form.edit("DataNascimento")->text(), "09/04/1975");
    EXPECT_EQ(form.stateBox("EstadoNaturalidade")->currentText(), "PE");
    EXPECT_TRUE(form.option("Sexo", "F")->isChecked());
    EXPECT_FALSE(form.option("Sexo", "M")->isChecked());
    EXPECT_TRUE(form.option("EstadoCivil", "D")->isChecked());
    // A field that was never set shows as empty.
    EXPECT_EQ(form.edit("RG")->text(), "");
    EXPECT_EQ(patients.state(), records::TableState::Browse);  // showing writes nothing

    // Each kind of control puts the browsed row into edit and writes its own field.
    form.edit("Fone")->setText("8133224455");
    // The first change put the browsed row into edit.
    EXPECT_EQ(patients.state(), records::TableState::Edit);
    QTest::mouseClick(form.option("Sexo", "M"), Qt::LeftButton);
    QTest::mouseClick(form.option("EstadoCivil", "C"), Qt::LeftButton);
    form.edit("DataNascimento")->setText("31/12/1980");
    // Picking an item by index writes the code, just as typing does.
    form.stateBox("Estado")->setCurrentIndex(form.stateBox("Estado")->findText("RS"));
    form.stateBox("EstadoNaturalidade")->lineEdit()->clear();
    // Typed in lower case; the row then holds "BA".
    QTest::keyClicks(form.stateBox("EstadoNaturalidade")->lineEdit(), "ba");
    ASSERT_TRUE(patients.Post());
    ASSERT_TRUE(patients.Locate("Nome", "Beatriz Nunes"));
    EXPECT_EQ(patients.AsString("Fone"), "8133224455");
    EXPECT_EQ(patients.AsString("Sexo"), "M");
    EXPECT_EQ(patients.AsString("EstadoCivil"), "C");
    EXPECT_EQ(patients.AsDate("DataNascimento"), QDate(1980, 12, 31));
    EXPECT_EQ(patients.AsString("Estado"), "RS");
    EXPECT_EQ(patients.AsString("EstadoNaturalidade"), "BA");
    EXPECT_EQ(form.stateBox("EstadoNaturalidade")->currentText(), "BA");  // typed in capitals
    // Cidade was never touched, so it keeps its earlier value through the post.
    EXPECT_EQ(patients.AsString("Cidade"), "Recife");

    // Another row replaces every control, "none checked" included.
    ASSERT_TRUE(patients.Locate("Nome", "Outro Paciente"));
    form.ShowRow();
    EXPECT_EQ(form.edit("Nome")->text(), "Outro Paciente");
    EXPECT_EQ(form.edit("Fone")->text(), "");
    // An empty date shows the edit's input mask placeholder.
    EXPECT_EQ(form.edit("DataNascimento")->displayText(), "__/__/____");
    EXPECT_EQ(form.stateBox("Estado")->currentText(), "");
    for (const char *code : {"M", "F"}) EXPECT_FALSE(form.option("Sexo", code)->isChecked()) << code;
    for (const char *code : {"C", "S", "D"}) EXPECT_FALSE(form.option("EstadoCivil", code)->isChecked()) << code;
}

// Only a complete, valid date reaches the row, and CheckEntries throws for the others; an empty
// text clears the date and is accepted.
TEST_F(RecordFormTest, APartialDateIsNotWrittenAndIsRefusedOnChecking) {
    records::TTable &patients = dm->tblPacientes;
    patients.Append();
    patients.SetValue("DataNascimento", QDate(1990, 1, 2));
    TRecordForm form(patients, Kind::Patient);
    form.ShowRow();
    // The stored date 02/01/1990 is shown and passes the check.
    EXPECT_NO_THROW(form.CheckEntries());

    struct Case {
        QString typed;
        bool accepted;
        QDate stored;  // what the row holds afterwards
    };
    // "3103" is partial and "31/02/1990" impossible, so both leave 2 January 1990 in the row.
    // 29/02/2000 falls in a leap year and is written. The empty text writes a null date.
    const Case cases[] = {{"3103", false, QDate(1990, 1, 2)},
                          {"31/02/1990", false, QDate(1990, 1, 2)},
                          {"29/02/2000", true, QDate(2000, 2, 29)},
                          {"", true, QDate()}};
    for (const Case &c : cases) {
        form.edit("DataNascimento")->setText(c.typed);
        EXPECT_EQ(patients.AsDate("DataNascimento"), c.stored) << c.typed.toStdString();
        // Rejected text surfaces as std::runtime_error from CheckEntries and not at typing time.
        if (c.accepted) EXPECT_NO_THROW(form.CheckEntries()) << c.typed.toStdString();
        else EXPECT_THROW(form.CheckEntries(), std::runtime_error) << c.typed.toStdString();
    }
}

// With auto edit off, a browsed row ignores typing and clicks; only after the table itself enters
// edit and ShowRow runs again do the controls accept input and write to the row.
TEST_F(RecordFormTest, WithoutAutoEditABrowsedRowCannotBeChanged) {
    AddPhysician({"Dra. Helena Prado", "", "", ""});
    records::TTable &physicians = dm->tblMedicos;
    TRecordForm form(physicians, Kind::Physician);
    form.SetAutoEdit(false);
    // The form is shown so that key and mouse events reach its controls.
    form.show();
    form.ShowRow();
    QTest::keyClicks(form.edit("Nome"), "xyz");
    QTest::mouseClick(form.option("Sexo", "F"), Qt::LeftButton);
    EXPECT_EQ(physicians.state(), records::TableState::Browse);
    // The typed letters never appear, and the radio button stays unchecked.
    EXPECT_EQ(form.edit("Nome")->text(), "Dra. Helena Prado");
    EXPECT_FALSE(form.option("Sexo", "F")->isChecked());
    // While browsing without auto edit, the edits are read-only.
    EXPECT_TRUE(form.edit("CRM")->isReadOnly());

    // Once the window has put the row into edit, the same typing goes to the row.
    physicians.Edit();
    // ShowRow again updates the read-only state to match the table's Edit state; without this call
    // CRM would stay read-only.
    form.ShowRow();
    EXPECT_FALSE(form.edit("CRM")->isReadOnly());
    QTest::keyClicks(form.edit("CRM"), "12345");
    QTest::mouseClick(form.option("Sexo", "F"), Qt::LeftButton);
    // The edit was empty before typing, so the row holds exactly the five typed digits.
    EXPECT_EQ(physicians.AsString("CRM"), "12345");
    EXPECT_EQ(physicians.AsString("Sexo"), "F");
}

}  // namespace
}  // namespace orvia::testing

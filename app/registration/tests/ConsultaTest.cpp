// The physician query: the search button, the four search fields matching the beginning of
// the field ignoring case, the result columns, and the physicians table left as found.
#include "Consulta.h"
#include "RegistrationFixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace orvia::testing {
namespace {

// Four physicians are added, each given as Nome, RG, CIC and CRM in the same order as the result
// columns.
struct ConsultaWindow : RegistrationFixture {
    std::unique_ptr<TfrmConsulta> window;

    void SetUp() override {
        RegistrationFixture::SetUp();
        if (IsSkipped()) return;
        // Each search field singles out different physicians; a match inside a field is no match.
        AddPhysician({"Ana Lima", "12.345", "11122", "SP1234"});
        AddPhysician({"Mariana Ana", "9912", "22211", "rj55"});
        AddPhysician({"ANAIR Costa", "1299", "3311", "SP99"});
        AddPhysician({"Bruno Ávila", "3412", "1110", "MG7"});
    }
    void TearDown() override {
        window.reset();
        RegistrationFixture::TearDown();
    }
    // Each call builds a fresh query window over the data module and destroys the earlier one.
    TfrmConsulta &Open() {
        window = std::make_unique<TfrmConsulta>(*dm);
        window->show();
        QApplication::processEvents();
        return *window;
    }
    // Reads every top-level row of the result list as text, with one string per column.
    std::vector<QStringList> Rows() const {
        std::vector<QStringList> rows;
        QTreeWidget *list = window->lvResultado();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList row;
            for (int column = 0; column < list->columnCount(); ++column) row << list->topLevelItem(i)->text(column);
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<QString> Names() const {
        std::vector<QString> names;
        // The first column holds the name, or an empty string for a row without columns.
        for (const QStringList &row : Rows()) names.push_back(row.value(0));
        return names;
    }
};

// The window over the table files and over a clinic server alike.
using ConsultaTest = OnBothBackends<ConsultaWindow>;

// The button's enabled state follows the search text: one letter enables it and backspacing to
// empty disables it. A click on the disabled button then produces no rows.
TEST_P(ConsultaTest, ConsultarAgoraIsEnabledOnlyWithText) {
    TfrmConsulta &w = Open();
    EXPECT_EQ(w.windowTitle(), "Assistente de Consulta");
    // Option 0, Nome, is selected when the window opens.
    EXPECT_TRUE(w.option(0)->isChecked());
    EXPECT_FALSE(w.btnConsultar()->isEnabled());
    QTest::keyClicks(w.edtPesquisa(), "a");
    EXPECT_TRUE(w.btnConsultar()->isEnabled());
    QTest::keyClick(w.edtPesquisa(), Qt::Key_Backspace);
    EXPECT_FALSE(w.btnConsultar()->isEnabled());
    QTest::mouseClick(w.btnConsultar(), Qt::LeftButton);
    EXPECT_EQ(w.lvResultado()->topLevelItemCount(), 0);
}

TEST_P(ConsultaTest, EachFieldFindsThePhysiciansItBeginsWithIgnoringCase) {
    struct Case {
        int option;
        QString text;
        std::vector<QString> names;
    };
    // Traced: RG "12" matches "12.345" and "1299" but not "9912"; CIC "111" matches "11122" and
    // "1110"; CRM "RJ" matches "rj55" with case ignored.
    const Case cases[] = {{0, "ana", {"Ana Lima", "ANAIR Costa"}},
                          {0, "BRUNO Á", {"Bruno Ávila"}},
                          {0, "Lima", {}},
                          {1, "12", {"Ana Lima", "ANAIR Costa"}},
                          {1, "99", {"Mariana Ana"}},
                          {2, "111", {"Ana Lima", "Bruno Ávila"}},
                          {2, "22", {"Mariana Ana"}},
                          {3, "sp", {"Ana Lima", "ANAIR Costa"}},
                          {3, "RJ", {"Mariana Ana"}}};
    TfrmConsulta &w = Open();
    for (const Case &c : cases) {
        // The trace names the option's caption and the searched text, so a failure shows which
        // case it was.
        SCOPED_TRACE(w.option(c.option)->text().toStdString() + " " + c.text.toStdString());
        QTest::mouseClick(w.option(c.option), Qt::LeftButton);
        w.edtPesquisa()->setText(c.text);
        QTest::mouseClick(w.btnConsultar(), Qt::LeftButton);
        // Each search replaces the rows of the one before.
        EXPECT_EQ(Names(), c.names);
        // The search leaves no filter on the physicians table.
        EXPECT_FALSE(dm->tblMedicos.filtered());
    }
    EXPECT_TRUE(ui.dialogs.empty());
}

// A CRM search for "Sp" fills four captioned, equal-width columns with every field of the matches,
// and leaves the table's filter, row count and current row as they were.
TEST_P(ConsultaTest, ResultShowsFourEqualColumnsAndLeavesTheTableAsFound) {
    dm->tblMedicos.Last();
    // The current key is taken before the window opens, so the test can check that the search
    // returns the cursor to the same row.
    const int current = dm->tblMedicos.Key();
    TfrmConsulta &w = Open();
    QTest::mouseClick(w.option(3), Qt::LeftButton);
    QTest::keyClicks(w.edtPesquisa(), "Sp");
    QTest::keyClick(w.edtPesquisa(), Qt::Key_Return);  // "Consultar Agora" is the default button

    QTreeWidget *list = w.lvResultado();
    ASSERT_EQ(list->columnCount(), 4);
    const QStringList captions{"Nome", "RG", "CIC", "CRM"};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list->headerItem()->text(column), captions[column]);
        EXPECT_EQ(w.option(column)->text(), captions[column]);
        // Each column is a quarter of the list's width, less one pixel.
        EXPECT_EQ(list->columnWidth(column), list->width() / 4 - 1) << column;
    }
    EXPECT_EQ(Rows(), (std::vector<QStringList>{{"Ana Lima", "12.345", "11122", "SP1234"},
                                                {"ANAIR Costa", "1299", "3311", "SP99"}}));
    EXPECT_FALSE(dm->tblMedicos.filtered());
    EXPECT_EQ(dm->tblMedicos.RecordCount(), 4);
    EXPECT_EQ(dm->tblMedicos.Key(), current);
}

// A double click on a result row closes the window as Accepted; Fechar closes it as Rejected.
TEST_P(ConsultaTest, DoubleClickOnARowClosesWithOkAndFecharWithout) {
    TfrmConsulta &w = Open();
    w.edtPesquisa()->setText("a");
    QTest::mouseClick(w.btnConsultar(), Qt::LeftButton);
    QTreeWidget *list = w.lvResultado();
    // "a" on Nome matches Ana Lima and ANAIR Costa only, so the second row is ANAIR Costa.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QPoint centre = list->visualItemRect(list->topLevelItem(1)).center();
    // The first click of a double click arrives as a press and release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Reopening destroys the accepted window and starts over with no search.
    TfrmConsulta &again = Open();
    QTest::mouseClick(again.btnFechar(), Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Backends, ConsultaTest, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::testing

// "Cadastro de Caixa de Prova" through its real widgets: typing into the grids, the posting
// rules of "Adicionar" and "OK", the three confirmations, Ctrl+Del, and the empty appended row
// dropped when the focus leaves its grid.
#include "CadastroCaixaProva.h"
#include "CatalogueFixture.h"
#include "CatalogueGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace orvia::lentara::testing {
namespace {

using records::TableState;

// Drives the registration form over the fixture's catalogue data. Dialogs are answered from
// ui.answers and recorded in ui.dialogs.
class CadastroCaixaProvaTest : public CatalogueFixture {
protected:
    std::unique_ptr<TfrmCadastroCaixaProva> form;

    // Builds the form over the shared data, shows it, and waits until it is exposed and active.
    void Open() {
        form = std::make_unique<TfrmCadastroCaixaProva>(*data);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The focus moves between the grids only in the active window.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The form is built over data, so it is destroyed before the fixture's own TearDown runs.
    void TearDown() override {
        form.reset();
        CatalogueFixture::TearDown();
    }
    // Finds a button by its object name and clicks it. An unknown name fails the test, with the
    // name in the message.
    void Click(const char *button) {
        QPushButton *target = form->button(QString::fromLatin1(button));
        ASSERT_TRUE(target) << button;
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // Types `text` into the cell of the grid's current row in `column`, as the operator does:
    // the first key opens the cell editor, the rest goes to it; the editor stays open.
    static void Type(CatalogueGrid *grid, int column, const QString &text) {
        // Keeps the current row and changes only the column, so the text lands in the row the grid
        // is already on. text must not be empty.
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit *>(editor)) << "no cell editor";
        QTest::keyClicks(editor, text.mid(1));
    }
    static int Rows(CatalogueGrid *grid) { return grid->model()->rowCount(); }
    static QString Cell(CatalogueGrid *grid, int row, int column) {
        return grid->model()->index(row, column).data().toString();
    }
    // Clicks the centre of the row's first cell in the viewport, as a mouse user would, so the
    // grid's own current-row handling runs.
    static void ClickRow(CatalogueGrid *grid, int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

// The dialog has a fixed size, DBGrid1 and DBGrid3 have no header, and DBGrid2 has set titles and
// widths. Each title is paired with its width, as in "Numero:50".
TEST_F(CadastroCaixaProvaTest, TheFormIsAFixedDialogOfThreeGrids) {
    Open();
    EXPECT_EQ(form->windowTitle(), "Cadastro de Caixa de Prova");
    EXPECT_EQ(form->size(), QSize(403, 419));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->DBGrid1()->horizontalHeader()->isVisible());
    EXPECT_FALSE(form->DBGrid3()->horizontalHeader()->isVisible());
    QStringList titles;
    for (int i = 0; i < form->DBGrid2()->model()->columnCount(); ++i)
        titles << form->DBGrid2()->model()->headerData(i, Qt::Horizontal).toString() + ':' +
                      QString::number(form->DBGrid2()->columnWidth(i));
    EXPECT_EQ(titles.join(' '), "Numero:50 Dioptria:59 Raio:55 Grau:56 Diâmetro:52");
    // Each pair is an object name and the caption its button must show.
    const std::pair<const char *, const char *> buttons[] = {
        {"SpeedButton1", "Adicionar"}, {"SpeedButton2", "Excluir"}, {"SpeedButton6", "Adicionar"},
        {"SpeedButton7", "Excluir"},   {"SpeedButton4", "Adicionar"}, {"SpeedButton5", "Excluir"}, {"Button1", "OK"}};
    for (const auto &[name, caption] : buttons) {
        ASSERT_TRUE(form->button(name)) << name;
        EXPECT_EQ(form->button(name)->text(), caption) << name;
    }
    // Every control lies inside the client area.
    for (QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(form->rect().contains(child->geometry())) << child->objectName().toStdString();
}

// Clicking rows in the upper grids changes which models and lenses the grids below show. Gama has
// neither.
TEST_F(CadastroCaixaProvaTest, MovingInAGridChangesWhatTheGridsBelowShow) {
    Open();
    ASSERT_EQ(Rows(form->DBGrid1()), 3);
    ClickRow(form->DBGrid1(), 1);  // Beta
    ASSERT_EQ(Rows(form->DBGrid3()), 1);
    EXPECT_EQ(Cell(form->DBGrid3(), 0, 0), "Beta Grande");
    ASSERT_EQ(Rows(form->DBGrid2()), 2);
    // Row 1, column 2 is the Raio of the second lens, shown with two decimals.
    EXPECT_EQ(Cell(form->DBGrid2(), 1, 2), "8.30");
    ClickRow(form->DBGrid1(), 0);  // Alfa
    ClickRow(form->DBGrid3(), 1);  // Alfa Cone
    EXPECT_EQ(Cell(form->DBGrid2(), 0, 2), "7.00");
    EXPECT_EQ(Rows(form->DBGrid2()), 2);
    ClickRow(form->DBGrid1(), 2);  // Gama: no models, no lenses
    EXPECT_EQ(Rows(form->DBGrid3()), 0);
    EXPECT_EQ(Rows(form->DBGrid2()), 0);
}

TEST_F(CadastroCaixaProvaTest, TypingANewManufacturerAndAddingAModelStoresTheManufacturerAndLinksTheModel) {
    Open();
    const std::vector<QString> before = Stored();
    // SpeedButton1 starts a new manufacturer: DBGrid1 takes the focus and its appended row becomes
    // current.
    Click("SpeedButton1");
    EXPECT_TRUE(form->DBGrid1()->hasFocus());
    EXPECT_EQ(form->DBGrid1()->currentIndex().row(), Rows(form->DBGrid1()) - 1);
    Type(form->DBGrid1(), 0, "Delta");
    // The name is still in the open editor, so SpeedButton6 has to store "Delta" before the new
    // model can take its key as CodFabricante.
    Click("SpeedButton6");  // the name still in its cell editor
    const int maker = MakerKey("Delta");
    ASSERT_GT(maker, 0);
    EXPECT_EQ(data->tblModelos.state(), TableState::Insert);
    EXPECT_EQ(data->tblModelos.AsInteger("CodFabricante"), maker);
    EXPECT_TRUE(form->DBGrid3()->hasFocus());
    Type(form->DBGrid3(), 0, "Delta RGP");
    Click("SpeedButton4");
    ASSERT_GT(ModelKey("Delta RGP"), 0);
    EXPECT_TRUE(form->DBGrid2()->hasFocus());
    Type(form->DBGrid2(), 2, "7.85");
    // OK stores the lens and accepts the dialog, which hides it.
    Click("Button1");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Stored() is compared with a sorted list, so the new entry is sorted in among the previous
    // ones.
    std::vector<QString> expected = before;
    expected.push_back("Delta/Delta RGP/7.85");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stored(), expected);
}

TEST_F(CadastroCaixaProvaTest, EachExcluirAsksItsQuestionAndOnlyYesDeletes) {
    struct Case {
        const char *button;
        QString text;
        QString gone;  // prefix of the stored rows deleted on Yes
    };
    const Case cases[] = {
        {"SpeedButton2", "Esta opção apagará todos os modelos com suas informações de lentes.\r\r\nDeseja continuar?", "Alfa/"},
        {"SpeedButton7", "Esta opção apagará todos as informações de lentes para o modelo selecionado.\r\r\nDeseja continuar?",
         "Alfa/Alfa Cone/"},
        {"SpeedButton5", "Esta opção apagará os dados da lente selecionada.\r\r\nDeseja continuar?", "Alfa/Alfa Cone/7.10"},
    };
    for (const Case &c : cases) {
        // Each of the three buttons is answered No and then Yes, giving six passes.
        for (const ui::DialogAnswer answer : {ui::DialogAnswer::No, ui::DialogAnswer::Yes}) {
            SCOPED_TRACE(std::string(c.button) + (answer == ui::DialogAnswer::Yes ? " Yes" : " No"));
            // Each pass drops the form, runs SetUp again and ends with TearDown, so no pass sees
            // another's deletions. Choose puts the current position on Alfa, Alfa Cone and raio
            // 7.1.
            form.reset();
            SetUp();
            Choose("Alfa", "Alfa Cone", 7.1);
            Open();
            const std::vector<QString> before = Stored();
            // These cells are read before the click and must be unchanged after No.
            const std::vector<QString> shown{Cell(form->DBGrid1(), 0, 0), Cell(form->DBGrid3(), 1, 0), Cell(form->DBGrid2(), 1, 2)};
            ui.dialogs.clear();
            // The single scripted answer goes to the confirmation.
            ui.answers = {answer};
            Click(c.button);
            ASSERT_EQ(ui.dialogs.size(), 1u);
            EXPECT_EQ(ui.dialogs[0].caption, "Lente de Contato");
            EXPECT_EQ(ui.dialogs[0].text, c.text);
            EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::YesNo);
            std::vector<QString> expected;
            // On Yes, every stored row starting with gone disappears. "Alfa/" takes the
            // manufacturer with all its models and lenses; "Alfa/Alfa Cone/7.10" takes just one
            // lens.
            std::copy_if(before.begin(), before.end(), std::back_inserter(expected), [&](const QString &row) {
                return answer == ui::DialogAnswer::No || !row.startsWith(c.gone);
            });
            EXPECT_EQ(Stored(), expected);
            if (answer == ui::DialogAnswer::No) {
                EXPECT_EQ(Cell(form->DBGrid1(), 0, 0), shown[0]);
                EXPECT_EQ(Cell(form->DBGrid3(), 1, 0), shown[1]);
                EXPECT_EQ(Cell(form->DBGrid2(), 1, 2), shown[2]);
                EXPECT_DOUBLE_EQ(data->CurrentLens().raio, 7.1);
            }
            TearDown();
        }
    }
}

TEST_F(CadastroCaixaProvaTest, ExcluirOnAnEmptyTableIsRefusedWithTheEnginesMessageAfterTheQuestion) {
    // Gama has no models, so SpeedButton7 and SpeedButton5 have nothing to delete.
    Choose("Gama");
    Open();
    const std::vector<QString> before = Stored();
    for (const char *button : {"SpeedButton7", "SpeedButton5"}) {
        SCOPED_TRACE(button);
        ui.dialogs.clear();
        ui.answers = {ui::DialogAnswer::Yes};
        Click(button);
        // Yes answers the question. The second dialog is the error raised by the delete, shown
        // with an error icon and some text, and nothing stored changes.
        ASSERT_EQ(ui.dialogs.size(), 2u);
        EXPECT_EQ(ui.dialogs[0].caption, "Lente de Contato");
        EXPECT_EQ(ui.dialogs[1].icon, ui::DialogIcon::Error);
        EXPECT_FALSE(ui.dialogs[1].text.isEmpty());
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(CadastroCaixaProvaTest, CtrlDelAsksTheGridsQuestionAndDeletesLikeExcluir) {
    struct Case {
        const char *grid;
        ui::DialogAnswer answer;
        QString gone;
    };
    // Cancel has an empty gone and keeps every row. Ok deletes the same rows as that grid's
    // Excluir button.
    const Case cases[] = {
        {"DBGrid2", ui::DialogAnswer::Cancel, ""},
        {"DBGrid2", ui::DialogAnswer::Ok, "Alfa/Alfa Cone/7.10"},
        {"DBGrid3", ui::DialogAnswer::Ok, "Alfa/Alfa Cone/"},
        {"DBGrid1", ui::DialogAnswer::Ok, "Alfa/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grid);
        form.reset();
        SetUp();
        Choose("Alfa", "Alfa Cone", 7.1);
        Open();
        const std::vector<QString> before = Stored();
        auto *grid = form->findChild<CatalogueGrid *>(c.grid);
        ASSERT_TRUE(grid);
        grid->setFocus();
        ui.dialogs.clear();
        ui.answers = {c.answer};
        // The key goes to whichever grid holds the focus, so each case deletes in its own grid.
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, "Excluir registro?");
        EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::OkCancel);
        std::vector<QString> expected;
        std::copy_if(before.begin(), before.end(), std::back_inserter(expected),
                     [&](const QString &row) { return c.gone.isEmpty() || !row.startsWith(c.gone); });
        EXPECT_EQ(Stored(), expected);
        TearDown();
    }
}

TEST_F(CadastroCaixaProvaTest, AnAppendedRowLeftEmptyIsDroppedWhenTheFocusLeavesItsGrid) {
    Choose("Beta", "Beta Grande", 8.3);
    Open();
    const std::vector<QString> before = Stored();
    Click("SpeedButton4");
    // SpeedButton4 appends an empty lens row, giving 3 rows with the new one current.
    EXPECT_EQ(Rows(form->DBGrid2()), 3);
    EXPECT_EQ(form->DBGrid2()->currentIndex().row(), 2);
    // Moving the focus to another grid drops the untouched row. The table goes back to Browse and
    // the grid to the lens it was on, raio 8.3.
    form->DBGrid1()->setFocus();
    EXPECT_EQ(Rows(form->DBGrid2()), 2);
    EXPECT_EQ(data->tblCaixaProva.state(), TableState::Browse);
    EXPECT_EQ(form->DBGrid2()->currentIndex().row(), 1);  // the row current before
    EXPECT_DOUBLE_EQ(data->CurrentLens().raio, 8.3);

    // A row typed into stays when the focus leaves, and "OK" stores it.
    Click("SpeedButton4");
    // Column 3 is Grau.
    Type(form->DBGrid2(), 3, "-4.5");
    // A row with typed values survives the focus leaving. It is still in Insert and is not stored
    // until OK.
    form->DBGrid3()->setFocus();
    EXPECT_EQ(Rows(form->DBGrid2()), 3);
    EXPECT_EQ(data->tblCaixaProva.state(), TableState::Insert);
    EXPECT_EQ(Stored(), before);
    Click("Button1");
    EXPECT_EQ(Stored().size(), before.size() + 1);
    EXPECT_DOUBLE_EQ(data->CurrentLens().grau, -4.5);
}

TEST_F(CadastroCaixaProvaTest, TheDownArrowOnTheLastRowAppendsARowAndUpDropsItWhileEmpty) {
    Choose("Beta", "Beta Grande", 8.2);
    Open();
    const std::vector<QString> before = Stored();
    CatalogueGrid *grid = form->DBGrid2();
    grid->setFocus();
    // Choose put the grid on 8.2, row 0; Down goes to row 1, raio 8.3.
    QTest::keyClick(grid, Qt::Key_Down);  // to the last stored row
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(Rows(grid), 2);
    QTest::keyClick(grid, Qt::Key_Down);  // past it: a new row
    EXPECT_EQ(Rows(grid), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(data->tblCaixaProva.state(), TableState::Insert);
    // Up from the empty new row cancels the insert and returns to row 1.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(Rows(grid), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_DOUBLE_EQ(data->CurrentLens().raio, 8.3);

    // Typed into, the new row is stored when the operator moves up from it.
    QTest::keyClick(grid, Qt::Key_Down);
    // Column 2 is Raio.
    Type(grid, 2, "8.4");
    // Return closes the cell editor, and processing events lets its value reach the model before
    // the grid moves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // Leaving the typed row with Up posts it, so it stays as a third row.
    QTest::keyClick(grid, Qt::Key_Up);
    std::vector<QString> expected = before;
    expected.push_back("Beta/Beta Grande/8.40");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Rows(grid), 3);
}

TEST_F(CadastroCaixaProvaTest, EditsTypedInPlaceAreStoredWhenTheRowIsLeft) {
    Choose("Beta", "Beta Grande", 8.2);
    Open();
    form->DBGrid2()->setFocus();
    // Column 4 is Diâmetro. The comma in "9,6" is taken as a decimal point, as the "9.60" below
    // shows.
    Type(form->DBGrid2(), 4, "9,6");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the cell is written once the editor saw the key
    // Return writes the cell but does not accept the dialog. The table stays in Edit until the row
    // is left.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(data->tblCaixaProva.state(), TableState::Edit);
    EXPECT_EQ(Cell(form->DBGrid2(), 0, 4), "9.60");
    // Clicking another row posts the edit.
    ClickRow(form->DBGrid2(), 1);
    EXPECT_EQ(data->tblCaixaProva.state(), TableState::Browse);
    // The stored values, not the two-decimal text: row 0 now holds 9.6 and row 1 keeps 9.8.
    const std::vector<QString> radii = Shown(data->tblCaixaProva, "Diametro");
    EXPECT_EQ(radii, (std::vector<QString>{"9.6", "9.8"}));
}

}  // namespace
}  // namespace orvia::lentara::testing

// The fitting window's read-only chooser: its grids, the light yellow columns, choosing a
// lens with the mouse, and "Cadastro..." opening the registration form and showing its changes.
#include "CadastroCaixaProva.h"
#include "CatalogueChooser.h"
#include "CatalogueFixture.h"
#include "CatalogueGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace orvia::lentara::testing {
namespace {

// Tests the chooser over the fixture's catalogue data. Dialogs are answered from ui.answers and
// recorded in ui.dialogs.
class CatalogueChooserTest : public CatalogueFixture {
protected:
    std::unique_ptr<CatalogueChooser> chooser;

    void Open() {
        chooser = std::make_unique<CatalogueChooser>(*data);
        // A fixed size keeps the grid cells on screen to click and paint.
        chooser->resize(520, 220);
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
    }
    // The chooser is built over data, so it goes before the fixture's TearDown.
    void TearDown() override {
        chooser.reset();
        CatalogueFixture::TearDown();
    }
    // Clicks the centre of a cell, in the viewport's coordinates.
    static void ClickRow(CatalogueGrid *grid, int row, int column = 0) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(CatalogueChooserTest, TheLensGridShowsItsColumnsReadOnlyWithNumberRadiusAndDiameterOnLightYellow) {
    Open();
    CatalogueGrid *lenses = chooser->lensGrid();
    QStringList titles;
    for (int i = 0; i < lenses->model()->columnCount(); ++i) titles << lenses->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"Número", "CCP", "Raio", "Grau", "Diâmetro"}));
    EXPECT_TRUE(lenses->horizontalHeader()->isVisible());
    EXPECT_EQ(lenses->selectionBehavior(), QAbstractItemView::SelectRows);
    ASSERT_EQ(lenses->model()->rowCount(), 3);
    // Column 1 is CCP, shown with two decimals.
    EXPECT_EQ(lenses->model()->index(2, 1).data().toString(), "43.83");

    // Painted: a cell of a row that is not selected shows its column's background. The
    // light yellow is the Windows colour 14811135 (blue, green, red from the high byte).
    const QImage picture = lenses->grab().toImage();
    const QColor yellow(14811135 & 0xFF, (14811135 >> 8) & 0xFF, (14811135 >> 16) & 0xFF);
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(titles[column].toStdString());
        const QRect cell = lenses->visualRect(lenses->model()->index(2, column));
        // grab() pictures the whole grid, header included, so the cell's corner is mapped from
        // viewport to grid coordinates. Three pixels in keeps clear of the grid lines.
        const QPoint corner = lenses->viewport()->mapTo(lenses, cell.topLeft() + QPoint(3, 3));
        // Número, Raio and Diâmetro are the highlighted columns.
        const bool highlighted = column == 0 || column == 2 || column == 4;
        EXPECT_EQ(QColor(picture.pixel(corner)) == yellow, highlighted);
    }

    // Nothing is edited here: a key typed over a cell changes no row.
    lenses->setFocus();
    // The typed key leaves the table in Browse, and no cell is flagged editable.
    QTest::keyClicks(lenses, "9");
    EXPECT_EQ(data->tblCaixaProva.state(), records::TableState::Browse);
    EXPECT_FALSE(lenses->model()->flags(lenses->model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(CatalogueChooserTest, TheLensColumnsShowTheirWholeTitlesAndValuesInTheFontOfTheWindow) {
    Open();
    QWidget window;  // the fitting window sets its own font on the panel that takes the chooser
    // Inside a parent the chooser inherits the window's font, so changing the window's point size
    // changes the grids' font.
    chooser->setParent(&window);
    CatalogueGrid *lenses = chooser->lensGrid();
    // At 8, 11 and 16 points, each column must be wider than its title in the header's font and
    // than every value in the grid's font. The grid's minimum width must be at least the sum of
    // the columns.
    for (const int points : {8, 11, 16}) {
        SCOPED_TRACE(points);
        QFont font = window.font();
        font.setPointSize(points);
        window.setFont(font);
        int total = 0;
        for (int column = 0; column < lenses->model()->columnCount(); ++column) {
            const QString title = lenses->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_GT(lenses->columnWidth(column), lenses->horizontalHeader()->fontMetrics().horizontalAdvance(title)) << title.toStdString();
            for (int row = 0; row < lenses->model()->rowCount(); ++row)
                EXPECT_GT(lenses->columnWidth(column),
                          lenses->fontMetrics().horizontalAdvance(lenses->model()->index(row, column).data().toString()));
            total += lenses->columnWidth(column);
        }
        EXPECT_GE(lenses->minimumWidth(), total);
    }
    // Taken out of the window on the stack before that window is destroyed, since the window
    // deletes its children and the unique_ptr also owns the chooser.
    chooser->setParent(nullptr);
}

TEST_F(CatalogueChooserTest, ChoosingRowsWithTheMouseChangesTheCurrentLensAndSaysSo) {
    Open();
    QSignalSpy spy(chooser.get(), &CatalogueChooser::lensChanged);
    // Choosing Beta reports one lens change, to Beta Grande with raio 8.2, and the model grid
    // shows Beta's single model.
    ClickRow(chooser->manufacturerGrid(), 1);  // Beta
    ASSERT_EQ(spy.count(), 1);
    CatalogueLens lens = spy.last().at(0).value<CatalogueLens>();
    EXPECT_EQ(lens.manufacturer, "Beta");
    EXPECT_EQ(lens.model, "Beta Grande");
    EXPECT_DOUBLE_EQ(lens.raio, 8.2);
    EXPECT_EQ(chooser->modelGrid()->model()->rowCount(), 1);

    // Clicking row 1 in column 3 picks the lens with raio 8.3. The chooser and the data report the
    // same lens.
    ClickRow(chooser->lensGrid(), 1, 3);
    ASSERT_EQ(spy.count(), 2);
    lens = chooser->currentLens();
    EXPECT_DOUBLE_EQ(lens.raio, 8.3);
    EXPECT_DOUBLE_EQ(lens.dioptria, 40.66);
    EXPECT_EQ(lens, data->CurrentLens());
    // The whole row is selected.
    EXPECT_EQ(chooser->lensGrid()->selectionModel()->selectedIndexes().size(), 5);

    // Clicking the current row again emits no signal.
    ClickRow(chooser->lensGrid(), 1, 0);  // the same row again: nothing changes
    EXPECT_EQ(spy.count(), 2);
    // Gama has no lens: a signal still comes, currentLens reports not present, and the lens grid
    // is empty.
    ClickRow(chooser->manufacturerGrid(), 2);  // Gama: no lens at all
    ASSERT_EQ(spy.count(), 3);
    EXPECT_FALSE(chooser->currentLens().present);
    EXPECT_EQ(chooser->lensGrid()->model()->rowCount(), 0);
}

TEST_F(CatalogueChooserTest, CadastroOpensTheFormModallyAndTheChooserShowsWhatItChanged) {
    Open();
    QSignalSpy spy(chooser.get(), &CatalogueChooser::lensChanged);
    // The click below returns only after the modal form closes. A timer firing inside that modal
    // loop therefore drives the form, polling every 5 ms and stopping at the first visit that
    // finds the form shown.
    int runs = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TfrmCadastroCaixaProva *>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) return;
        timer.stop();
        ++runs;
        // The current lens of Alfa Esférica is deleted, then a new one typed and kept.
        ui.answers = {ui::DialogAnswer::Yes};
        form->button("SpeedButton5")->click();
        form->button("SpeedButton4")->click();
        // The radius of the appended lens is set through the data, not typed into the grid.
        data->SetField(data->tblCaixaProva, "Raio", QStringLiteral("7.45"));
        form->button("Button1")->click();
    });
    timer.start();
    chooser->registrationButton()->click();
    // runs shows that the timer reached the form exactly once before the click returned.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(chooser->registrationButton()->text(), "Cadastro...");
    QStringList radii;
    for (int row = 0; row < chooser->lensGrid()->model()->rowCount(); ++row)
        radii << chooser->lensGrid()->model()->index(row, 2).data().toString();
    // The deleted lens is gone and the new one is at the end, current in row 2.
    EXPECT_EQ(radii, QStringList({"7.60", "7.70", "7.45"}));
    ASSERT_GE(spy.count(), 1);
    EXPECT_DOUBLE_EQ(chooser->currentLens().raio, 7.45);
    EXPECT_EQ(chooser->lensGrid()->currentIndex().row(), 2);
}

TEST_F(CatalogueChooserTest, TheGridsOutliveTheCatalogueDataSafely) {
    // A window frees its members before its child widgets: the catalogue goes first.
    Open();
    CatalogueGrid *lenses = chooser->lensGrid();
    ASSERT_FALSE(lenses->model()->index(0, 2).data().toString().isEmpty());
    // Destroying the catalogue data clears the models' pointer to it, so cells then read as null.
    data.reset();
    EXPECT_TRUE(lenses->model()->index(0, 2).data().isNull());
    // Clicking and Ctrl+Delete after that bring up no dialog.
    ClickRow(chooser->manufacturerGrid(), 1);
    lenses->setFocus();
    QTest::keyClick(lenses, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(ui.dialogs.empty());
    chooser.reset();
}

// A new installation's trial set as the fitting window shows it, every lens with its back power
// 337.5 / radius; the pictures of the chooser and of the form are kept with ORVIA_SHOTS.
TEST(CatalogueTrialSetTest, ANewInstallationsTrialSetIsShownByTheChooserAndTheForm) {
    // No fixture here: a temporary folder and its own scripted ui, with the tables created from
    // scratch by CreateMissingTables.
    orvia::testing::TempDir dir;
    orvia::testing::ScriptedUi ui;
    const QString databaseDir = QString::fromStdString(dir / "Banco de Dados");
    records::CreateMissingTables(databaseDir);
    CatalogueData data(databaseDir);
    ASSERT_TRUE(data.active());
    CatalogueChooser chooser(data);
    chooser.resize(560, 230);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    ASSERT_GE(chooser.manufacturerGrid()->model()->rowCount(), 2);
    for (int maker = 0; maker < chooser.manufacturerGrid()->model()->rowCount(); ++maker) {
        // setCurrentIndex alone, without a click, makes the manufacturer current, as the last
        // check in the loop shows.
        chooser.manufacturerGrid()->setCurrentIndex(chooser.manufacturerGrid()->model()->index(maker, 0));
        QAbstractItemModel *lenses = chooser.lensGrid()->model();
        ASSERT_GT(lenses->rowCount(), 0) << maker;
        for (int row = 0; row < lenses->rowCount(); ++row) {
            const double radius = lenses->index(row, 2).data().toDouble();
            // CCP, in column 1, is compared with the back power worked out from the shown radius,
            // to two decimals.
            EXPECT_EQ(lenses->index(row, 1).data().toString(), QString::number(337.5 / radius, 'f', 2)) << row;
        }
        EXPECT_EQ(chooser.currentLens().manufacturer, chooser.manufacturerGrid()->model()->index(maker, 0).data().toString());
    }
    chooser.manufacturerGrid()->setCurrentIndex(chooser.manufacturerGrid()->model()->index(0, 0));
    // Row 4 of the first manufacturer's lenses becomes the current lens.
    chooser.lensGrid()->setCurrentIndex(chooser.lensGrid()->model()->index(4, 0));
    EXPECT_DOUBLE_EQ(chooser.currentLens().raio, chooser.lensGrid()->model()->index(4, 2).data().toDouble());
    // The form, opened afterwards over the same data, shows the same number of lenses and starts
    // on the chooser's lens, row 4.
    TfrmCadastroCaixaProva form(data);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.DBGrid2()->model()->rowCount(), chooser.lensGrid()->model()->rowCount());
    EXPECT_EQ(form.DBGrid2()->currentIndex().row(), 4);
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) {
        chooser.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + "/catalogue-chooser.png");
        form.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + "/catalogue-form.png");
    }
}

}  // namespace
}  // namespace orvia::lentara::testing

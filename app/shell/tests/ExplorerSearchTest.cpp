// The explorer's search panel, its tip setting, and the export of an exam, driven through the
// explorer's widgets over real tables.
#include "ExamExport.h"
#include "ExplorerFixture.h"
#include "FileDialogs.h"
#include "IniFile.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <functional>

namespace orvia::testing {
namespace {

// Test fixture for the search panel. It adds a settings file with the tip turned on and a timer
// that closes the tip window. It also holds helpers that open the panel, run a search in one mode
// and read or click the two result grids through their models and viewports.
struct ExplorerSearchFixture : ExplorerFixture {
    // Settings file handed to the explorer in ShowWithSettings; the tests read DICAS back from it
    // to see what closing the panel stored.
    std::unique_ptr<IniFile> ini;
    // How many times the tip window was found as the modal window and closed; the tip test
    // compares it after each opening of the panel.
    int tipsShown = 0;
    // Polls for the tip window; it lives as long as the fixture, so it keeps firing through every
    // test.
    QTimer tipCloser;

    void SetUp() override {
        ExplorerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;  // no server for this backend
        // DICAS=0 is the starting state in which the tip shows: the first opening of the panel
        // counts one tip, and only after the box is unticked does the file hold 1.
        dir.Write("ORVIA.INI", "[OPCOES]\r\nDICAS=0\r\n");
        ini = std::make_unique<IniFile>(dir / "ORVIA.INI");
        // The tip window is modal: count it and close it whenever it shows.
        tipCloser.setInterval(10);
        // The tip runs its own modal loop, so a single-shot timer set before the click could fire
        // too early or too late; polling every 10 ms catches it whenever it appears. Any modal
        // window not named frmDica is left alone, so other tests' dialogs are not touched.
        QObject::connect(&tipCloser, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "frmDica") {
                ++tipsShown;
                // Pressing the tip's OK ends its modal loop, so the click that opened the panel
                // can return to the test.
                modal->findChild<QPushButton *>("btnOK")->click();
            }
        });
        tipCloser.start();
    }
    // The settings file is handed over after the explorer is shown and before any search panel
    // opens, which is when the tests see the DICAS value take effect.
    TfrmExames &ShowWithSettings() {
        TfrmExames &form = Show();
        form.SetConfigFile(ini.get());
        return form;
    }
    TPatientSearchPanel &OpenSearch(TfrmExames &form) {
        // The same toolbar button opens and closes the panel; the tests click it again to close
        // it.
        form.button("tbLocPacExam")->click();
        // Lets pending events from opening the panel run before its widgets are queried.
        QApplication::processEvents();
        return *form.pnlFindPac();
    }
    // Picks the mode first, then types the text, then presses search, so the search always runs in
    // the mode given. A later search in the same mode just repeats these steps.
    void Search(TPatientSearchPanel &panel, int mode, const QString &text) {
        panel.modeButton(mode)->click();
        panel.edtFind()->setText(text);
        panel.btnLocPac()->click();
    }
    // Reads column 0 of every row from the grid's model rather than from the screen, so rows
    // scrolled out of view are counted as well.
    static QStringList GridNames(TPatientSearchPanel &panel) {
        QStringList names;
        const QAbstractItemModel *model = panel.dbGridPacLoc()->model();
        for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
        return names;
    }
    // The cells of a row of the exams grid, as shown.
    static QStringList ExamCells(TPatientSearchPanel &panel, int row) {
        QStringList cells;
        const QAbstractItemModel *model = panel.sgPacLoc()->model();
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        return cells;
    }
    // A mouse click, or a click and a double click, on a cell of a grid, scrolled into view.
    static QPoint CellCentre(QTableView *grid, int row, int column) {
        // Without scrolling first, the visual rectangle of a row out of view (row 849 of 1000,
        // say) lies outside the viewport and the click would land on nothing.
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        return grid->visualRect(index).center();
    }
    static void ClickCell(QTableView *grid, int row, int column = 0) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
    }
    // A plain click comes before the double click, the order a real mouse gives, so the row is
    // selected before the double click is handled.
    static void DoubleClickCell(QTableView *grid, int row, int column = 0) {
        const QPoint at = CellCentre(grid, row, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
};

// The search panel on both backends: the same searches, the same rows.
using ExplorerSearch = OnBothBackends<ExplorerSearchFixture>;

// Tip cycle: the first opening shows it, and closing with the box ticked keeps DICAS at 0. The
// second opening shows it again, and closing it unticked writes 1. The third opening shows no tip
// and shows the box unticked.
TEST_P(ExplorerSearch, TipShowsEachTimeUntilTheOperatorUnticksIt) {
    AddPhysician("Dr. Silva");
    TfrmExames &form = ShowWithSettings();

    TPatientSearchPanel &panel = OpenSearch(form);
    // Opening the panel shows it in place of the main list.
    EXPECT_EQ(tipsShown, 1);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(form.lswPrincipal()->isVisible());
    EXPECT_TRUE(panel.cbDicas()->isChecked());
    form.button("tbLocPacExam")->click();  // closing with the box still ticked keeps the tip
    // The value is still 0 after closing with the box ticked, so the tip will show again; -1 is
    // only the default returned when the key is missing.
    EXPECT_EQ(ini->ReadInteger("OPCOES", "DICAS", -1), 0);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(form.lswPrincipal()->isVisible());

    OpenSearch(form);
    EXPECT_EQ(tipsShown, 2);
    // Unticking and then closing the panel is what stores DICAS=1.
    panel.cbDicas()->setChecked(false);
    form.button("tbLocPacExam")->click();
    EXPECT_EQ(ini->ReadInteger("OPCOES", "DICAS", -1), 1);

    OpenSearch(form);
    // The count stays at 2: with DICAS=1 no tip appears, and the box shows the stored setting.
    EXPECT_EQ(tipsShown, 2);
    EXPECT_FALSE(panel.cbDicas()->isChecked());
}

// Walks the four modes on one panel. Mode 0 moves through every patient by name. Mode 1 matches
// part of the name without regard to case, accents included. Mode 2 matches part of the RG. Mode 3
// matches the exam diagnosis, case-sensitive, in a separate exam grid.
TEST_P(ExplorerSearch, EachModeFindsWhatItShould) {
    const int physician = AddPhysician("Dr. Silva");
    const int joao = AddPatient("JOÃO DA SILVA", physician);
    AddPatient("Maria José Souza", physician);
    AddPatient("Ana O'Hara", physician);
    // Gives João an RG so that mode 2 has something to match.
    dm->tblPacientes.Locate(joao);
    dm->tblPacientes.Edit();
    dm->tblPacientes.SetValue("RG", "12.345.678-9");
    ASSERT_TRUE(dm->tblPacientes.Post());
    const int exam = AddExam(joao, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    // Gives João's exam a diagnosis for mode 3 to find.
    dm->tblExames.Locate(exam);
    dm->tblExames.Edit();
    dm->tblExames.SetValue("Diag", "astigmatismo irregular");
    ASSERT_TRUE(dm->tblExames.Post());
    TfrmExames &form = ShowWithSettings();
    TPatientSearchPanel &panel = OpenSearch(form);

    // Empty text.
    panel.btnLocPac()->click();
    // Searching with empty text gives exactly one message and leaves the "Ver" button disabled.
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Campo de busca vazio");
    EXPECT_FALSE(panel.btnLocTreeNode()->isEnabled());

    // Mode 0: all patients by name; only the whole name moves the grid.
    EXPECT_EQ(GridNames(panel), (QStringList{"Ana O'Hara", "JOÃO DA SILVA", "Maria José Souza"}));
    // "Maria" alone does not move the current row off row 0 (Ana); the whole name moves it to row
    // 2, where Maria José Souza sorts.
    Search(panel, 0, "Maria");
    EXPECT_EQ(panel.dbGridPacLoc()->currentIndex().row(), 0);
    Search(panel, 0, "Maria José Souza");
    EXPECT_EQ(panel.dbGridPacLoc()->currentIndex().row(), 2);
    // In the patient modes the button reads "Ver Paciente".
    EXPECT_EQ(panel.btnLocTreeNode()->text(), "Ver Paciente");

    // Mode 1: small letters with "ã" against capitals with "Ã"; a quote is just a character.
    Search(panel, 1, "joão");
    EXPECT_EQ(GridNames(panel), QStringList{"JOÃO DA SILVA"});
    Search(panel, 1, "o'h");
    EXPECT_EQ(GridNames(panel), QStringList{"Ana O'Hara"});
    // If "%" worked as a wildcard all three patients would match; the empty result shows it is
    // matched as a plain character.
    Search(panel, 1, "%");
    EXPECT_TRUE(GridNames(panel).isEmpty());
    // Any search, even one with no result, enables the "Ver" button.
    EXPECT_TRUE(panel.btnLocTreeNode()->isEnabled());

    // Mode 2: part of the RG.
    Search(panel, 2, "345.6");
    EXPECT_EQ(GridNames(panel), QStringList{"JOÃO DA SILVA"});

    // Mode 3: the diagnosis, case-sensitive; no result leaves only the header.
    Search(panel, 3, "irreg");
    // Mode 3 changes the button to "Ver Exame" and swaps the patient grid for the exam grid.
    EXPECT_EQ(panel.btnLocTreeNode()->text(), "Ver Exame");
    EXPECT_FALSE(panel.dbGridPacLoc()->isVisible());
    EXPECT_TRUE(panel.sgPacLoc()->isVisible());
    ASSERT_EQ(panel.sgPacLoc()->model()->rowCount(), 1);
    // Columns in order: diagnosis, patient name, eye, date day first, time.
    EXPECT_EQ(ExamCells(panel, 0),
              (QStringList{"astigmatismo irregular", "JOÃO DA SILVA", "OD", "05/03/2024", "14:02:09"}));
    Search(panel, 3, "Irreg");
    EXPECT_EQ(panel.sgPacLoc()->model()->rowCount(), 0);
    // With no rows the header keeps its five captions and stays visible.
    QStringList headers;
    for (int column = 0; column < panel.sgPacLoc()->model()->columnCount(); ++column)
        headers << panel.sgPacLoc()->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Diagnóstico", "Nome", "Olho", "Data", "Hora"}));
    EXPECT_FALSE(panel.sgPacLoc()->horizontalHeader()->isHidden());
    // Mode 3 leaves no patient buttons.
    EXPECT_FALSE(form.button("tbtExcluirPaciente")->isEnabled());
    EXPECT_FALSE(form.button("tbtCadPaciente")->isEnabled());
}

// With 1000 patients the tree lists only the more recent ones, so patient 5 is absent. Picking it
// in a search and pressing "Ver" adds it under its physician along with its exam.
TEST_P(ExplorerSearch, PatientOlderThanTheListedOnesIsShownWithItsExams) {
    const int physician = AddPhysician("Dr. Silva");
    AddManyPatients(1000, physician);
    // Code 5 is "Paciente 0005" among the patients AddManyPatients creates; the exam is what the
    // tree must show under it later.
    AddExam(5, "OS", QDate(2010, 2, 3), QTime(9, 0, 0));
    TfrmExames &form = ShowWithSettings();
    EXPECT_EQ(Find(form.trwExplorar(), "Paciente 0005"), nullptr);
    TPatientSearchPanel &panel = OpenSearch(form);

    // The button is enabled by hand so the message for "nothing picked" can be reached before any
    // search.
    panel.btnLocTreeNode()->setEnabled(true);
    panel.btnLocTreeNode()->click();  // nothing picked yet
    EXPECT_EQ(ui.dialogs.back().text,
              "Por favor, selecione um paciente na listagem do resultado da busca para poder exibí-lo.");

    Search(panel, 1, "paciente 0005");
    ASSERT_EQ(GridNames(panel), QStringList{"Paciente 0005"});
    // Picking the row already makes it the explorer's current patient, before "Ver" is pressed.
    panel.PickPatientRow(0);
    EXPECT_EQ(form.currentPatientName(), "Paciente 0005");
    panel.btnLocTreeNode()->click();

    // "Ver" closes the panel and unchecks its toolbar toggle.
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(form.button("tbLocPacExam")->isChecked());
    QTreeWidgetItem *node = form.trwExplorar()->currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "Paciente 0005");
    EXPECT_EQ(node->parent()->text(0), "Dr. Silva");
    // The node added for the older patient gets its exam as a child, and the list shows the same
    // exam.
    EXPECT_EQ(Children(form.trwExplorar(), node), QStringList{"OS - 03/02/2010 09:00:00"});
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), QStringList{"OS - 03/02/2010 09:00:00"});
    EXPECT_EQ(form.pnlPrincipalAtual()->text(), "Painel de Conteúdo: Exames");
    // Only the earlier "select a patient" message was shown; showing the patient adds none.
    EXPECT_TRUE(ui.dialogs.size() == 1u);
}

// Only the OS exam has a diagnosis containing "cone", so the single result row is that exam.
// Double-clicking its name cell, not the diagnosis, still opens the exam.
TEST_P(ExplorerSearch, DoubleClickOnAnExamResultShowsTheExam) {
    const int physician = AddPhysician("Dr. Silva");
    const int patient = AddPatient("Carla", physician);
    AddExam(patient, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    const int exam = AddExam(patient, "OS", QDate(2024, 3, 5), QTime(14, 5, 0));
    dm->tblExames.Locate(exam);
    dm->tblExames.Edit();
    dm->tblExames.SetValue("Diag", "Ceratocone central");
    ASSERT_TRUE(dm->tblExames.Post());
    TfrmExames &form = ShowWithSettings();
    TPatientSearchPanel &panel = OpenSearch(form);
    Search(panel, 3, "cone");
    ASSERT_EQ(panel.sgPacLoc()->model()->rowCount(), 1);

    DoubleClickCell(panel.sgPacLoc(), 0, 1);
    EXPECT_FALSE(panel.isVisible());
    ASSERT_NE(form.trwExplorar()->currentItem(), nullptr);
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "OS - 05/03/2024 14:05:00");
    // Opening an exam shows the information panel with that exam's eye and diagnosis.
    EXPECT_TRUE(form.pnlInfoExame()->isVisible());
    EXPECT_EQ(form.lblNomeExame()->text(), "Olho Esquerdo");
    EXPECT_EQ(form.dbDiag()->toPlainText(), "Ceratocone central");
}

// Three exams whose diagnoses carry their own time, so each result row and caption is unique.
// Clicking one row picks that exam with its patient and physician, and "Ver" shows it in the tree.
TEST_P(ExplorerSearch, ClickedExamResultIsShownByVer) {
    const int physician = AddPhysician("Dr. Silva");
    const int carla = AddPatient("Carla", physician);
    const int davi = AddPatient("Davi", physician);
    const std::pair<int, QTime> exams[] = {{carla, QTime(14, 5, 0)}, {davi, QTime(15, 30, 0)}, {carla, QTime(16, 0, 0)}};
    std::vector<int> codes;
    for (const auto &[patient, time] : exams) {
        codes.push_back(AddExam(patient, "OD", QDate(2024, 3, 5), time));
        ASSERT_TRUE(dm->tblExames.Locate(codes.back()));
        dm->tblExames.Edit();
        // QTime's default text form gives "15:30:00", as the expected cells show.
        dm->tblExames.SetValue("Diag", "Ceratocone " + time.toString());
        ASSERT_TRUE(dm->tblExames.Post());
    }
    TfrmExames &form = ShowWithSettings();
    TPatientSearchPanel &panel = OpenSearch(form);
    Search(panel, 3, "cone");
    ASSERT_EQ(panel.sgPacLoc()->model()->rowCount(), 3);
    EXPECT_EQ(ExamCells(panel, 1), (QStringList{"Ceratocone 15:30:00", "Davi", "OD", "05/03/2024", "15:30:00"}));

    // The click lands on the eye column; the check below shows the whole row is selected all the
    // same.
    ClickCell(panel.sgPacLoc(), 1, 2);
    // The pick holds the exam's caption and the codes of patient, physician and exam, which "Ver"
    // uses to find the tree node.
    ASSERT_TRUE(panel.picked());
    EXPECT_EQ(panel.pick().caption, "OD - 05/03/2024 15:30:00");
    EXPECT_EQ(panel.pick().patient, davi);
    EXPECT_EQ(panel.pick().physician, physician);
    EXPECT_EQ(panel.pick().exam, codes[1]);
    EXPECT_EQ(panel.sgPacLoc()->selectionModel()->selectedRows(), QModelIndexList{panel.sgPacLoc()->model()->index(1, 0)});
    panel.btnLocTreeNode()->click();

    EXPECT_FALSE(panel.isVisible());
    // Showing the exam clears the pick.
    EXPECT_FALSE(panel.picked());
    QTreeWidgetItem *node = form.trwExplorar()->currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "OD - 05/03/2024 15:30:00");
    EXPECT_EQ(node->parent()->text(0), "Davi");
    EXPECT_TRUE(ui.dialogs.empty());
}

// A 1000-row result where a click far down the grid, on a row not yet shown, picks the right
// patient. A new search then starts at the top of its own result.
TEST_P(ExplorerSearch, RowFarDownALargeResultPicksItsPatient) {
    const int physician = AddPhysician("Dr. Silva");
    AddManyPatients(1000, physician);
    TfrmExames &form = ShowWithSettings();
    TPatientSearchPanel &panel = OpenSearch(form);
    // "paciente" matches every one of the 1000 names in mode 1.
    Search(panel, 1, "paciente");
    ASSERT_EQ(panel.dbGridPacLoc()->model()->rowCount(), 1000);
    QStringList headers{panel.dbGridPacLoc()->model()->headerData(0, Qt::Horizontal).toString(),
                        panel.dbGridPacLoc()->model()->headerData(1, Qt::Horizontal).toString()};
    EXPECT_EQ(headers, (QStringList{"Nome", "RG"}));

    // A row of a page the grid has not shown yet.
    ClickCell(panel.dbGridPacLoc(), 849);
    ASSERT_TRUE(panel.picked());
    // Row 849 counted from 0 is the 850th patient, code 850.
    EXPECT_EQ(panel.pick().caption, "Paciente 0850");
    EXPECT_EQ(panel.pick().patient, 850);
    EXPECT_EQ(form.currentPatientName(), "Paciente 0850");

    // A new search in the same mode starts at the top of its result.
    panel.edtFind()->setText("paciente 09");
    panel.btnLocPac()->click();
    // "paciente 09" matches Paciente 0900 to 0999: 100 rows.
    ASSERT_EQ(panel.dbGridPacLoc()->model()->rowCount(), 100);
    // The row under the viewport's top-left corner is row 0, so the grid was scrolled back to the
    // top.
    EXPECT_EQ(panel.dbGridPacLoc()->indexAt(QPoint(5, 5)).row(), 0);
    // Row 99 is Paciente 0999; the double click closes the panel and selects that patient in the
    // tree.
    DoubleClickCell(panel.dbGridPacLoc(), 99);
    EXPECT_FALSE(panel.isVisible());
    ASSERT_NE(form.trwExplorar()->currentItem(), nullptr);
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Paciente 0999");
}

// Export writes the exam plus calibration data to the name chosen in the save dialog, and always
// adds ".exp" to it. An export without a selected exam only shows a message.
TEST_P(ExplorerSearch, ExportWritesTheScrambledExamUnderTheChosenNamePlusExp) {
    const int physician = AddPhysician("Dr. Silva");
    const int patient = AddPatient("Carla", physician);
    const int exam = AddExam(patient, "OS", QDate(2024, 3, 5), QTime(14, 5, 0), "T", "Normal05", physician);
    config.dataDir = dir.path().string();
    // Five calibration files, each with the same two lines, so every block in the export can be
    // checked with the same text.
    std::filesystem::create_directories(dir.path() / "Calibração");
    for (const char *name : {"1.txt", "2.txt", "3.txt", "4.txt", "Coef.txt"})
        std::ofstream(dir.path() / "Calibração" / name) << "10.5 20.25\r\n30 40\r\n";
    // The first answer has no extension and the second already ends in ".exp"; the checks below
    // find "exame.exp" and "outro.exp.exp".
    std::vector<std::string> chosen{dir / "exame", dir / "outro.exp"};
    std::size_t asked = 0;
    // Answers each save dialog in turn; at() throws if more dialogs are asked for than there are
    // names.
    ui::FileDialogs::SetResponder([&](const ui::SaveFileRequest &request) {
        EXPECT_EQ(request.title, "Exportação de Exame");
        return QString::fromStdString(chosen.at(asked++));
    });
    TfrmExames &form = ShowWithSettings();
    Select("Carla");

    form.button("tbExportador")->click();  // no exam selected
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Por favor, selecione o exame que deseja exportar.");
    // No exam selected: no save dialog is shown at all.
    EXPECT_EQ(asked, 0u);

    SelectListItem("OS - 05/03/2024 14:05:00");
    // Two exports use up both answers and add two success messages after the warning.
    form.button("tbExportador")->click();
    form.button("tbExportador")->click();
    // The responder captures locals by reference, so it is removed before they go out of scope.
    ui::FileDialogs::SetResponder({});
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[1].text, "Arquivo exportado com sucesso.");
    EXPECT_EQ(ui.dialogs[1].caption, "Exportação");
    EXPECT_TRUE(std::filesystem::exists(dir / "outro.exp.exp"));

    const std::vector<std::string> lines = ReadExportFile(dir / "exame.exp");
    ASSERT_GT(lines.size(), 8u);
    // Header: name, patient code, an empty line, eye, date, time, physician, then the "#"
    // separator at index 7.
    const std::vector<std::string> header(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(header, (std::vector<std::string>{"Carla", std::to_string(patient), "", "Olho Esquerdo", "05/03/2024",
                                                "14:05:00", "Dr. Silva", "#"}));
    // d, m and a of the exam, then the five calibration blocks.
    const ExamPaths paths = PatientExamPaths(config.examsDir, patient, exam);
    // Layout: header 0..7, d.txt at 8..367, "#" at 368, m.txt at 369..728, "#" at 729, then a.txt,
    // then five blocks of three lines (15 lines) at the end.
    ASSERT_GT(lines.size(), 730u + 15u);
    EXPECT_EQ(lines[368], "#");  // after the 360 lines of d.txt
    EXPECT_EQ(lines[729], "#");  // after the 360 lines of m.txt
    // Eight separators: 1 in the header, 2 after d and m, 5 before the calibration blocks.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "#"), 1 + 2 + 5);
    for (std::size_t block = 0; block < 5; ++block) {
        // Block b starts 15 lines from the end plus 3 per block: the last block starts at size −
        // 3.
        const std::size_t start = lines.size() - 15 + block * 3;
        EXPECT_EQ(lines[start], "#");
        EXPECT_EQ(lines[start + 1], "10.5 20.25");
        EXPECT_EQ(lines[start + 2], "30 40");
    }
    std::ifstream d(paths.d);
    std::string firstD;
    std::getline(d, firstD);
    // getline splits only on '\n', so a CR ending the stored line is removed before comparing with
    // the exported line.
    if (!firstD.empty() && firstD.back() == '\r') firstD.pop_back();
    EXPECT_EQ(lines[8], firstD);
}

}  // namespace
}  // namespace orvia::testing

namespace orvia::testing {
namespace {

// The registration window runs modally from the explorer: each step acts on the window of
// its name once that window is the modal one. A step may open the next modal window itself.
struct ModalScript {
    // The object name of the window a step waits for, and what it does to that window.
    struct Step {
        QString window;
        std::function<void(QWidget *)> act;
    };
    // Steps run in order; next counts those already started, and the tests check it to prove every
    // step ran.
    std::vector<Step> steps;
    std::size_t next = 0;
    QTimer timer;
    // The timer starts on construction, so the script must exist before the click that opens the
    // first modal window, since that click does not return until the windows close.
    ModalScript() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // Returns while no modal window is up, while all steps are used, or while the modal
            // window is not the one the next step waits for.
            if (!modal || next >= steps.size() || modal->objectName() != steps[next].window) return;
            // Acted on from a fresh event: a window the step opens runs its own loop, in which
            // this timer (not re-entered while its handler runs) must go on firing.
            QTimer::singleShot(0, modal, [act = steps[next++].act, modal] { act(modal); });
        });
        timer.start();
    }
};

// Finds the line edit named "dbe" plus the field, such as dbeNome for "Nome"; returns null if none
// exists.
QLineEdit *Field(QWidget *window, const QString &field) { return window->findChild<QLineEdit *>("dbe" + field); }

// A new patient registered from the explorer is stored under the current physician, here the only
// one. Its node is then selected, with the content panel at the exams level.
TEST_P(ExplorerSearch, NewPatientIsStoredUnderThePhysicianAndSelected) {
    const int physician = AddPhysician("Dr. Silva");
    AddPatient("Bruno", physician);
    TfrmExames &form = ShowWithSettings();
    ModalScript script;
    script.steps.push_back({"frmCadastroPacientes", [](QWidget *window) {
        Field(window, "Nome")->setText("Carla Mendes");
        window->findChild<QPushButton *>("btnOK")->click();
    }});
    form.button("tbtCadPaciente")->click();

    EXPECT_EQ(script.next, 1u);
    // Two patients now belong to the physician: Bruno and the new one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"CodMedico\" = ?", physician), 2);
    QTreeWidgetItem *node = form.trwExplorar()->currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "Carla Mendes");
    EXPECT_EQ(node->parent()->text(0), "Dr. Silva");
    EXPECT_EQ(form.pnlPrincipalAtual()->text(), "Painel de Conteúdo: Exames");
    EXPECT_TRUE(ui.dialogs.empty());
}

// The name already belongs to a patient of another physician, so a second window asks what to do.
// Choosing "rbLocalizar" stores nothing and shows the existing patient instead.
TEST_P(ExplorerSearch, DuplicateNameCanLocateTheRegisteredPatient) {
    const int silva = AddPhysician("Dr. Silva");
    const int alves = AddPhysician("Dra. Alves");
    const int carla = AddPatient("Carla Mendes", alves);
    AddExam(carla, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    TfrmExames &form = ShowWithSettings();
    // The current physician at start is Dr. Silva, not the physician of the registered patient.
    ASSERT_EQ(form.currentPhysician(), silva);
    ModalScript script;
    script.steps.push_back({"frmCadastroPacientes", [](QWidget *window) {
        Field(window, "Nome")->setText("Carla Mendes");
        window->findChild<QPushButton *>("btnOK")->click();
    }});
    script.steps.push_back({"frmPacCadastrado", [](QWidget *window) {
        window->findChild<QRadioButton *>("rbLocalizar")->click();
        window->findChild<QPushButton *>("btnOK")->click();
    }});
    form.button("tbtCadPaciente")->click();

    EXPECT_EQ(script.next, 2u);
    // Only the first Carla Mendes row exists.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" > ?", 0), 1);  // nothing stored
    // The registered patient is shown under its own physician, with its exam.
    QTreeWidgetItem *node = form.trwExplorar()->currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "Carla Mendes");
    EXPECT_EQ(node->parent()->text(0), "Dra. Alves");
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), QStringList{"OD - 05/03/2024 14:02:09"});
    EXPECT_TRUE(ui.dialogs.empty());
}

// Closing the patient window without saving still rebuilds the tree. A rename made directly in the
// database shows up, while the unsaved city is not stored.
TEST_P(ExplorerSearch, ClosingTheChangedPatientWithoutSavingStillRebuildsTheTree) {
    const int physician = AddPhysician("Dr. Silva");
    const int carla = AddPatient("Carla", physician);
    TfrmExames &form = ShowWithSettings();
    SelectListItem("Carla");
    ASSERT_TRUE(form.button("tbtAlterarPaciente")->isEnabled());
    // A rename made behind the explorer's back shows once the tree is rebuilt.
    QSqlQuery rename(dm->database());
    // The rename bypasses the explorer's tables, so only a rebuild from the database can show it.
    ASSERT_TRUE(rename.exec(QStringLiteral("UPDATE \"Pacientes\".\"Pacientes\" SET \"Nome\" = 'Carla Souza' WHERE \"Codigo\" = %1").arg(carla)));
    ModalScript script;
    script.steps.push_back({"frmCadastroPacientes", [](QWidget *window) {
        Field(window, "Cidade")->setText("Natal");
        window->close();  // the title bar's button: "Deseja salvar as alterações ?" answered No
    }});
    // Set before the click: the save question comes up inside the modal window's loop, where the
    // test cannot step in.
    ui.answer = ui::DialogAnswer::No;
    form.button("tbtAlterarPaciente")->click();

    EXPECT_EQ(script.next, 1u);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // The single dialog is the save question answered No.
    EXPECT_EQ(ui.dialogs[0].text, "Deseja salvar as alterações ?");
    EXPECT_EQ(Children(form.trwExplorar(), form.trwExplorar()->topLevelItem(0)), QStringList{"Carla Souza"});
    // The city typed in the window was not stored.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"Cidade\" IS NOT NULL AND \"Codigo\" = ?", carla), 0);
}

}  // namespace
}  // namespace orvia::testing

#include "Bmp.h"
#include "NovoExame.h"
#include "VirtualInstrument.h"

namespace orvia::testing {
namespace {

// A new exam made through the assistant, with a rendered frontal image in place of a capture, is
// stored for the patient and selected in the tree.
TEST_P(ExplorerSearch, NewExamIsStoredAndSelectedInTheTree) {
    const int physician = AddPhysician("Dr. Silva");
    const int carla = AddPatient("Carla", physician);
    AddExam(carla, "OS", QDate(2024, 3, 5), QTime(14, 5, 0));
    // The capture and processing modules the assistant loads.
    config.captureModule = std::string(OPENER_PLUGIN_DIR) + "/Captura.so";
    config.processingModule = PROCESSAMENTO_LIBRARY;
    // The frontal image the virtual instrument renders for a cornea description, written as a BMP
    // file for the capture module to read.
    const Bitmap frame = instrument::RenderFrontal(*instrument::ParseCornea("sphere:7.8"), {}, instrument::CameraSettings{});
    const std::vector<uint8_t> bytes = EncodeBmp(frame);
    std::ofstream(dir / "frontal.bmp", std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
    // Set before the assistant opens and unset once the click returns, so later tests do not
    // capture from this file.
    qputenv("ORVIA_TEST_CAPTURE_FILE", QByteArray::fromStdString(dir / "frontal.bmp"));
    TfrmExames &form = ShowWithSettings();
    Select("Carla");
    ModalScript script;
    script.steps.push_back({"frmNovoExame", [](QWidget *window) {
        auto *assistant = qobject_cast<TfrmNovoExame *>(window);
        assistant->executar(1)->click();  // capture the right eye
        assistant->executar(1)->click();  // its rings
        assistant->SetStep(1, 4);         // the map is looked at elsewhere
        assistant->executar(1)->click();  // store it
        assistant->close();
    }});
    // This button opens the new-exam assistant, which the script drives.
    form.button("ToolButton2")->click();
    qunsetenv("ORVIA_TEST_CAPTURE_FILE");

    EXPECT_EQ(script.next, 1u);
    // The patient now has two exams: the earlier OS one and the new one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"CodPaciente\" = ?", carla), 2);
    // With the patient selected, its first exam (in alphabetical order the new OD one).
    QTreeWidgetItem *node = form.trwExplorar()->currentItem();
    ASSERT_NE(node, nullptr);
    // The streamed caption is printed if the check fails.
    EXPECT_TRUE(node->text(0).startsWith("OD - ")) << node->text(0).toStdString();
    EXPECT_EQ(node->parent()->text(0), "Carla");
    EXPECT_EQ(form.lswPrincipal()->count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, ExplorerSearch, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::testing

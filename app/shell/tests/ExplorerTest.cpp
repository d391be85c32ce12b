// The exam explorer driven through its tree, list and buttons over real tables and files.
#include "ExplorerFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace orvia::testing {
namespace {

// The explorer over the table files and over a clinic server alike.
using Explorer = OnBothBackends<ExplorerFixture>;

// Samples every seventh pixel in both directions (100 samples on a 70×70 image) and returns false
// at the first sample that is not black. An empty image takes no samples and counts as black.
bool IsBlack(const QPixmap &pixmap) {
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixelColor(x, y) != Qt::black) return false;
    return true;
}

// Physicians form the top level, and only the current physician has patient children. Selecting a
// patient in the list enables deletion and moves the patients table to that row.
TEST_P(Explorer, ShowsPhysiciansAndThePatientsOfTheSelectedOne) {
    const int silva = AddPhysician("Dr. Silva");
    const int alves = AddPhysician("Dra. Alves");
    AddPatient("Maria", silva);
    AddPatient("João", alves);
    AddPatient("Ana", alves);
    TfrmExames &form = Show();

    EXPECT_EQ(form.windowTitle(), "Navegador do ELMIR");
    // Alphabetical order at start: "Dr. Silva" < "Dra. Alves".
    EXPECT_EQ(Children(form.trwExplorar()), (QStringList{"Dr. Silva", "Dra. Alves"}));
    // The physician first in alphabetical order is current at start.
    EXPECT_EQ(form.currentPhysician(), silva);
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), QStringList{"Maria"});
    EXPECT_EQ(form.pnlPrincipalAtual()->text(), "Painel de Conteúdo: Pacientes");
    // At the physician level the patient toolbar shows and the exam information panel does not.
    EXPECT_TRUE(form.tlbPaciente()->isVisible());
    EXPECT_FALSE(form.pnlInfoExame()->isVisible());

    Select("Dra. Alves");
    EXPECT_EQ(form.currentPhysician(), alves);
    // Only the current physician's patients are in the tree.
    EXPECT_EQ(Children(form.trwExplorar(), Find(form.trwExplorar(), "Dra. Alves")), (QStringList{"Ana", "João"}));
    // Switching physicians empties the previous physician's node.
    EXPECT_TRUE(Children(form.trwExplorar(), Find(form.trwExplorar(), "Dr. Silva")).isEmpty());
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), (QStringList{"Ana", "João"}));
    // Selecting a patient item enables the deletions and makes it current.
    EXPECT_FALSE(form.button("tbtExcluirPaciente")->isEnabled());
    SelectListItem("João");
    EXPECT_TRUE(form.button("tbtExcluirPaciente")->isEnabled());
    // Selecting in the list moves the patients table cursor as well.
    EXPECT_EQ(dm->tblPacientes.AsString("Nome"), "João");
    EXPECT_EQ(form.currentPatientName(), "João");
}

// With codes 1 to 1000, the first listed code is 400 and codes 400..1000 make 601 nodes; 0399 is
// left out and 0400 is kept.
TEST_P(Explorer, ListsTheSixHundredAndOneMostRecentPatients) {
    const int physician = AddPhysician("Dr. Silva");
    AddManyPatients(1000, physician);
    TfrmExames &form = Show();

    EXPECT_EQ(form.firstListedPatient(), 400);
    QTreeWidgetItem *node = form.trwExplorar()->topLevelItem(0);
    ASSERT_EQ(node->childCount(), 601);
    EXPECT_EQ(form.lswPrincipal()->count(), 601);
    EXPECT_EQ(Find(form.trwExplorar(), "Paciente 0399"), nullptr);
    EXPECT_NE(Find(form.trwExplorar(), "Paciente 0400"), nullptr);
    EXPECT_NE(Find(form.trwExplorar(), "Paciente 1000"), nullptr);

    // With at most 600 patients every one is listed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" > ?", 400), 600);
    QSqlQuery trim(dm->database());
    // Deleting codes 1..400 leaves 600 patients, and the first listed code drops to 0.
    ASSERT_TRUE(trim.exec("DELETE FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" <= 400"));
    EXPECT_EQ(FirstListedPatientCode(*dm), 0);
}

// Alphabetical order ignores case: Ana, bruno, Carla. Creation order follows insertion, both for
// patients (bruno, Carla, Ana) and for exams (OS 2005, OD 2004, OD 2003).
TEST_P(Explorer, SortsAlphabeticallyIgnoringCaseOrInCreationOrder) {
    const int physician = AddPhysician("Dr. Silva");
    AddPatient("bruno", physician);
    const int carla = AddPatient("Carla", physician);
    AddPatient("Ana", physician);
    AddExam(carla, "OS", QDate(2005, 1, 1), QTime(9, 0, 0));
    AddExam(carla, "OD", QDate(2004, 12, 31), QTime(10, 0, 0));
    AddExam(carla, "OD", QDate(2003, 6, 15), QTime(8, 30, 5));
    TfrmExames &form = Show();

    QTreeWidget *tree = form.trwExplorar();
    EXPECT_EQ(Children(tree, tree->topLevelItem(0)), (QStringList{"Ana", "bruno", "Carla"}));
    Select("Carla");
    // Exam captions sort as text: every OD before every OS, dates day first.
    EXPECT_EQ(Children(tree, Find(tree, "Carla")),
              (QStringList{"OD - 15/06/2003 08:30:05", "OD - 31/12/2004 10:00:00", "OS - 01/01/2005 09:00:00"}));

    // Lets queued work from the toggle run before the tree is read.
    form.button("tbOrdemCriacao")->click();
    QApplication::processEvents();
    // The two order buttons exclude each other.
    EXPECT_TRUE(form.button("tbOrdemCriacao")->isChecked());
    EXPECT_FALSE(form.button("tbOrdemAlfa")->isChecked());
    EXPECT_EQ(Children(tree, tree->topLevelItem(0)), (QStringList{"bruno", "Carla", "Ana"}));
    // Carla is selected again so her exams are listed in the new order.
    Select("Carla");
    EXPECT_EQ(Children(tree, Find(tree, "Carla")),
              (QStringList{"OS - 01/01/2005 09:00:00", "OD - 31/12/2004 10:00:00", "OD - 15/06/2003 08:30:05"}));

    form.button("tbOrdemAlfa")->click();
    QApplication::processEvents();
    EXPECT_EQ(Children(tree, tree->topLevelItem(0)), (QStringList{"Ana", "bruno", "Carla"}));
}

// At the patient level the list holds the exams with an icon per kind. At the exam level the
// information panel shows eye, date, time, the exam's own physician and a thumbnail. The "up"
// button climbs back level by level.
TEST_P(Explorer, PatientAndExamLevelsFillTheListAndTheInformationPanel) {
    const int silva = AddPhysician("Dr. Silva");
    const int alves = AddPhysician("Dra. Alves");
    const int patient = AddPatient("Carla", silva);
    // The exam's responsible physician differs from the patient's physician, which is checked on
    // the information panel.
    AddExam(patient, "OD", QDate(2024, 3, 5), QTime(14, 2, 9), "T", "Normal01", alves);
    AddExam(patient, "OS", QDate(2024, 3, 5), QTime(14, 5, 0), "O", "Normal05", silva);
    // An empty kind, which the list treats as "T".
    AddExam(patient, "OS", QDate(2024, 3, 6), QTime(9, 0, 0), "", "Normal06", silva);
    TfrmExames &form = Show();

    Select("Carla");
    EXPECT_EQ(form.currentPatient(), patient);
    EXPECT_EQ(form.pnlPrincipalAtual()->text(), "Painel de Conteúdo: Exames");
    EXPECT_FALSE(form.tlbPaciente()->isVisible());
    EXPECT_FALSE(form.pnlInfoExame()->isVisible());
    ASSERT_EQ(form.lswPrincipal()->count(), 3);
    // Icons: 1 for kind "T" and for an empty kind (held as "T"), 3 for kind "O".
    const auto iconOf = [&](int row) { return form.lswPrincipal()->item(row)->data(Qt::UserRole + 3).toInt(); };
    EXPECT_EQ(iconOf(0), 1);
    EXPECT_EQ(iconOf(1), 3);
    EXPECT_EQ(iconOf(2), 1);
    EXPECT_EQ(TfrmExames::InfoOf(form.lswPrincipal()->item(2)).kind, "T");

    // Selecting the exam node makes its list row current and shows the information panel.
    Select("OD - 05/03/2024 14:02:09");
    EXPECT_TRUE(form.pnlInfoExame()->isVisible());
    EXPECT_EQ(form.lswPrincipal()->currentRow(), 0);
    EXPECT_EQ(form.lblNomeExame()->text(), "Olho Direito");
    EXPECT_EQ(form.lblData()->text(), "05/03/2024");
    EXPECT_EQ(form.lblHora()->text(), "14:02:09");
    EXPECT_EQ(form.lblNomeMedico()->text(), "Dra. Alves");  // the exam's responsible physician
    EXPECT_FALSE(IsBlack(form.imgVisualizar()->pixmap()));   // drawn by the axial plug-in
    EXPECT_TRUE(form.button("tbtExcluirExame")->isEnabled());

    SelectListItem("OS - 05/03/2024 14:05:00");
    EXPECT_EQ(form.lblNomeExame()->text(), "Olho Esquerdo");
    EXPECT_EQ(form.lblNomeMedico()->text(), "Dr. Silva");

    // Without "Automático" the thumbnail is cleared to black; ticking it draws again.
    form.chkAutomatico()->setChecked(false);
    SelectListItem("OS - 06/03/2024 09:00:00");
    EXPECT_TRUE(IsBlack(form.imgVisualizar()->pixmap()));
    form.chkAutomatico()->click();
    EXPECT_FALSE(IsBlack(form.imgVisualizar()->pixmap()));

    // "Um nível acima" goes from the exam to its patient, then to the physician.
    form.button("ToolButton1")->click();
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Carla");
    form.button("ToolButton1")->click();
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Dr. Silva");
}

TEST_P(Explorer, MemosEditTheExamRowAndTheSaveButtonStoresIt) {
    const int physician = AddPhysician("Dr. Silva");
    const int patient = AddPatient("Carla", physician);
    const int first = AddExam(patient, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    const int second = AddExam(patient, "OS", QDate(2024, 3, 5), QTime(14, 5, 0));
    TfrmExames &form = Show();
    Select("Carla");
    Select("OD - 05/03/2024 14:02:09");

    form.dbDiag()->setPlainText("Ceratocone incipiente");
    // The save button stores the diagnosis right away.
    form.saveDiagButton()->click();
    // Moving to another exam stores an unsaved memo too.
    form.dbObs()->setPlainText("Retorno em seis meses");
    SelectListItem("OS - 05/03/2024 14:05:00");
    // The second exam shows no diagnosis.
    EXPECT_TRUE(form.dbDiag()->toPlainText().isEmpty());

    QSqlQuery rows(dm->database());
    // The rows are read straight from the database in code order, so the first row is the exam
    // edited and the second the one moved to.
    ASSERT_TRUE(rows.exec(QStringLiteral("SELECT \"Codigo\", \"Diag\", \"Observacao\" FROM \"Exames\".\"Exames\" ORDER BY \"Codigo\"")));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), first);
    EXPECT_EQ(rows.value(1).toString(), "Ceratocone incipiente");
    EXPECT_EQ(rows.value(2).toString(), "Retorno em seis meses");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), second);
    // Either an unset or an empty value counts as no diagnosis.
    EXPECT_TRUE(rows.value(1).isNull() || rows.value(1).toString().isEmpty());
}

// Deleting an exam asks first and removes its m, d and a files and its row. The last exam also
// takes the patient's directory, and other patients' exams stay untouched.
TEST_P(Explorer, DeletingExamsRemovesTheirFilesAndTheEmptyDirectoryOnly) {
    const int physician = AddPhysician("Dr. Silva");
    const int carla = AddPatient("Carla", physician);
    const int other = AddPatient("Outro", physician);
    const int first = AddExam(carla, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    const int second = AddExam(carla, "OS", QDate(2024, 3, 5), QTime(14, 5, 0));
    const int kept = AddExam(other, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    TfrmExames &form = Show();
    Select("Carla");
    Select("OS - 05/03/2024 14:05:00");

    // "No" keeps everything.
    ui.answer = ui::DialogAnswer::No;
    form.button("tbtExcluirExame")->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Confirma a exclusão do exame 'OS - 05/03/2024 14:05:00' ?");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Question);
    EXPECT_EQ(ui.dialogs[0].defaultAnswer, ui::DialogAnswer::No);  // Enter does not delete
    // After No, the exam's files are still there.
    EXPECT_TRUE(std::filesystem::exists(PatientExamPaths(config.examsDir, carla, second).m));

    ui.answer = ui::DialogAnswer::Yes;
    form.button("tbtExcluirExame")->click();
    for (const std::string &path : {PatientExamPaths(config.examsDir, carla, second).m,
                                    PatientExamPaths(config.examsDir, carla, second).d,
                                    PatientExamPaths(config.examsDir, carla, second).a})
        EXPECT_FALSE(std::filesystem::exists(path));
    // The patient's other exam keeps its files.
    EXPECT_TRUE(std::filesystem::exists(PatientExamPaths(config.examsDir, carla, first).a));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"Codigo\" = ?", second), 0);
    // The node just above the deleted exam is selected: the other exam.
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "OD - 05/03/2024 14:02:09");
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), QStringList{"OD - 05/03/2024 14:02:09"});

    // The last exam takes the patient's directory with it; the selection goes to the patient.
    form.button("tbtExcluirExame")->click();
    // The patient directory goes once it is empty, and the selection moves up to the patient.
    EXPECT_FALSE(std::filesystem::exists(PatientDirectory(config.examsDir, carla)));
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Carla");
    EXPECT_EQ(form.lswPrincipal()->count(), 0);
    // Another patient's exam is untouched.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"Codigo\" = ?", kept), 1);
    EXPECT_TRUE(std::filesystem::exists(PatientExamPaths(config.examsDir, other, kept).m));
}

// Deleting a patient after the confirmation removes its exams, reports, rows and directories. The
// other patient's data stays as it was.
TEST_P(Explorer, DeletingAPatientRemovesItsExamsReportsAndDirectoriesOnly) {
    const int physician = AddPhysician("Dr. Silva");
    const int carla = AddPatient("Carla", physician);
    const int other = AddPatient("Outro", physician);
    AddExam(carla, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    AddExam(carla, "OS", QDate(2024, 3, 5), QTime(14, 5, 0));
    const int kept = AddExam(other, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    AddReport(carla);
    AddReport(carla);
    const int keptReport = AddReport(other);
    for (int patient : {carla, other}) {
        const std::filesystem::path reports = std::filesystem::path(config.reportsDir) / std::to_string(patient);
        std::filesystem::create_directories(reports);
        // Opening for writing creates an empty 1.rtf; the file closes when QFile goes out of scope
        // at the end of the loop body.
        QFile file(QString::fromStdString((reports / "1.rtf").string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TfrmExames &form = Show();
    SelectListItem("Carla");

    // The answer the fixture gives by default lets the deletion go ahead, as the checks below
    // show.
    form.button("tbtExcluirPaciente")->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text,
              "Confirma a exclusão do paciente 'Carla' ?\nAtenção! Todos os Exames e Laudos vinculados a esse paciente "
              "também serão excluídos!");
    EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::YesNo);
    EXPECT_EQ(ui.dialogs[0].defaultAnswer, ui::DialogAnswer::No);
    EXPECT_FALSE(std::filesystem::exists(PatientDirectory(config.examsDir, carla)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(config.reportsDir) / std::to_string(carla)));
    // No directory named after the code with "_" appended is left in the exams directory either.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(config.examsDir) / (std::to_string(carla) + "_")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"CodPaciente\" = ?", carla), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Laudos\".\"Laudos\" WHERE \"CodPaciente\" = ?", carla), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" = ?", carla), 0);
    // The other patient keeps its row, exam, report and files; the list shows it alone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" = ?", other), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"Codigo\" = ?", kept), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Laudos\".\"Laudos\" WHERE \"Codigo\" = ?", keptReport), 1);
    EXPECT_TRUE(std::filesystem::exists(PatientExamPaths(config.examsDir, other, kept).d));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(config.reportsDir) / std::to_string(other) / "1.rtf"));
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), QStringList{"Outro"});
}

// Double-clicking a list item selects the matching tree node: a patient opens its level, and an
// exam opens with the information panel.
TEST_P(Explorer, DoubleClicksOpenTheMatchingNodes) {
    const int physician = AddPhysician("Dr. Silva");
    const int carla = AddPatient("Carla", physician);
    AddExam(carla, "OS", QDate(2024, 3, 6), QTime(8, 0, 0));
    AddExam(carla, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    TfrmExames &form = Show();

    SelectListItem("Carla");
    form.ListDoubleClicked(form.lswPrincipal()->currentItem());
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Carla");
    // The list keeps the order the exams were made in, the tree sorts them: OD first.
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), (QStringList{"OS - 06/03/2024 08:00:00", "OD - 05/03/2024 14:02:09"}));

    // Item 0 of the list is the OS exam, since the list keeps creation order.
    form.ListDoubleClicked(form.lswPrincipal()->item(0));
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "OS - 06/03/2024 08:00:00");
    EXPECT_TRUE(form.pnlInfoExame()->isVisible());
    EXPECT_EQ(form.lblNomeExame()->text(), "Olho Esquerdo");
    EXPECT_TRUE(ui.dialogs.empty());
}

// The examples tab shows a fixed tree and disables patient and exam editing. Double-clicking an
// example opens the axial map on that example's data, and going back to the patients tab restores
// the buttons and alphabetical order.
TEST_P(Explorer, ExamplesTabListsTheFixedTreeAndOpensAnExampleWithTheAxialMap) {
    AddPhysician("Dr. Silva");
    TfrmExames &form = Show();
    // Index 1 is the examples tab; processEvents lets the tab change take effect before checking.
    form.pcExames()->setCurrentIndex(1);
    QApplication::processEvents();

    QTreeWidget *tree = form.trwExplorar2();
    EXPECT_TRUE(form.examplesMode());
    EXPECT_EQ(Children(tree), (QStringList{"Ceratocone", "Astigmatismo", "Normal"}));
    EXPECT_EQ(Children(tree, tree->topLevelItem(0)), (QStringList{"Central", "Periférico"}));
    EXPECT_EQ(Children(tree, Find(tree, "Regular")),
              (QStringList{"OD - Regular01", "OD - Regular02", "OD - Regular03", "OD - Regular04", "OS - Regular05",
                           "OS - Regular06"}));
    // The first top-level node is current, and the list shows its children.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), (QStringList{"Central", "Periférico"}));
    EXPECT_EQ(form.pnlPrincipalAtual()->text(), "Painel de Conteúdo: Exemplos");
    for (const char *name : {"ToolButton2", "tbtExcluirExame", "tbtCadPaciente", "tbLocPacExam", "tbtAlterarPaciente",
                             "tbtExcluirPaciente", "tbOrdemCriacao", "tbOrdemAlfa"})
        EXPECT_FALSE(form.button(name)->isEnabled()) << name;
    EXPECT_FALSE(form.findChild<QToolBar *>("tlbMulti")->isEnabled());
    EXPECT_FALSE(form.button("tbOrdemAlfa")->isChecked());

    // Selecting "Regular" lists its six examples; deletion stays disabled.
    tree->setCurrentItem(Find(tree, "Regular"));
    EXPECT_EQ(form.lswPrincipal()->count(), 6);
    EXPECT_FALSE(form.button("tbtExcluirExame")->isEnabled());

    // The axial map window opens modally; read what it shows, then close it.
    QString shownName, shownEye;
    // The map window is modal and blocks the double click until it closes. The poll reads the eye
    // label and the example name, stops, then closes the window, so it acts once.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *map = QApplication::activeModalWidget();
        if (!map) return;
        for (QLabel *label : map->findChildren<QLabel *>()) {
            if (label->objectName() == "lblOlho") shownEye = label->text();
            if (label->text() == "Regular05") shownName = label->text();
        }
        poll.stop();
        map->close();
    });
    poll.start();
    // Item 4 is "OS - Regular05": OD 01 to 04 come first.
    form.ListDoubleClicked(form.lswPrincipal()->item(4));
    EXPECT_EQ(tree->currentItem()->text(0), "OS - Regular05");
    EXPECT_EQ(form.selectedCaption(), "OS - Regular05");
    EXPECT_EQ(shownName, "Regular05");
    EXPECT_EQ(shownEye, "Exemplo");
    ExamData expected{};
    // The example read straight from its files; the map's data must match it at a sample point and
    // at the centre.
    ASSERT_TRUE(ExamFiles(config.examplesDir).ReadExam(ExampleExamPaths(config.examplesDir, "Regular05"), expected));
    EXPECT_EQ(form.openers().exam().m[10][5], expected.m[10][5]);
    EXPECT_EQ(form.openers().exam().centre, expected.centre);

    // Back on the patients tab everything is enabled again, alphabetical order down.
    form.pcExames()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_FALSE(form.examplesMode());
    EXPECT_TRUE(form.button("tbOrdemAlfa")->isChecked());
    EXPECT_TRUE(form.button("tbOrdemCriacao")->isEnabled());
    EXPECT_TRUE(form.findChild<QToolBar *>("tlbMulti")->isEnabled());
    // The patients tree returns to its top physician node.
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Dr. Silva");
    EXPECT_TRUE(form.tlbPaciente()->isVisible());
}

// With an exam-less selection, the first map descriptor (true) gets the message asking for an
// exam, and the second (false) the message about too few exams.
TEST_P(Explorer, MapButtonsNeedASelectedExamOrTwoItems) {
    const int physician = AddPhysician("Dr. Silva");
    const int carla = AddPatient("Carla", physician);
    AddExam(carla, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    TfrmExames &form = Show();
    Select("Carla");

    form.OpenMapButton({"Axial", "Mapa Axial", true, {}, {}});
    form.OpenMapButton({"Duplo", "Mapa Duplo", false, {}, {}});
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[0].text, "Por favor, selecione um exame para que o mapa possa ser exibido.");
    EXPECT_EQ(ui.dialogs[1].text, "Não há número suficiente de exames para gerar o mapa desejado.");
    EXPECT_EQ(ui.dialogs[1].icon, ui::DialogIcon::Information);
    // The scan made one button per map plug-in of the directory.
    ASSERT_NE(form.button("btnMapaAxial"), nullptr);
    EXPECT_FALSE(form.button("btnMapaAxial")->toolTip().isEmpty());
}

// A second workstation on the same records adds, changes and deletes rows while the explorer
// shows them: F5 reads the level shown again, keeping its node, and so does selecting the
// patient again.
TEST_P(Explorer, AnotherWorkstationsRowsAppearOnF5AndOnReselection) {
    const int silva = AddPhysician("Dr. Silva");
    const int carla = AddPatient("Carla", silva);
    const int davi = AddPatient("Davi", silva);
    // The first exam of Carla, with an empty final argument.
    AddExam(carla, "OD", QDate(2024, 3, 5), QTime(14, 2, 9), "T", "");
    TfrmExames &form = Show();
    // F5 is sent as a key press, so the window is made active first and the test waits for it.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // A second records module on the same database stands for the other workstation; its tables
    // are opened apart from the explorer's.
    records::TDMPrincipal other(config.database);
    for (records::TTable *table : {&other.tblPacientes, &other.tblExames}) ASSERT_TRUE(table->Open());
    // No patient code is set on the exam; the patient is located first, and the new exam is
    // expected under that patient.
    const auto addExam = [&](int patient, const QTime &time) {
        ASSERT_TRUE(other.tblPacientes.Locate(patient));
        other.tblExames.Append();
        other.tblExames.SetValue("Olho", "OS");
        other.tblExames.SetValue("Data", QDate(2024, 3, 6));
        other.tblExames.SetValue("Hora", time);
        other.tblExames.SetValue("TipoExame", "T");
        ASSERT_TRUE(other.tblExames.Post());
    };
    // Events are processed after F5 so the reread finishes before the checks.
    const auto pressF5 = [&] {
        QTest::keyClick(form.trwExplorar(), Qt::Key_F5);
        QApplication::processEvents();
    };
    const QString first = "OD - 05/03/2024 14:02:09";

    // The patient's level: F5 lists the new exam.
    Select("Carla");
    addExam(carla, QTime(9, 0, 0));
    // Without F5 the list still shows only the first exam.
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), QStringList{first});
    pressF5();
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), (QStringList{first, "OS - 06/03/2024 09:00:00"}));
    // F5 keeps the patient node selected.
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Carla");

    // An exam's level: F5 lists the new exam and keeps the exam shown.
    Select(first);
    addExam(carla, QTime(10, 0, 0));
    pressF5();
    EXPECT_EQ(ListCaptions(form.lswPrincipal()),
              (QStringList{first, "OS - 06/03/2024 09:00:00", "OS - 06/03/2024 10:00:00"}));
    // F5 at an exam level keeps that exam selected and its panel shown.
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), first);
    EXPECT_TRUE(form.pnlInfoExame()->isVisible());
    EXPECT_EQ(form.lblNomeExame()->text(), "Olho Direito");

    // Selecting the patient again, after another one, reads its exams again.
    Select("Davi");
    addExam(carla, QTime(11, 0, 0));
    Select("Carla");
    // Four exams: the first plus those at 9:00, 10:00 and 11:00.
    EXPECT_EQ(form.lswPrincipal()->count(), 4);
    EXPECT_TRUE(form.lswPrincipal()->findItems("OS - 06/03/2024 11:00:00", Qt::MatchExactly).size() == 1);

    // The physician's level: a new patient and a changed name appear on F5.
    Select("Dr. Silva");
    other.tblPacientes.Append();
    other.tblPacientes.SetValue("Nome", "Bruno");
    other.tblPacientes.SetValue("CodMedico", silva);
    ASSERT_TRUE(other.tblPacientes.Post());
    ASSERT_TRUE(other.tblPacientes.Locate(davi));
    other.tblPacientes.Edit();
    other.tblPacientes.SetValue("Nome", "Davi Souza");
    ASSERT_TRUE(other.tblPacientes.Post());
    pressF5();
    // Bruno added, and Davi shown under his new name, in alphabetical order.
    EXPECT_EQ(Children(form.trwExplorar(), Find(form.trwExplorar(), "Dr. Silva")), (QStringList{"Bruno", "Carla", "Davi Souza"}));
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Dr. Silva");

    // The patient shown was deleted meanwhile: F5 goes back to its physician's level.
    Select("Davi Souza");
    ASSERT_TRUE(other.tblPacientes.Locate(davi));
    // The deleted patient is the one shown in the explorer.
    other.tblPacientes.Delete();
    pressF5();
    EXPECT_EQ(form.trwExplorar()->currentItem()->text(0), "Dr. Silva");
    EXPECT_EQ(ListCaptions(form.lswPrincipal()), (QStringList{"Bruno", "Carla"}));
}

TEST_P(Explorer, ClosingClosesTheTablesAndFreesTheWindow) {
    AddPhysician("Dr. Silva");
    TfrmExames &form = Show();
    form.closeButton()->click();
    // Runs the deletion the close asked for, so the guard on the window becomes null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(explorer.isNull());
    // All four tables are closed along with the window.
    for (records::TTable *table : {&dm->tblMedicos, &dm->tblPacientes, &dm->tblExames, &dm->tblLaudos})
        EXPECT_FALSE(table->active());
}

// Eight maps on an explorer 1280 pixels wide: the buttons show their pictures alone and every one lies
// inside the toolbar, none behind its extension; on a wide explorer their captions come back.
TEST_P(Explorer, EveryMapButtonStaysInViewOnANarrowWindow) {
    // Copies the axial plug-in as Mapa2 to Mapa8, so the scan finds eight map plug-ins with the
    // original.
    for (int i = 2; i <= 8; ++i)
        QFile::copy(QStringLiteral(AXIAL_LIBRARY), QString::fromStdString(Path("mapas")) + QString("/Mapa%1").arg(i) + LibrarySuffix());
    const int carla = AddPatient("Carla", AddPhysician("Dr. Silva"));
    AddExam(carla, "OD", QDate(2024, 3, 5), QTime(14, 2, 9));
    TfrmExames &form = Show();
    Select("Carla");
    const auto mapButtons = [&] {
        QList<QToolButton *> buttons;
        for (QToolButton *b : form.mapToolBar()->findChildren<QToolButton *>())
            if (b->objectName().startsWith("btnMapa")) buttons << b;
        return buttons;
    };
    ASSERT_EQ(mapButtons().size(), 8);
    // Each button is checked at the narrow width and at the wide one, 760 pixels high.
    for (const int width : {1280, 2400}) {
        explorer->resize(width, 760);
        QApplication::processEvents();
        // The bar's own rectangle, in its coordinates, is compared with each button's geometry,
        // which is given in its parent's coordinates.
        const QRect bar = form.mapToolBar()->rect();
        for (QToolButton *b : mapButtons()) {
            SCOPED_TRACE(b->objectName().toStdString() + " at " + std::to_string(width));
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(bar.contains(b->geometry())) << b->geometry().x() << " " << b->geometry().width();
            // At 1280 only the icon shows; at 2400 the caption is shown beside it.
            EXPECT_EQ(b->toolButtonStyle(), width == 1280 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
            EXPECT_FALSE(b->toolTip().isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Explorer, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::testing

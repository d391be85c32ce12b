// What the explorer shows is what it stores and acts on: the memos, the map buttons and the
// patient buttons reach the exam or patient on the screen even after a comparison, a new-exam
// window or a search has moved the tables elsewhere.
#include "ExplorerFixture.h"
#include "NovoExame.h"
#include "SearchPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <fstream>

namespace orvia::testing {
namespace {

struct ExplorerActsOnShownFixture : ExplorerFixture {
    int physician = 0, ana = 0, carla = 0;
    int od = 0, os = 0, later = 0;  // Carla's exams
    const QString odCaption = "OD - 01/01/2004 10:00:00";
    const QString osCaption = "OS - 02/02/2004 11:00:00";

    void SetUp() override {
        ExplorerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;  // no server for this backend
        for (const char *name : {"Duplo", "Registro"})
            QFile::copy(QStringLiteral(OPENER_PLUGIN_DIR "/") + name + LibrarySuffix(),
                        QString::fromStdString(Path("mapas")) + "/" + name + LibrarySuffix());
        qputenv("ORVIA_TEST_PLUGIN_LOG", QByteArray::fromStdString(Path("log.txt")));
        qputenv("ORVIA_TEST_WIZARD_ANSWER", QByteArray::fromStdString(Path("answer.txt")));
        config.showTips = 1;  // no tip window when the search opens
        physician = AddPhysician("Dra. Helena");
        ana = AddPatient("ANA", physician);
        carla = AddPatient("CARLA", physician);
        AddExam(ana, "OD", QDate(2003, 5, 5), QTime(9, 0, 0));
        od = AddExam(carla, "OD", QDate(2004, 1, 1), QTime(10, 0, 0), "T", "Normal01", physician);
        os = AddExam(carla, "OS", QDate(2004, 2, 2), QTime(11, 0, 0), "T", "Normal05", physician);
        later = AddExam(carla, "OS", QDate(2004, 3, 3), QTime(12, 0, 0), "T", "Normal06", physician);
    }
    void TearDown() override {
        qunsetenv("ORVIA_TEST_PLUGIN_LOG");
        qunsetenv("ORVIA_TEST_WIZARD_ANSWER");
        ExplorerFixture::TearDown();
    }

    void ClearLog() const { std::ofstream(Path("log.txt"), std::ios::trunc); }
    // Carla's exams listed, `caption` selected in the content list.
    TfrmExames &ShowCarlaExam(const QString &caption) {
        TfrmExames &form = Show();
        Select("CARLA");
        SelectListItem(caption);
        return form;
    }
    static MapButton Single() { return {"Registro", "Mapa Registro", true, {}, {}}; }
    static MapButton Double() { return {"Duplo", "Mapa Duplo", false, {}, {}}; }
    // The Duplo wizard's answer: both eyes of Carla, the left one being `osExam`'s line.
    void AnswerDouble(const QString &osLine) const {
        std::ofstream(Path("answer.txt")) << "1\nOlho Direito - 01/01/2004 10:00:00\n" << osLine.toStdString() << "\n";
    }
};

using ExplorerActsOnShown = OnBothBackends<ExplorerActsOnShownFixture>;

TEST_P(ExplorerActsOnShown, MemosStoreIntoTheShownExamAfterAComparison) {
    TfrmExames &form = ShowCarlaExam(odCaption);
    // The comparison locates each chosen exam: the exams table ends on the left eye's exam.
    AnswerDouble("Olho Esquerdo - 02/02/2004 11:00:00");
    form.OpenMapButton(Double());
    ASSERT_EQ(Logged("processa ").size(), 1u);
    EXPECT_EQ(form.shownExam(), od);

    form.dbDiag()->setPlainText("Ceratocone incipiente");
    form.dbObs()->setPlainText("Retorno em seis meses");
    SelectListItem(osCaption);  // moving stores what was typed
    EXPECT_EQ(Stored(od, "Diag"), "Ceratocone incipiente");
    EXPECT_EQ(Stored(od, "Observacao"), "Retorno em seis meses");
    EXPECT_EQ(Stored(os, "Diag"), "");
    EXPECT_EQ(Stored(os, "Observacao"), "");

    // The save button stores into the shown exam too, after another comparison.
    form.dbDiag()->setPlainText("Normal");
    AnswerDouble("Olho Esquerdo - 03/03/2004 12:00:00");
    form.OpenMapButton(Double());
    form.saveDiagButton()->click();
    EXPECT_EQ(Stored(os, "Diag"), "Normal");
    EXPECT_EQ(Stored(later, "Diag"), "");
    EXPECT_EQ(Stored(od, "Diag"), "Ceratocone incipiente");
}

TEST_P(ExplorerActsOnShown, SingleMapOpensTheSelectedExamWhereverTheTablesStand) {
    TfrmExames &form = ShowCarlaExam(odCaption);
    AnswerDouble("Olho Esquerdo - 03/03/2004 12:00:00");
    form.OpenMapButton(Double());
    ClearLog();
    form.OpenMapButton(Single());
    const std::vector<std::string> header = Logged("header ");
    ASSERT_GE(header.size(), 6u);
    EXPECT_EQ(header[3], "Olho Direito");
    EXPECT_EQ(header[4], "01/01/2004");
    EXPECT_EQ(header[5], "10:00:00");
    // And the tables stand on the shown exam again.
    EXPECT_EQ(dm->tblExames.Key(), od);
}

TEST_P(ExplorerActsOnShown, ACancelledNewExamLeavesTheMemosOnTheShownExam) {
    TfrmExames &form = ShowCarlaExam(osCaption);
    // Close the new-exam window as soon as it shows, without an exam.
    QTimer closer;
    int closed = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *modal = qobject_cast<TfrmNovoExame *>(QApplication::activeModalWidget())) {
            static_cast<QDialog *>(modal)->reject();
            ++closed;
        }
    });
    closer.start(10);
    form.NovoExame();
    closer.stop();
    ASSERT_EQ(closed, 1);
    EXPECT_EQ(form.lblData()->text(), "02/02/2004");
    EXPECT_EQ(dm->tblExames.Key(), os);

    form.dbDiag()->setPlainText("Astigmatismo regular");
    SelectListItem(odCaption);
    EXPECT_EQ(Stored(os, "Diag"), "Astigmatismo regular");
    EXPECT_EQ(Stored(od, "Diag"), "");
}

TEST_P(ExplorerActsOnShown, TheHighlightedSearchResultIsThePatientDeletedOrChanged) {
    TfrmExames &form = Show();
    Select("ANA");  // the tables stand on ANA
    form.button("tbLocPacExam")->click();
    TPatientSearchPanel &panel = *form.pnlFindPac();
    ASSERT_TRUE(panel.isVisible());
    panel.edtFind()->setText("CARLA");
    panel.btnLocPac()->click();  // mode 0 highlights CARLA's row
    EXPECT_EQ(dm->tblPacientes.Key(), carla);

    ui.answers = {ui::DialogAnswer::No};
    form.button("tbtExcluirPaciente")->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(ui.dialogs[0].text.startsWith("Confirma a exclusão do paciente 'CARLA' ?")) << ui.dialogs[0].text.toStdString();

    // The keys move the highlight: ANA is the next patient deleted.
    const QModelIndex first = panel.dbGridPacLoc()->model()->index(0, 0);
    panel.dbGridPacLoc()->setCurrentIndex(first);
    dm->tblPacientes.Locate(carla);  // something else moved the table meanwhile
    ui.answers = {ui::DialogAnswer::Yes};
    form.button("tbtExcluirPaciente")->click();
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_TRUE(ui.dialogs[1].text.startsWith("Confirma a exclusão do paciente 'ANA' ?"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" = ?", ana), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Pacientes\".\"Pacientes\" WHERE \"Codigo\" = ?", carla), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"CodPaciente\" = ?", carla), 3);
}

TEST_P(ExplorerActsOnShown, NewPatientIsEnabledAgainWhenTheTreeLeavesTheSearch) {
    TfrmExames &form = Show();
    form.button("tbLocPacExam")->click();
    EXPECT_FALSE(form.button("tbtCadPaciente")->isEnabled());
    Select("CARLA");
    EXPECT_FALSE(form.pnlFindPac()->isVisible());
    Select("Dra. Helena");
    EXPECT_TRUE(form.button("tbtCadPaciente")->isEnabled());
}

TEST_P(ExplorerActsOnShown, AnUnregisteredResponsiblePhysicianIsEmptyInThePanelAndTheMap) {
    const int orphan = AddExam(carla, "OD", QDate(2005, 4, 4), QTime(8, 0, 0), "T", "Normal02", 777);
    TfrmExames &form = ShowCarlaExam(odCaption);
    EXPECT_EQ(form.lblNomeMedico()->text(), "Dra. Helena");
    SelectListItem("OD - 04/04/2005 08:00:00");
    EXPECT_EQ(form.lblNomeMedico()->text(), "");
    ClearLog();
    form.OpenMapButton(Single());
    const std::vector<std::string> header = Logged("header ");
    ASSERT_GE(header.size(), 5u);
    EXPECT_EQ(header[4], "04/04/2005");
    EXPECT_TRUE(header.size() == 6u || header[6].empty());  // a trailing empty line may be dropped
    EXPECT_EQ(dm->tblExames.Key(), orphan);
}

INSTANTIATE_TEST_SUITE_P(Backends, ExplorerActsOnShown, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::testing

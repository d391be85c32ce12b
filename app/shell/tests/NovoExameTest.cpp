// The new-exam assistant driven through its buttons and labels: a recording capture module, the
// real ring-processing library on frames of the virtual instrument, a recording map plug-in.
#include "Bmp.h"
#include "DataModule.h"
#include "ExamFiles.h"
#include "NovoExame.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "TestServer.h"
#include "VirtualInstrument.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

namespace orvia {
namespace {

// Fixture for every test: SetUp builds a fresh exam directory, a records module with one physician
// and one patient, and a shown new-exam window, and TearDown takes them down again.
struct NovoExameWindow : ::testing::Test {
    // SetUp reads this to choose between a test clinic server and table files under dir/db; it
    // starts as SQLite.
    records::Backend backend = records::Backend::SQLite;
    testing::TempDir dir;
    std::unique_ptr<testing::TestServerDatabase> server;
    testing::ScriptedUi ui;
    AppConfig config;
    std::unique_ptr<records::TDMPrincipal> dm;
    std::unique_ptr<TfrmNovoExame> form;
    // Key of the single patient row SetUp posts; the save test compares it with the CodPaciente of
    // the stored exam.
    int patient = 0;

    void SetUp() override {
        // The three directories must exist before the config points at them and before the tables
        // are created under db.
        for (const char *name : {"db", "EXAMES", "mapas"}) std::filesystem::create_directories(dir.path() / name);
        config.correctionFactor = 0.024;
        config.deviceParams = {2, 0.024, -120};
        config.examsDir = dir / "EXAMES";
        config.mapDir = dir / "mapas";
        config.captureModule = std::string(OPENER_PLUGIN_DIR) + "/Captura.so";
        config.processingModule = PROCESSAMENTO_LIBRARY;
        // With no server running the test is skipped, not failed, since GTEST_SKIP also returns
        // from SetUp.
        if (backend == records::Backend::PostgreSQL) {
            QString why;
            const auto running = testing::TestServer(&why);
            if (!running) GTEST_SKIP() << why.toStdString();
            server = std::make_unique<testing::TestServerDatabase>(*running);
            dm = std::make_unique<records::TDMPrincipal>(server->settings());
        } else {
            records::CreateMissingTables(QString::fromStdString(dir / "db"));
            dm = std::make_unique<records::TDMPrincipal>(QString::fromStdString(dir / "db"));
        }
        // All three tables are opened before any row is appended; a failed open ends SetUp with a
        // fatal failure.
        for (records::TTable *table : {&dm->tblMedicos, &dm->tblPacientes, &dm->tblExames}) ASSERT_TRUE(table->Open());
        dm->tblMedicos.Append();
        dm->tblMedicos.SetValue("Nome", "Dra. Alves");
        ASSERT_TRUE(dm->tblMedicos.Post());
        dm->tblPacientes.Append();
        dm->tblPacientes.SetValue("Nome", "Carla Mendes");
        dm->tblPacientes.SetValue("RG", "12.345");
        // The physician is posted first because the patient's CodMedico takes the physician's key,
        // which the map header later reads back as the physician's name.
        dm->tblPacientes.SetValue("CodMedico", dm->tblMedicos.Key());
        ASSERT_TRUE(dm->tblPacientes.Post());
        patient = dm->tblPacientes.Key();
        // The recording capture and map modules append their calls to log.txt, which Log() reads.
        qputenv("ORVIA_TEST_PLUGIN_LOG", QByteArray::fromStdString(dir / "log.txt"));
        // The capture file must exist before the window is built, so the first capture of any test
        // returns a centred eye.
        UseFrame(0.0);
        form = std::make_unique<TfrmNovoExame>(QString::fromStdString(dir.path().string()), config, *dm);
        form->show();
    }
    // The window is destroyed before the records module it was given by reference, and that module
    // before the server whose settings it uses; the variables are cleared so no capture setting
    // reaches the next test.
    void TearDown() override {
        form.reset();
        dm.reset();
        server.reset();
        for (const char *name : {"ORVIA_TEST_PLUGIN_LOG", "ORVIA_TEST_CAPTURE_FILE", "ORVIA_TEST_CAPTURE_BYTES"}) qunsetenv(name);
    }
    // The next capture hands back the virtual instrument's image of a normal cornea, the eye
    // `dx` mm to the right.
    void UseFrame(double dx) { UseFrame({dx, 0.0, 0.0}); }
    // The cornea is parsed and rendered again on each call, so every call replaces the previous
    // frame.
    void UseFrame(const instrument::HeadOffset &offset, const instrument::CameraSettings &camera = {}) {
        const auto cornea = instrument::ParseCornea("conic:7.8,-0.2");
        UseBitmap(instrument::RenderFrontal(*cornea, offset, camera));
    }
    // Each call overwrites the same frontal.bmp and points the capture variable at it.
    void UseBitmap(const Bitmap &frame) {
        const std::string path = dir / "frontal.bmp";
        const std::vector<uint8_t> bytes = EncodeBmp(frame);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        qputenv("ORVIA_TEST_CAPTURE_FILE", QByteArray::fromStdString(path));
    }
    // The recording plug-in is copied under the map's name, so the window finds a map library such
    // as Axial.so; QFile::copy does not overwrite an existing file.
    void UseMapPlugin(const char *name) {
        QFile::copy(QStringLiteral(OPENER_PLUGIN_DIR "/Registro.so"), QString::fromStdString(config.mapDir) + "/" + name + ".so");
    }
    // The log is removed after reading, so each call returns only the lines written since the
    // previous call, and an empty vector when nothing was written; tests call it only to drain
    // earlier lines.
    std::vector<std::string> Log() {
        std::vector<std::string> lines;
        std::ifstream in(dir / "log.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::filesystem::remove(dir / "log.txt");
        return lines;
    }
    // Substring match, so a test can check one field of a longer log line.
    static bool Contains(const std::vector<std::string> &lines, const std::string &text) {
        for (const std::string &line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// The new-exam window over the table files and over a clinic server alike.
using NovoExameTest = testing::OnBothBackends<NovoExameWindow>;

// Button 1 logs eye=2 and button 0 logs eye=1: the capture module receives the eye index plus one.
TEST_P(NovoExameTest, CapturePassesTheEyeNumberAndNeedsTenBytes) {
    EXPECT_EQ(form->windowTitle(), "Assitente para criação de exame");
    form->executar(1)->click();
    form->executar(0)->click();
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "capture eye=2 caption=Digitalizando Imagem do Olho");
    EXPECT_EQ(log[1], "capture eye=1 caption=Digitalizando Imagem do Olho");
    // A successful capture moves the right eye from step 1 to step 2.
    EXPECT_EQ(form->eye(1).step, 2);

    // With no capture file the module returns the given number of bytes: 9 leaves the step at 1,
    // and 10 moves it to 2.
    qunsetenv("ORVIA_TEST_CAPTURE_FILE");
    qputenv("ORVIA_TEST_CAPTURE_BYTES", "9");
    // The left eye was already captured, so it is sent back to step 1 before the short captures.
    form->SetStep(0, 1);
    form->executar(0)->click();
    EXPECT_EQ(form->eye(0).step, 1);
    qputenv("ORVIA_TEST_CAPTURE_BYTES", "10");
    form->executar(0)->click();
    EXPECT_EQ(form->eye(0).step, 2);
}

// Each eye keeps its own measures: the left eye, processed later from a frame shifted 0.8 mm, must
// not overwrite the right eye's pupil box.
TEST_P(NovoExameTest, RightEyeFromCaptureToStoredExamWithItsOwnPupil) {
    UseMapPlugin("Axial");
    form->executar(1)->click();  // capture
    form->executar(1)->click();  // rings
    ASSERT_EQ(form->eye(1).step, 3);
    // The left eye is processed afterwards from another frame: the right eye keeps its own box.
    UseFrame(0.8);
    form->executar(0)->click();
    form->executar(0)->click();
    ASSERT_EQ(form->eye(0).step, 3);
    const PupilBox rightPupil = form->eye(1).measures.pupil;
    EXPECT_NE(rightPupil.values[0], form->eye(0).measures.pupil.values[0]);
    // Discards the capture and ring lines so that only the map step's lines are checked below.
    Log();

    form->executar(1)->click();  // map
    EXPECT_EQ(form->eye(1).step, 4);
    // Running the map expands the window to show the diagnosis and remarks boxes.
    EXPECT_TRUE(form->expanded());
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Contains(log, "frontal=set lateral=set"));
    EXPECT_TRUE(Contains(log, "header Carla Mendes"));
    // The trailing space requires the RG to be followed by a space in the header line.
    EXPECT_TRUE(Contains(log, "header 12.345 "));
    EXPECT_TRUE(Contains(log, "header Olho Direito"));
    EXPECT_TRUE(Contains(log, "header Dra. Alves"));

    form->diagnosis(1)->setPlainText("Normal");
    // Text in the left eye's box must not reach the right eye's stored exam.
    form->diagnosis(0)->setPlainText("do outro olho");
    form->executar(1)->click();  // save
    EXPECT_EQ(form->eye(1).step, 5);
    EXPECT_TRUE(form->saved());
    EXPECT_FALSE(form->expanded());
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().text, "Exame gravado com sucesso");
    QSqlQuery row(dm->database());
    // Only one exam has been saved, so the first row is the right eye's.
    ASSERT_TRUE(row.exec("SELECT \"Codigo\", \"Olho\", \"Diag\", \"CodPaciente\" FROM \"Exames\".\"Exames\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(1).toString(), "OD");
    EXPECT_EQ(row.value(2).toString(), "Normal");
    EXPECT_EQ(row.value(3).toInt(), patient);
    ExamData stored{};
    // The exam files written on save must hold the same pupil box the right eye had before the
    // left eye was processed.
    ASSERT_TRUE(ExamFiles(config.examsDir, '.').ReadExam(PatientExamPaths(config.examsDir, patient, row.value(0).toInt()), stored));
    EXPECT_EQ(stored.pupil.values[0], rightPupil.values[0]);
    EXPECT_EQ(stored.pupil.values[2], rightPupil.values[2]);

    // A saved eye: no button, no reachable label; the other eye goes on.
    EXPECT_FALSE(form->executar(1)->isEnabled());
    // A saved eye ignores its step labels: no recapture, no log line, and the step stays 5.
    form->LabelClicked(1, 1);
    EXPECT_EQ(form->eye(1).step, 5);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(form->executar(0)->isEnabled());
    EXPECT_EQ(form->eye(0).step, 3);
}

// Labels of steps already reached act as buttons that rerun their step; labels not yet reached do
// nothing.
TEST_P(NovoExameTest, ABlueLabelRedoesItsStepAndARedOneDoesNothing) {
    UseMapPlugin("Axial");
    form->executar(1)->click();
    form->executar(1)->click();
    ASSERT_EQ(form->eye(1).step, 3);
    Log();
    form->LabelClicked(1, 4);  // red: not reached yet
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(form->eye(1).step, 3);
    // Going back to step 1 captures at once and leaves the eye at step 2, with only the first
    // check mark shown.
    form->LabelClicked(1, 1);  // blue: captures again at once
    EXPECT_EQ(Log(), std::vector<std::string>{"capture eye=2 caption=Digitalizando Imagem do Olho"});
    EXPECT_EQ(form->eye(1).step, 2);
    EXPECT_TRUE(form->checkMark(1, 1)->isVisible());
    EXPECT_FALSE(form->checkMark(1, 2)->isVisible());
}

// A step that fails with an error dialog keeps its step number and its button, so it can be run
// again.
TEST_P(NovoExameTest, AStepThatFailsWithAnErrorCanBeRunAgain) {
    UseMapPlugin("Axial");
    form->executar(1)->click();
    form->executar(1)->click();
    ASSERT_EQ(form->eye(1).step, 3);
    // The map's header reads the physician's name: a damaged database fails the step.
    QSqlQuery rename(dm->database());
    // Renaming the physicians table breaks the map header's lookup; renaming it back restores it.
    ASSERT_TRUE(rename.exec("ALTER TABLE \"Medicos\".\"Medicos\" RENAME TO \"Estragada\""));
    form->executar(1)->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(form->eye(1).step, 3);
    EXPECT_TRUE(form->executar(1)->isEnabled());

    ASSERT_TRUE(rename.exec("ALTER TABLE \"Medicos\".\"Estragada\" RENAME TO \"Medicos\""));
    form->executar(1)->click();
    EXPECT_EQ(form->eye(1).step, 4);
    EXPECT_TRUE(Contains(Log(), "header Dra. Alves"));
}

// Each frame that the ring step refuses gives a reason under the eye instead of a dialog, and the
// eye stays at step 2.
TEST_P(NovoExameTest, ARefusedFrameSaysWhyAndTheStepCanRunAgain) {
    instrument::CameraSettings lids;
    lids.upperLid = 0.6;
    lids.lowerLid = 0.6;
    const struct {
        const char *name;
        std::function<void()> use;
        const char *reason;
    } cases[] = {
        {"black", [&] { UseBitmap(Bitmap(640, 480, 0xFF000000u)); }, "Imagem em branco"},
        {"white", [&] { UseBitmap(Bitmap(640, 480, 0xFFFFFFFFu)); }, "Imagem saturada"},
        {"eye 3 mm to the right", [&] { UseFrame({3.0, 0.0, 0.0}); }, "Olho descentralizado"},
        {"eye 1.5 mm beyond focus", [&] { UseFrame({0.0, 0.0, 1.5}); }, "Imagem fora de foco"},
        {"lids over the rings", [&] { UseFrame({0.0, 0.0, 0.0}, lids); }, "Poucos anéis detectados"},
    };
    // Each case starts again from step 1, so one case's refusal line cannot carry into the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.use();
        form->SetStep(1, 1);
        form->executar(1)->click();  // capture
        ASSERT_EQ(form->eye(1).step, 2);
        EXPECT_TRUE(form->refusal(1)->text().isEmpty());
        form->executar(1)->click();  // rings: refused
        EXPECT_EQ(form->refusal(1)->text(), QString::fromUtf8(c.reason));
        EXPECT_TRUE(form->refusal(1)->isVisible());
        EXPECT_EQ(form->eye(1).step, 2);
        EXPECT_TRUE(form->executar(1)->isEnabled());
        // The label of the refused step stays reachable, so it can be rerun from the label as well
        // as from the button.
        EXPECT_TRUE(form->stepLabel(1, 2)->property("reachable").toBool());
        EXPECT_TRUE(form->refusal(0)->text().isEmpty());  // the other eye says nothing
    }
    // Nothing was asked of the operator; a good frame then goes on, and the line clears.
    EXPECT_TRUE(ui.dialogs.empty());
    UseFrame(0.0);
    form->LabelClicked(1, 1);
    form->executar(1)->click();
    EXPECT_EQ(form->eye(1).step, 3);
    EXPECT_TRUE(form->refusal(1)->text().isEmpty());
}

// Closing asks first only while a captured eye is not saved, and every way of closing asks.
TEST_P(NovoExameTest, ClosingWithACapturedEyeNotSavedAsksFirst) {
    // Counts only the discard question, apart from other dialogs.
    const auto question = [&] {
        return std::count_if(ui.dialogs.begin(), ui.dialogs.end(),
                             [](const ui::DialogRequest &r) { return r.text == "Descartar o exame não gravado?"; });
    };
    // Nothing captured: closes without a question.
    QPushButton *fechar = form->findChild<QPushButton *>("btnFechar");
    ASSERT_NE(fechar, nullptr);
    // With no eye captured, the window hides with no question.
    fechar->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(question(), 0);

    form->show();
    form->executar(0)->click();  // the left eye captured
    ASSERT_EQ(form->eye(0).step, 2);
    // "Não" (the default) keeps the window and the eye; every way of closing asks.
    ui.answer = ui::DialogAnswer::No;
    fechar->click();
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->close();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(question(), 3);
    const ui::DialogRequest &asked = ui.dialogs.back();
    EXPECT_EQ(asked.caption, "Informação");
    EXPECT_EQ(asked.buttons, ui::DialogButtons::YesNo);
    EXPECT_EQ(asked.icon, ui::DialogIcon::Question);
    EXPECT_EQ(asked.defaultAnswer, ui::DialogAnswer::No);
    EXPECT_EQ(form->eye(0).step, 2);

    // Yes closes the window, and the question count reaches four.
    ui.answer = ui::DialogAnswer::Yes;
    fechar->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(question(), 4);
}

// Four clicks run capture, rings, map and save, leaving the right eye at step 5; a saved eye no
// longer blocks closing.
TEST_P(NovoExameTest, ClosingAfterTheCapturedEyesAreSavedAsksNothing) {
    UseMapPlugin("Axial");
    for (int step = 1; step <= 4; ++step) form->executar(1)->click();
    ASSERT_EQ(form->eye(1).step, 5);
    // Earlier dialogs such as the save message are cleared, so only a question asked on closing
    // would be counted.
    ui.dialogs.clear();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ui.dialogs.empty());
}

// Each map type loads its own library from the map directory, chosen by the radio buttons.
TEST_P(NovoExameTest, TangencialLoadsItsOwnLibrary) {
    UseMapPlugin("Tangencial");  // no Axial in the map directory
    form->executar(0)->click();
    form->executar(0)->click();
    Log();
    // With Axial selected and no Axial.so, the map step fails and the step stays 3, yet the window
    // already shows the notes; nothing reaches the log.
    form->executar(0)->click();  // Axial selected: missing, the step fails but the notes show
    EXPECT_EQ(form->eye(0).step, 3);
    EXPECT_TRUE(form->expanded());
    EXPECT_TRUE(Log().empty());
    form->tangencial()->setChecked(true);
    form->executar(0)->click();
    EXPECT_EQ(form->eye(0).step, 4);
    EXPECT_TRUE(Contains(Log(), "header Olho Esquerdo"));
}

}  // namespace
}  // namespace orvia

namespace orvia {
namespace {

// The left eye is stored as OS with the texts of its own boxes; the right eye's box is ignored,
// exactly one row is written and the right eye stays at step 1.
TEST_P(NovoExameTest, TheLeftEyeIsStoredAsOsWithTheTextsOfItsOwnBoxes) {
    UseMapPlugin("Axial");
    for (int step = 0; step < 3; ++step) form->executar(0)->click();
    ASSERT_EQ(form->eye(0).step, 4);
    form->diagnosis(0)->setPlainText("Astigmatismo regular");
    form->remarks(0)->setPlainText("Lente tórica");
    form->diagnosis(1)->setPlainText("texto do olho direito");
    form->executar(0)->click();
    QSqlQuery row(dm->database());
    ASSERT_TRUE(row.exec("SELECT \"Olho\", \"Diag\", \"Observacao\", \"TipoExame\" FROM \"Exames\".\"Exames\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), "OS");
    EXPECT_EQ(row.value(1).toString(), "Astigmatismo regular");
    EXPECT_EQ(row.value(2).toString(), "Lente tórica");
    EXPECT_EQ(row.value(3).toString(), "T");
    EXPECT_FALSE(row.next());
    EXPECT_EQ(form->eye(1).step, 1);
}

}  // namespace
}  // namespace orvia

namespace orvia {
namespace {

// The client positions of the collapsed form (as shown), the expanded one (after a map) and the
// collapsed one again (after a save).
TEST_P(NovoExameTest, CollapsedAndExpandedLayoutsPlaceTheLowerItems) {
    UseMapPlugin("Axial");
    // Captureless lambdas convert to the function pointer, so one table can check tops and heights
    // alike.
    struct Item {
        const char *name;
        int (*measure)(const QWidget *);
        int collapsed, expanded;
    };
    const auto top = [](const QWidget *w) { return w->geometry().top(); };
    const auto height = [](const QWidget *w) { return w->height(); };
    // Each item moves down by 258 pixels when expanded, for example 250 to 508, while the form
    // grows by 263 pixels, from 310 to 573.
    const Item items[] = {
        {"bvInferior", top, 250, 508},  {"bvVertical", height, 173, 430}, {"lblVisualizacao", top, 267, 525},
        {"rbAxial", top, 266, 524},     {"rbTangencial", top, 266, 524},  {"btnFechar", top, 263, 521},
    };
    const auto expect = [&](bool expanded, const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(form->height(), expanded ? 573 : 310);
        EXPECT_EQ(form->expanded(), expanded);
        for (int eye : {0, 1}) {
            EXPECT_EQ(form->diagnosis(eye)->isVisible(), expanded) << "eye " << eye;
            EXPECT_EQ(form->remarks(eye)->isVisible(), expanded) << "eye " << eye;
        }
        for (const Item &item : items) {
            const QWidget *w = form->findChild<QWidget *>(item.name);
            ASSERT_NE(w, nullptr) << item.name;
            EXPECT_TRUE(w->isVisible()) << item.name;
            EXPECT_EQ(item.measure(w), expanded ? item.expanded : item.collapsed) << item.name;
        }
    };
    expect(false, "shown");
    // Capture, rings and map bring the right eye to step 4 and expand the form.
    for (int step = 0; step < 3; ++step) form->executar(1)->click();
    ASSERT_EQ(form->eye(1).step, 4);
    expect(true, "after the map");
    // Saving collapses the form back to the layout it had when first shown.
    form->executar(1)->click();
    ASSERT_EQ(form->eye(1).step, 5);
    expect(false, "after the save");
}

}  // namespace
}  // namespace orvia

namespace orvia {
namespace {

TEST_P(NovoExameTest, F1OpensTheNewExamHelp) {
    // The help file goes under the directory the window was built with, where F1 looks for it.
    dir.Write("ajuda/AjudaNovoExame.html", "<html></html>");
    // The window must be exposed and active before the key click, or the key event may not reach
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The key goes to a child button to check that F1 works wherever the focus is.
    QTest::keyClick(form->executar(0), Qt::Key_F1);  // F1 wherever the focus is
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_TRUE(ui.opened[0].toLocalFile().endsWith("ajuda/AjudaNovoExame.html")) << ui.opened[0].toString().toStdString();
}

// Every test runs once per backend, named by testing::BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, NovoExameTest, testing::kBothBackends, testing::BackendName);

}  // namespace
}  // namespace orvia

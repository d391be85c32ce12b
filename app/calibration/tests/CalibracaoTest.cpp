// The calibration dialog driven through its buttons, with stand-in capture and processing
// libraries that answer at once and log their calls.
#include "CalibrationFit.h"
#include "CalibrationWindowFixture.h"
#include "IniFile.h"

#include <QDateTime>

#include <cstdlib>

namespace {

using namespace orvia;
using orvia::testing::CalibrationWindow;

struct CalibracaoTest : CalibrationWindow {
    std::string log;
    void SetUp() override {
        // The call log lives in the test's temporary directory, so each test starts with a log of
        // its own.
        log = dir / "chamadas.log";
        // The libraries read these variables on every call, not once at load, so a test can change
        // an answer between two clicks.
        qputenv("ORVIA_FAKE_LOG", QByteArray::fromStdString(log));
        // Both switches are cleared so that Digitalizar and ProcessaEsfera give their default
        // answers: a captured image and ten measured values.
        qunsetenv("ORVIA_FAKE_CAPTURE");
        qunsetenv("ORVIA_FAKE_SPHERE");
    }
    void TearDown() override {
        // The dialog is destroyed here, while the call log variable still names a path inside the
        // temporary directory.
        form.reset();
        qunsetenv("ORVIA_FAKE_LOG");
        qunsetenv("ORVIA_FAKE_CAPTURE");
        qunsetenv("ORVIA_FAKE_SPHERE");
    }
    // Both libraries with all their entry points, the calibration directory present and the
    // default last calibration in the INI file.
    void InstallFakes() { Install(FAKE_CAPTURA, FAKE_PROCESSAMENTO); }
    // One entry per library call, in call order, as the libraries appended them to the log.
    std::vector<std::string> Calls() const { return SplitLines(dir.Read("chamadas.log")); }
    // The state of the dialog: current sphere, button caption, navigation enabled, outlines,
    // check marks.
    void ExpectState(int sphere, const char *caption, bool previous, bool next, const char *outlines,
                     const char *checks) const {
        // Every state checked here also requires the processing button to be enabled; sphere 5 is
        // the save step, not a sphere.
        EXPECT_EQ(form->currentSphere(), sphere);
        EXPECT_EQ(Text("btnProcessar"), QString::fromUtf8(caption));
        EXPECT_TRUE(Button("btnProcessar")->isEnabled());
        EXPECT_EQ(Button("btnAnterior")->isEnabled(), previous);
        EXPECT_EQ(Button("btnProxima")->isEnabled(), next);
        // Outlines and checks come from Shown: character k is '1' when widget k is visible within
        // the form.
        EXPECT_EQ(Shown("shpEsfera"), outlines);
        EXPECT_EQ(Shown("imgCheck"), checks);
    }
};

TEST_F(CalibracaoTest, OpensOnSphereOneWithTheLastCalibration) {
    InstallFakes();
    EXPECT_EQ(form->windowTitle(), "Calibração");
    // On sphere 1 only Próxima is enabled, only outline 1 shows and nothing is checked yet.
    ExpectState(1, "Processar Esfera", false, true, "1000", "0000");
    // 7.73 is sphere 1's radius; spheres 2 to 4 show 8.05, 8.34 and 8.91.
    EXPECT_EQ(Text("lblRaio"), "7.73");
    EXPECT_EQ(Text("lblUltimaCalib"), "05/03/2024 14:30:00");
    // The calibration directory is the DIRCT directory from the INI file followed by "Calibração".
    EXPECT_EQ(form->calibrationDirectory().toStdString(), calibrationDir().string());
}

TEST_F(CalibracaoTest, NavigationBetweenTheSpheres) {
    InstallFakes();
    struct Step {
        const char *button;
        int sphere;
        const char *radius;
        bool previous, next;
        const char *outlines;
    };
    // The steps go forward to sphere 4 and back to 1; at sphere 4 Próxima is disabled, so
    // navigation alone never reaches the save step.
    const Step steps[] = {
        {"btnProxima", 2, "8.05", true, true, "0100"},   {"btnProxima", 3, "8.34", true, true, "0010"},
        {"btnProxima", 4, "8.91", true, false, "0001"},  {"btnAnterior", 3, "8.34", true, true, "0010"},
        {"btnAnterior", 2, "8.05", true, true, "0100"},  {"btnAnterior", 1, "7.73", false, true, "1000"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.sphere);
        Click(step.button);
        ExpectState(step.sphere, "Processar Esfera", step.previous, step.next, step.outlines, "0000");
        EXPECT_EQ(Text("lblRaio"), step.radius);
    }
    // Out of range requests are clamped.
    form->SetCurrentSphere(0);
    EXPECT_EQ(form->currentSphere(), 1);
    form->SetCurrentSphere(9);
    // On the save step no outline shows, the caption becomes "Salvar Calibração" and both
    // navigation buttons are enabled.
    ExpectState(5, "Salvar Calibração", true, true, "0000", "0000");
    // No call was logged, so the log file was never written.
    EXPECT_TRUE(Calls().empty());  // moving captures nothing
}

// The library check runs before any capture: code 300 for a capture-side fault, 301 for a
// processing-side one.
TEST_F(CalibracaoTest, MissingOrIncompleteLibrariesShowTheirErrorAndChangeNothing) {
    // A path inside a directory that does not exist, so the capture library cannot be loaded.
    const std::string nowhere = (dir.path() / "nada" / "Captura.so").string();
    struct Case {
        const char *name;
        std::string capture, processing;
        const char *code;
        bool captured;
    };
    // Each library is also tried in the other's role, where it lacks the entry points that role
    // needs.
    const Case cases[] = {
        {"no capture library configured", "", FAKE_PROCESSAMENTO, "300", false},
        {"capture library not found", nowhere, FAKE_PROCESSAMENTO, "300", false},
        {"capture library without Digitalizar", FAKE_PROCESSAMENTO, FAKE_PROCESSAMENTO, "300", false},
        {"no processing library configured", FAKE_CAPTURA, "", "301", false},
        {"processing library without its entry points", FAKE_CAPTURA, FAKE_CAPTURA, "301", false},
        {"processing library without ProcessaImagem", FAKE_CAPTURA, FAKE_SO_ESFERA, "301", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Dialogs and the log are cleared so that each case checks only what its own click
        // produced.
        ui.dialogs.clear();
        std::filesystem::remove(log);
        Install(c.capture, c.processing);
        Click("btnProcessar");
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].caption, "Informação");
        EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
        // The error text is compared exactly, including its "\r\n" and "\r\r\n" line breaks.
        EXPECT_EQ(ui.dialogs[0].text, QStringLiteral("Ocorreu um erro fatal no sistema.\r\nEntre em contato com o nosso "
                                                     "suporte técnico.\r\r\nCódigo do Erro: ") +
                                          QString::fromLatin1(c.code));
        EXPECT_TRUE(Calls().empty());  // nothing was captured
        ExpectState(1, "Processar Esfera", false, true, "1000", "0000");
        EXPECT_FALSE(FileSaved(1));
    }
}

TEST_F(CalibracaoTest, CaptureOrMeasurementWithoutResultSavesNothingSilently) {
    struct Case {
        const char *name;
        const char *variable, *value;
        std::size_t calls;
    };
    // A cancelled capture stops after Digitalizar, giving one call; a failing or empty
    // ProcessaEsfera still logs both calls.
    const Case cases[] = {
        {"capture cancelled", "ORVIA_FAKE_CAPTURE", "cancel", 1},
        {"ProcessaEsfera fails", "ORVIA_FAKE_SPHERE", "fail", 2},
        {"ProcessaEsfera writes no text", "ORVIA_FAKE_SPHERE", "empty", 2},
    };
    InstallFakes();
    // Starting from sphere 2 shows that a failed capture keeps the current sphere rather than
    // going back to sphere 1.
    Click("btnProxima");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(log);
        // The switch is set only around the click, so the next case starts again with the default
        // answers.
        qputenv(c.variable, c.value);
        Click("btnProcessar");
        qunsetenv(c.variable);
        EXPECT_EQ(Calls().size(), c.calls);
        EXPECT_TRUE(ui.dialogs.empty());
        ExpectState(2, "Processar Esfera", true, true, "0100", "0000");
        EXPECT_FALSE(FileSaved(2));
    }
}

TEST_F(CalibracaoTest, FourSpheresThenSaveWritesCoefficientsAndTheCalibrationTime) {
    InstallFakes();
    calibration::CoefficientTable earlier;
    for (int i = 0; i < calibration::kCoefficientPairs; ++i) {
        earlier.intercept[i] = 50 + i;
        earlier.slope[i] = 0.25;
    }
    // A known global table lets the test tell the slots the fit overwrites from the slots it
    // keeps: intercept 50+i and slope 0.25.
    calibration::ProgramCoefficients() = earlier;

    const char *checks[] = {"1000", "1100", "1110", "1111"};
    const char *radii[] = {"7.73", "8.05", "8.34", "8.91"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        Click("btnProcessar");
        EXPECT_TRUE(FileSaved(k + 1));
        const std::vector<std::string> lines = SplitLines(dir.Read("dados/Calibração/" + std::to_string(k + 1) + ".txt"));
        // Eleven lines: the radius text, then the ten measured values that ProcessaEsfera writes
        // by default.
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_EQ(lines[0], radii[k]);
        // For k = 3 the dialog moves to the save step, which is checked after the loop; Próxima is
        // disabled only on sphere 4.
        if (k < 3) ExpectState(k + 2, "Processar Esfera", true, k + 2 != 4, k == 0 ? "0100" : k == 1 ? "0010" : "0001", checks[k]);
    }
    ExpectState(5, "Salvar Calibração", true, true, "0000", "1111");
    // On the save step Próxima changes nothing.
    Click("btnProxima");
    ExpectState(5, "Salvar Calibração", true, true, "0000", "1111");

    // Every capture asks for eye 1 with the sphere's caption and the dialog as owner; the
    // measurement gets the radius text, the correction factor and the captured image.
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 8u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(calls[2 * k], std::string("Digitalizar|1|Digitalizando Esfera (") + radii[k] + ")|1");
        // 0.024 is FATORCORRECAO from the INI file; 25 is the byte count that Digitalizar wrote to
        // the frontal stream, so the frontal image is the one that gets measured.
        EXPECT_EQ(calls[2 * k + 1], std::string("ProcessaEsfera|") + radii[k] + "|0.024|25");
    }

    ASSERT_TRUE(ui.dialogs.empty());
    // The INI file stores whole seconds, so the saved time can be earlier than a "before" taken
    // within the same second; subtracting one second allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    Click("btnProcessar");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "A Calibração foi realizada com sucesso.");
    EXPECT_EQ(ui.dialogs[0].caption, "Informação");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Information);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    // Measured value i is the radius minus i/100: intercept i/100, slope 1 for the ten lines;
    // slots 11 to 16 keep the earlier calibration's values.
    const std::vector<std::string> coef = SplitLines(dir.Read("dados/Calibração/Coef.txt"));
    ASSERT_EQ(coef.size(), 32u);
    for (int i = 0; i < calibration::kCoefficientPairs; ++i) {
        SCOPED_TRACE(i + 1);
        const double a = std::stod(coef[2 * i]), b = std::stod(coef[2 * i + 1]);
        // Line i (0-based) measured radius-(i+1)/100, so the reference equals the measured value
        // plus (i+1)/100: intercept 0.01 for slot 0 and 0.10 for slot 9, slope 1 in each case.
        EXPECT_NEAR(a, i < 10 ? (i + 1) / 100.0 : earlier.intercept[i], 1e-9);
        EXPECT_NEAR(b, i < 10 ? 1.0 : 0.25, 1e-9);
    }
    EXPECT_EQ(coef[20], "60");
    // The in-memory table is updated too: slot 0 takes the fitted 0.01 and slot 10 keeps its
    // earlier value.
    EXPECT_EQ(calibration::ProgramCoefficients().intercept[10], earlier.intercept[10]);
    EXPECT_NEAR(calibration::ProgramCoefficients().intercept[0], 0.01, 1e-9);

    const QString written = QString::fromStdString(IniFile(iniPath()).ReadString("MODULOS", "ULTIMACALIB", ""));
    const QDateTime when = QDateTime::fromString(written, "dd/MM/yyyy HH:mm:ss");
    ASSERT_TRUE(when.isValid()) << written.toStdString();
    EXPECT_GE(when, before);
    EXPECT_LE(when, QDateTime::currentDateTime());
    EXPECT_EQ(form->lastCalibration(), when);
    EXPECT_EQ(Text("lblUltimaCalib"), written);
    // The global table is reset so that later tests do not see this calibration.
    calibration::ProgramCoefficients() = {};
}

TEST_F(CalibracaoTest, ProcessingSphereTwoAgainAfterThreeKeepsOnlyTheFirstTwoChecks) {
    InstallFakes();
    // Three processing clicks leave the dialog on sphere 4 with spheres 1 to 3 checked.
    for (int k = 0; k < 3; ++k) Click("btnProcessar");
    ExpectState(4, "Processar Esfera", true, false, "0001", "1110");
    Click("btnAnterior");
    Click("btnAnterior");
    Click("btnProcessar");
    // Processing sphere 2 again clears the check of sphere 3 and moves to sphere 3, even though
    // 3.txt is still on disk.
    ExpectState(3, "Processar Esfera", true, true, "0010", "1100");
    EXPECT_TRUE(FileSaved(3));  // moving back deletes nothing
}

TEST_F(CalibracaoTest, FailedFitReportsTheErrorAndKeepsCoefficientsAndConfiguration) {
    InstallFakes();
    for (int k = 0; k < 4; ++k) Click("btnProcessar");
    std::filesystem::remove(calibrationDir() / "3.txt");
    // The INI contents are kept so the failed save can be shown to leave the file byte for byte
    // unchanged.
    const std::string ini = dir.Read("ORVIA.INI");
    Click("btnProcessar");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    // The error names the file the fit could not read, and no coefficient file is written.
    EXPECT_TRUE(ui.dialogs[0].text.contains("3.txt")) << ui.dialogs[0].text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(calibrationDir() / "Coef.txt"));
    EXPECT_EQ(dir.Read("ORVIA.INI"), ini);
    EXPECT_TRUE(form->isVisible());
    // The dialog stays open on the save step, so the operator can redo the missing sphere.
    EXPECT_EQ(form->currentSphere(), 5);
}

TEST_F(CalibracaoTest, MissingCalibrationDirectoryFailsTheSave) {
    // Without the calibration directory, the first sphere's result cannot be saved and the dialog
    // reports an error.
    Install(FAKE_CAPTURA, FAKE_PROCESSAMENTO, false);
    Click("btnProcessar");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    EXPECT_FALSE(std::filesystem::exists(calibrationDir()));  // not created
    ExpectState(1, "Processar Esfera", false, true, "1000", "0000");
}

TEST_F(CalibracaoTest, ShowingAgainStartsOverAndFecharCloses) {
    InstallFakes();
    Click("btnProcessar");
    Click("btnProcessar");
    form->hide();
    // Showing the dialog again restarts at sphere 1 with no checks, even after two spheres were
    // processed.
    form->show();
    ExpectState(1, "Processar Esfera", false, true, "1000", "0000");
    Click("btnFechar");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(CalibracaoTest, HelpButtonOpensTheCalibrationHelp) {
    // The help page is written before the dialog is created and is opened as a local file URL,
    // with no dialog shown.
    dir.Write("ajuda/AjudaCalibracao.html", "<html></html>");
    InstallFakes();
    EXPECT_EQ(Button("btnAjuda")->toolTip(), "Ajuda");
    Click("btnAjuda");
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_TRUE(ui.opened[0].toLocalFile().endsWith("ajuda/AjudaCalibracao.html")) << ui.opened[0].toString().toStdString();
    EXPECT_TRUE(ui.dialogs.empty());
}

}  // namespace

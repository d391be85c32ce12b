// The calibration a new installation's virtual instrument gets: an installation laid out as the
// build lays it out, calibrated by the tool once, an exam measured and exported with that
// calibration; an existing calibration never replaced, and nothing left by a failure.
#include "InstallationCalibration.h"

#include "Calibration.h"
#include "CalibrationFit.h"
#include "CalibrationSpheres.h"
#include "CalibrationTime.h"
#include "ExamExport.h"
#include "ExamFiles.h"
#include "FileText.h"
#include "IniFile.h"
#include "NumberFormat.h"
#include "RingProcessing.h"
#include "TempDir.h"
#include "TextList.h"
#include "VirtualInstrument.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvia::calibration {
namespace {

namespace fs = std::filesystem;

const char *const kRadii[] = {"7.73", "8.05", "8.34", "8.91"};

// Runs `program` with `arguments`; its exit status, its error output in `errors`.
int RunProgram(const QString &program, const QStringList &arguments, std::string *errors = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return -1;
    if (errors) *errors = process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::string ReadText(const fs::path &path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path.string(), text)) << path;
    return text;
}

// The directory's files with their contents and times of writing.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const fs::path &directory) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto &entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files[entry.path().string()] = {ReadText(entry.path()), fs::last_write_time(entry.path())};
    return files;
}

// A program directory laid out by the build's script, as a new installation gets it.
struct NewInstallation : ::testing::Test {
    testing::TempDir dir;
    fs::path programDir = dir.path() / "orvia";
    fs::path dataDir = programDir / "dados";
    fs::path calibrationDir = dataDir / "Calibração";
    std::string ini = (programDir / "ORVIA.INI").string();

    void SetUp() override {
        const std::string program = programDir.string();
        ASSERT_EQ(RunProgram(CMAKE_COMMAND, {QString::fromStdString("-DPROGRAM_DIR=" + program),
                                      QString::fromStdString("-DMAP_DIR=" + program + "/mapas"),
                                      QString::fromStdString("-DMODULE_DIR=" + program + "/modulos"),
                                      QString::fromStdString("-DDATA_DIR=" + dataDir.string()),
                                      QStringLiteral("-DSOURCE_DIR=" SOURCE_DIR), QStringLiteral("-P"),
                                      QStringLiteral(SOURCE_DIR "/cmake/LayOutInstallation.cmake")}),
                  0);
        ASSERT_TRUE(fs::is_directory(calibrationDir));
        ASSERT_TRUE(fs::is_empty(calibrationDir));
    }
    std::string LastCalibration() const { return IniFile(ini).ReadString("MODULOS", "ULTIMACALIB", ""); }
    // An exam of the installation: a normal cornea as its instrument sees it, measured with its
    // target and calibration as ProcessaImagem measures a capture.
    ExamPaths MeasureExam() const {
        const processing::InstallationSettings settings = processing::ReadInstallationSettings(programDir.string());
        EXPECT_TRUE(settings.calibration.has_value());
        instrument::CameraSettings camera;
        camera.mmPerPixel = IniFile(ini).ReadFloat("ORVIA", "FATORCORRECAO", 0.0);
        camera.z0 = settings.z0;
        const processing::FrameResult result = processing::ProcessFrame(
            processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea("sphere:7.80"), {}, camera)),
            camera.mmPerPixel, settings);
        EXPECT_EQ(result.code, processing::kUsable);
        const std::string exams = IniFile(ini).ReadString("DIRETORIOS", "EXAMES", "");
        fs::create_directories(PatientDirectory(exams, 1));
        const ExamPaths paths = PatientExamPaths(exams, 1, 1);
        WriteGridFile(paths.d, result.d);
        WriteGridFile(paths.m, result.m);
        WriteAuxFile(paths.a, result.counts, result.centre.x, result.centre.y, result.pupil);
        return paths;
    }
};

TEST_F(NewInstallation, IsCalibratedOnceByTheToolAndExportsItsExams) {
    EXPECT_EQ(LastCalibration(), "");
    QDateTime before = QDateTime::currentDateTime();
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    std::string errors;
    ASSERT_EQ(RunProgram(CALIBRATE_INSTALLATION, {QString::fromStdString(programDir.string())}, &errors), 0) << errors;
    const QDateTime after = QDateTime::currentDateTime();

    // Each sphere file: its reference value, then what the instrument measures on it, ring by
    // ring, near the sphere's radius; as many rings on every sphere.
    std::vector<SphereFile> spheres;
    for (int k = 0; k < kCalibrationSphereCount; ++k) {
        SCOPED_TRACE(kRadii[k]);
        spheres.push_back(ReadSphereFile((calibrationDir / (std::to_string(k + 1) + ".txt")).string()));
        const std::vector<std::string> &lines = spheres.back().lines;
        ASSERT_GE(lines.size(), 9u);
        EXPECT_EQ(lines[0], kRadii[k]);
        EXPECT_EQ(lines.size(), spheres[0].lines.size());
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(ToReal('.', lines[i]), std::stod(kRadii[k]), 0.3);
    }
    // "Coef.txt": 32 lines whose lines take every sphere's measurement back to its radius.
    const std::vector<std::string> coef = SplitLines(ReadText(calibrationDir / "Coef.txt"));
    ASSERT_EQ(coef.size(), 32u);
    const std::optional<processing::CalibrationTable> table =
        processing::ReadCalibrationTable((calibrationDir / "Coef.txt").string());
    ASSERT_TRUE(table);
    for (std::size_t i = 1; i < spheres[0].lines.size() && i <= 16; ++i)
        for (int k = 0; k < kCalibrationSphereCount; ++k)
            EXPECT_NEAR(table->intercept[i - 1] + table->slope[i - 1] * ToReal('.', spheres[k].lines[i]),
                        std::stod(kRadii[k]), 0.01)
                << "ring " << i << ", sphere " << k + 1;

    // ULTIMACALIB: the moment of this calibration.
    const QDateTime moment = ParseCalibrationTime(QString::fromStdString(LastCalibration()));
    ASSERT_TRUE(moment.isValid()) << LastCalibration();
    EXPECT_GE(moment, before);
    EXPECT_LE(moment, after);
    const QDateTime coefWritten = QFileInfo(QString::fromStdString((calibrationDir / "Coef.txt").string())).lastModified();
    EXPECT_LE(std::abs(moment.secsTo(coefWritten)), 1);

    // An exam of the installation exports with the five calibration blocks as the files hold them.
    const ExamPaths exam = MeasureExam();
    const std::string exported = (dir.path() / "exame.exp").string();
    const std::array<std::string, 7> header = {"Paciente", "1", "", "Olho Direito", "01/12/2026", "10:00:00", "Médico"};
    WriteExportFile(exported, BuildExportLines(header, exam, calibrationDir.string()));
    const std::vector<std::string> lines = ReadExportFile(exported);
    std::vector<std::vector<std::string>> blocks(1);
    for (const std::string &line : lines) {
        if (line == "#") blocks.emplace_back();
        else blocks.back().push_back(line);
    }
    ASSERT_EQ(blocks.size(), 9u);  // header, d, m, a, four spheres, coefficients
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(blocks[3 + n], spheres[n - 1].lines) << n << ".txt";
    EXPECT_EQ(blocks[8], coef);

    // A second run, as every rebuild makes one, replaces nothing.
    const auto calibration = Snapshot(calibrationDir);
    const std::string configuration = ReadText(ini);
    ASSERT_EQ(RunProgram(CALIBRATE_INSTALLATION, {QString::fromStdString(programDir.string())}, &errors), 0) << errors;
    EXPECT_EQ(Snapshot(calibrationDir), calibration);
    EXPECT_EQ(ReadText(ini), configuration);
}

// What the calibration directory already holds (name and content), and ULTIMACALIB before.
struct ExistingCalibrationCase {
    const char *name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string lastCalibration;
    bool lastCalibrationFromCoefficients;  // ULTIMACALIB becomes the time "Coef.txt" was written
};

TEST_F(NewInstallation, AnExistingCalibrationIsNeverReplaced) {
    const std::string coef = JoinLines(std::vector<std::string>(32, "1"));
    const std::string sphere = "7.73\r\n7.70\r\n";
    const ExistingCalibrationCase cases[] = {
        {"the operator's complete calibration",
         {{"1.txt", sphere}, {"2.txt", sphere}, {"3.txt", sphere}, {"4.txt", sphere}, {"Coef.txt", coef}},
         "05/03/2026 14:07:09", false},
        {"an unfinished calibration: one sphere captured", {{"2.txt", sphere}}, "05/03/2026 14:07:09", false},
        {"kept data under a new configuration", {{"Coef.txt", coef}}, "", true},
        {"kept sphere files without coefficients under a new configuration", {{"1.txt", sphere}}, "", false},
    };
    for (const ExistingCalibrationCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &entry : fs::directory_iterator(calibrationDir)) fs::remove(entry.path());
        for (const auto &[name, content] : c.files) dir.Write("orvia/dados/Calibração/" + name, content);
        IniFile(ini).WriteString("MODULOS", "ULTIMACALIB", c.lastCalibration);
        const auto calibration = Snapshot(calibrationDir);
        const auto data = Snapshot(dataDir);

        const InstallationCalibration result = CalibrateInstallation(programDir.string());
        EXPECT_EQ(result.outcome, InstallationCalibrationOutcome::AlreadyCalibrated);
        EXPECT_EQ(Snapshot(calibrationDir), calibration);
        EXPECT_EQ(Snapshot(dataDir), data);
        if (c.lastCalibrationFromCoefficients) {
            QDateTime written = QFileInfo(QString::fromStdString((calibrationDir / "Coef.txt").string())).lastModified();
            written.setTime(QTime(written.time().hour(), written.time().minute(), written.time().second()));
            EXPECT_EQ(LastCalibration(), written.toString(kCalibrationTimeFormat).toStdString());
        } else {
            EXPECT_EQ(LastCalibration(), c.lastCalibration);
        }
    }
}

// Installations whose spheres cannot be calibrated (their camera's scale puts the rings out of
// the processing's reach): nothing is left in the data directory and the configuration stays.
TEST_F(NewInstallation, ACalibrationThatFailsLeavesNothing) {
    const struct {
        const char *name;
        const char *mmPerPixel;
    } cases[] = {
        {"the processing refuses a sphere", "0.2"},
        {"a sphere shows fewer rings than the first", "0.01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IniFile(ini).WriteString("ORVIA", "FATORCORRECAO", c.mmPerPixel);
        const auto data = Snapshot(dataDir);
        const std::set<fs::path> entries(fs::directory_iterator(dataDir), fs::directory_iterator{});
        const std::string configuration = ReadText(ini);
        EXPECT_ANY_THROW(CalibrateInstallation(programDir.string()));
        EXPECT_EQ(std::set<fs::path>(fs::directory_iterator(dataDir), fs::directory_iterator{}), entries);
        EXPECT_EQ(Snapshot(dataDir), data);
        EXPECT_TRUE(fs::is_empty(calibrationDir));
        EXPECT_EQ(ReadText(ini), configuration);
    }
}

TEST_F(NewInstallation, ARealInstrumentIsNotCalibratedWithTheVirtualSpheres) {
    IniFile(ini).WriteString("ORVIA", "TIPO", "1");
    const std::string configuration = ReadText(ini);
    EXPECT_EQ(CalibrateInstallation(programDir.string()).outcome, InstallationCalibrationOutcome::RealInstrument);
    EXPECT_TRUE(fs::is_empty(calibrationDir));
    EXPECT_EQ(ReadText(ini), configuration);
}

}  // namespace
}  // namespace orvia::calibration

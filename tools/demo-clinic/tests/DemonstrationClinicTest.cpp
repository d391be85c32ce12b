// The demonstration clinic: made once on the empty tables of a new installation, with exam
// files that read back as measurements; never over a clinic in use; nothing left by a failure.
#include "DemonstrationClinic.h"

#include "DataModule.h"
#include "ExamFiles.h"
#include "TempDir.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace orvia::demo {
namespace {

namespace fs = std::filesystem;
using records::TDMPrincipal;
using records::TTable;

// A new installation: ORVIA.INI in the program directory, the empty tables, an empty EXAMES.
struct NewInstallation {
    orvia::testing::TempDir dir;
    std::string programDir = dir / "programa";
    std::string dataDir = dir / "dados";
    std::string databaseDir = dir / "dados/Banco de Dados";
    std::string examsDir = dir / "dados/EXAMES";

    NewInstallation() {
        fs::create_directories(examsDir);
        dir.Write("programa/ORVIA.INI",
                  "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\nz0=-120\r\n\r\n[DIRETORIOS]\r\nDIRCT=" + dataDir +
                      "\r\nBANCODADOS=" + databaseDir + "\r\nEXAMES=" + examsDir + "\r\n");
        records::CreateMissingTables(QString::fromStdString(databaseDir));
    }
    std::unique_ptr<TDMPrincipal> Data() const {
        auto data = std::make_unique<TDMPrincipal>(QString::fromStdString(databaseDir));
        for (TTable *table : {&data->tblMedicos, &data->tblPacientes, &data->tblExames}) EXPECT_TRUE(table->Open());
        data->tblExames.ClearMasterLink();
        data->tblExames.SetIndexName({});
        return data;
    }
    // Rows of physicians, patients and exams.
    std::array<int, 3> Rows() const {
        auto data = Data();
        return {data->tblMedicos.RecordCount(), data->tblPacientes.RecordCount(), data->tblExames.RecordCount()};
    }
    std::string Marker() const { return (fs::path(dataDir) / kDemonstrationMarker).string(); }
    std::set<std::string> ExamsDirEntries() const {
        std::set<std::string> entries;
        for (const auto &entry : fs::recursive_directory_iterator(examsDir)) entries.insert(entry.path().string());
        return entries;
    }
};

// Mean power of the central rings over the meridians where they are valid.
double CentralPower(const ExamData &exam) {
    double sum = 0;
    int n = 0;
    for (int k = 0; k < kMeridians; ++k)
        for (int ring = 1; ring <= 3; ++ring)
            if (exam.counts[k] >= ring) {
                sum += exam.d[k][ring];
                ++n;
            }
    return n ? sum / n : 0;
}

TEST(DemonstrationClinicTest, IsMadeOnceWithExamsOfBothEyesThatReadBack) {
    NewInstallation installation;
    const DemonstrationClinic clinic = MakeDemonstrationClinic(installation.programDir);
    ASSERT_EQ(clinic.outcome, DemonstrationOutcome::Created);
    EXPECT_EQ(clinic.markerPath, installation.Marker());
    EXPECT_EQ(clinic.patients.size(), 6u);
    ASSERT_GE(clinic.exams.size(), 10u);

    auto data = installation.Data();
    ASSERT_EQ(data->tblMedicos.RecordCount(), 1);
    EXPECT_EQ(data->tblMedicos.Key(), clinic.physician);
    EXPECT_EQ(data->tblMedicos.AsString(QStringLiteral("Nome")), QStringLiteral("Dra. Helena Moraes"));
    EXPECT_FALSE(data->tblMedicos.IsNull(QStringLiteral("CRM")));
    EXPECT_FALSE(data->tblMedicos.IsNull(QStringLiteral("RG")));

    ASSERT_EQ(data->tblPacientes.RecordCount(), 6);
    QSet<QString> names;
    for (TTable &p = data->tblPacientes; !p.Eof(); p.Next()) {
        names.insert(p.AsString(QStringLiteral("Nome")));
        EXPECT_EQ(p.AsInteger(QStringLiteral("CodMedico")), clinic.physician);
        EXPECT_TRUE(p.AsDate(QStringLiteral("DataNascimento")).isValid());
        EXPECT_FALSE(p.IsNull(QStringLiteral("Sexo")));
    }
    EXPECT_EQ(names.size(), 6);

    // Every exam: a complete row, three files under its key that read back as a measurement.
    ASSERT_EQ(data->tblExames.RecordCount(), static_cast<int>(clinic.exams.size()));
    const ExamFiles files(installation.examsDir);
    std::map<std::pair<int, QString>, std::vector<std::pair<QDate, double>>> eyes;  // (patient, eye) -> exams
    int diagnosed = 0, remarked = 0;
    for (TTable &e = data->tblExames; !e.Eof(); e.Next()) {
        const int patient = e.AsInteger(QStringLiteral("CodPaciente"));
        const QString eye = e.AsString(QStringLiteral("Olho"));
        const QDate date = e.AsDate(QStringLiteral("Data"));
        SCOPED_TRACE("exam " + std::to_string(e.Key()));
        EXPECT_NE(std::find(clinic.patients.begin(), clinic.patients.end(), patient), clinic.patients.end());
        EXPECT_EQ(e.AsInteger(QStringLiteral("CodResp")), clinic.physician);
        EXPECT_TRUE(eye == QStringLiteral("OD") || eye == QStringLiteral("OS"));
        EXPECT_EQ(e.AsString(QStringLiteral("TipoExame")), QStringLiteral("T"));
        EXPECT_TRUE(date.isValid() && date <= QDate::currentDate() && date.dayOfWeek() <= 5);
        EXPECT_TRUE(e.AsTime(QStringLiteral("Hora")).isValid());
        diagnosed += !e.IsNull(QStringLiteral("Diag"));
        remarked += !e.IsNull(QStringLiteral("Observacao"));

        const ExamPaths paths = PatientExamPaths(installation.examsDir, patient, e.Key());
        ExamData exam;
        ASSERT_TRUE(files.ReadExam(paths, exam));
        EXPECT_NEAR(exam.centre.x, 320, 8);
        EXPECT_NEAR(exam.centre.y, 240, 8);
        int measured = 0;
        for (int k = 0; k < kMeridians; ++k) measured += exam.counts[k] >= 12;
        EXPECT_GT(measured, 250);
        EXPECT_TRUE(exam.pupil.found());
        const double power = CentralPower(exam);
        EXPECT_GT(power, 38);
        EXPECT_LT(power, 62);  // a keratoconus reaches the high fifties
        // Ring edges move outwards on the horizontal meridian.
        for (int ring = 1; ring <= exam.counts[179]; ++ring) EXPECT_GT(exam.m[179][ring], exam.m[179][ring - 1]);
        eyes[{patient, eye}].push_back({date, power});
    }
    EXPECT_GT(diagnosed, 0);
    EXPECT_GT(remarked, 0);

    // Both eyes of every patient; repeated exams of an eye on different days, one of them a
    // cornea whose centre steepens from exam to exam.
    int repeated = 0, progressing = 0;
    for (int patient : clinic.patients) {
        EXPECT_TRUE(eyes.count({patient, QStringLiteral("OD")})) << patient;
        EXPECT_TRUE(eyes.count({patient, QStringLiteral("OS")})) << patient;
    }
    for (const auto &[eye, exams] : eyes) {
        if (exams.size() < 2) continue;
        ++repeated;
        std::set<QDate> dates;
        for (const auto &exam : exams) dates.insert(exam.first);
        EXPECT_EQ(dates.size(), exams.size());
        bool steeper = exams.size() >= 3;
        for (std::size_t i = 1; i < exams.size(); ++i)
            steeper = steeper && exams[i].first > exams[i - 1].first && exams[i].second > exams[i - 1].second + 0.3;
        progressing += steeper;
    }
    EXPECT_GE(repeated, 3);
    EXPECT_EQ(progressing, 1);

    // Refractive surgery on both eyes of one patient: four exams in time order, the second
    // clearly flatter than the first, the two follow-ups slightly steeper than the second.
    int operated = 0;
    for (const auto &[eye, exams] : eyes) {
        if (exams.size() != 4) continue;
        auto ordered = exams;
        std::sort(ordered.begin(), ordered.end());
        operated += ordered[1].second < ordered[0].second - 3 && ordered[2].second > ordered[1].second &&
                    ordered[3].second > ordered[1].second && ordered[3].second < ordered[0].second - 2;
    }
    EXPECT_EQ(operated, 2);

    // The marker says what it is; a second run finds it and does nothing.
    std::ifstream marker(installation.Marker());
    std::string line;
    ASSERT_TRUE(std::getline(marker, line));
    EXPECT_NE(line.find("Clínica de demonstração"), std::string::npos);
    const auto entries = installation.ExamsDirEntries();
    data.reset();
    const DemonstrationClinic again = MakeDemonstrationClinic(installation.programDir);
    EXPECT_EQ(again.outcome, DemonstrationOutcome::AlreadyMade);
    EXPECT_TRUE(again.exams.empty());
    EXPECT_EQ(installation.Rows(), (std::array<int, 3>{1, 6, static_cast<int>(clinic.exams.size())}));
    EXPECT_EQ(installation.ExamsDirEntries(), entries);
}

TEST(DemonstrationClinicTest, DoesNothingOverAClinicInUseOrAfterItWasMade) {
    struct Case {
        const char *what;
        bool physician, patient, marker;
        DemonstrationOutcome expected;
    };
    const Case cases[] = {
        {"a physician registered", true, false, false, DemonstrationOutcome::ClinicInUse},
        {"a patient registered", false, true, false, DemonstrationOutcome::ClinicInUse},
        {"the demonstration deleted, its marker left", false, false, true, DemonstrationOutcome::AlreadyMade},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NewInstallation installation;
        {
            auto data = installation.Data();
            if (c.physician) {
                data->tblMedicos.Append();
                data->tblMedicos.SetValue(QStringLiteral("Nome"), QStringLiteral("Dr. Paulo Mendes"));
                ASSERT_TRUE(data->tblMedicos.Post());
            }
            if (c.patient) {
                data->tblPacientes.Append();
                data->tblPacientes.SetValue(QStringLiteral("Nome"), QStringLiteral("Sônia Ribeiro"));
                ASSERT_TRUE(data->tblPacientes.Post());
            }
        }
        if (c.marker) installation.dir.Write("dados/" + std::string(kDemonstrationMarker), "feita\r\n");
        const auto rows = installation.Rows();

        const DemonstrationClinic clinic = MakeDemonstrationClinic(installation.programDir);
        EXPECT_EQ(clinic.outcome, c.expected);
        EXPECT_EQ(clinic.physician, 0);
        EXPECT_TRUE(clinic.patients.empty());
        EXPECT_EQ(installation.Rows(), rows);
        EXPECT_TRUE(installation.ExamsDirEntries().empty());
        EXPECT_EQ(fs::exists(installation.Marker()), c.marker);
    }
}

TEST(DemonstrationClinicTest, AFailureLeavesNeitherRowsNorFilesNorMarker) {
    // Tables that were never created: refused before anything is measured.
    {
        NewInstallation installation;
        fs::remove_all(installation.databaseDir);
        fs::create_directories(installation.databaseDir);
        EXPECT_THROW(MakeDemonstrationClinic(installation.programDir), records::DatabaseError);
        EXPECT_FALSE(fs::exists(installation.Marker()));
    }
    // The first exam's files cannot be written (a stray file where the first patient's
    // directory goes): its row, and every row before it, is gone.
    NewInstallation installation;
    installation.dir.Write("dados/EXAMES/1", "não é um diretório");
    EXPECT_THROW(MakeDemonstrationClinic(installation.programDir), std::exception);
    EXPECT_EQ(installation.Rows(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(installation.ExamsDirEntries(), std::set<std::string>{installation.examsDir + "/1"});
    EXPECT_TRUE(fs::is_regular_file(installation.examsDir + "/1"));
    EXPECT_FALSE(fs::exists(installation.Marker()));
}

}  // namespace
}  // namespace orvia::demo

// A clinic for the report tests, made in code: the five tables, a physician, a patient with
// toric exams of both eyes whose files the built map plug-ins measure, and the clinic's data.
#pragma once

#include "DataModule.h"
#include "ExamFiles.h"
#include "Findings.h"
#include "ReportSettings.h"
#include "Schema.h"
#include "TempDir.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace orvia::reports::testing {

// Regular astigmatism: `base` + `cylinder` x cos^2 of the angle from the steep meridian; the
// apex in column 0 and 16 rings 11 pixels apart.
inline ExamData ToricExam(double base, double cylinder, int steepMeridian) {
    // Value-initialised, so every field not set below stays zero.
    ExamData exam{};
    for (int k = 0; k < kMeridians; ++k) {
        // k counts from 0 and meridians from 1, so meridian k+1 is measured against the steep one
        // in degrees. For ToricExam(43.0, 1.5, 90), meridian 90 gets 43.0 + 1.5 = 44.5, and a
        // meridian 90 degrees away gets cos 0, that is 43.0.
        const double c = std::cos(((k + 1) - steepMeridian) * M_PI / 180.0);
        // Every meridian claims 16 measured rings.
        exam.counts[k] = 16;
        for (int j = 0; j < kRings; ++j) {
            // Ring j lies 11 j pixels out, so ring 0 is at the apex in column 0.
            exam.m[k][j] = 11.0 * j;
            // The power is the same on every ring of a meridian and varies only with its angle.
            exam.d[k][j] = base + cylinder * c * c;
        }
    }
    // The pupil box spans 300..340 by 220..260, so it is centred on the exam centre (320, 240).
    exam.centre = {320, 240};
    exam.pupil = {300, 220, 340, 260};
    return exam;
}

// Each test gets a fresh temporary directory, database, settings and patient, so tests cannot see
// each other's rows or files.
struct ReportFixture : ::testing::Test {
    orvia::testing::TempDir dir;
    std::unique_ptr<records::TDMPrincipal> data;
    ReportSettings settings;
    int physician = 0;
    int patient = 0;
    std::vector<ExamListItem> items;  // as the explorer lists them: OD first, then OS

    // The order matters here. The tables exist before TDMPrincipal opens them, the physician is
    // posted before the patient that refers to it by CodMedico, and the patient is posted before
    // its exams.
    void SetUp() override {
        const std::string databaseDir = dir / "Banco de Dados";
        records::CreateMissingTables(QString::fromStdString(databaseDir));
        data = std::make_unique<records::TDMPrincipal>(QString::fromStdString(databaseDir));
        // An ASSERT failure here ends SetUp, and with it the test body.
        for (records::TTable *table : {&data->tblMedicos, &data->tblPacientes, &data->tblExames, &data->tblLaudos})
            ASSERT_TRUE(table->Open());
        settings.programDir = QString::fromStdString(dir.path().string());
        settings.reportsDir = dir / "LAUDOS";
        settings.examsDir = dir / "EXAMES";
        // MAP_DIR is a compile-time macro naming the directory that holds the built map plug-ins.
        settings.mapDir = QStringLiteral(MAP_DIR);
        settings.correctionFactor = 0.024;
        // Only the reports root is created. The patient's subdirectory is left to StoreReport,
        // which lets a store test block it with a plain file.
        std::filesystem::create_directories(settings.reportsDir);

        data->tblMedicos.Append();
        data->tblMedicos.SetValue("Nome", "Dra. Helena Prado");
        ASSERT_TRUE(data->tblMedicos.Post());
        // Key() read right after Post gives the new row's code, which the patient row and the
        // exams then refer to.
        physician = data->tblMedicos.Key();
        data->tblPacientes.Append();
        data->tblPacientes.SetValue("Nome", "Maria Aparecida Souza");
        data->tblPacientes.SetValue("CodMedico", physician);
        ASSERT_TRUE(data->tblPacientes.Post());
        patient = data->tblPacientes.Key();
        // Right eye steep at meridian 90 with cylinder 1.5; left eye steep at 180 with cylinder
        // 0.75. Both are on the same day.
        AddExam("OD", QDate(2024, 3, 5), QTime(10, 32, 7), ToricExam(43.0, 1.5, 90));
        AddExam("OS", QDate(2024, 3, 5), QTime(10, 40, 0), ToricExam(42.5, 0.75, 180));
        // Clinic data in an INI file with CR LF lines, placed under "dados", which ORVIA.INI names
        // as DIRCT.
        dir.Write("dados/DadosClinica.ini",
                  "[DADOS]\r\nNome=Clínica de Olhos Vista Clara\r\nEndereco=Rua das Acácias, 120 - Centro\r\n"
                  "CidadeEst=Campinas - SP\r\nFone=(19) 3232-4545\r\n");
        dir.Write("ORVIA.INI", "[DIRETORIOS]\r\nDIRCT=dados\r\n");
    }

    // The row is posted first, because its code names the exam files. Then the files are written
    // and the list item is added. EXPECT is used instead of ASSERT because ASSERT macros only work
    // in functions returning void.
    int AddExam(const char *eye, QDate date, QTime time, const ExamData &exam) {
        records::TTable &exams = data->tblExames;
        exams.Append();
        exams.SetValue("CodPaciente", patient);
        exams.SetValue("CodResp", physician);
        exams.SetValue("Olho", eye);
        exams.SetValue("Data", date);
        exams.SetValue("Hora", time);
        exams.SetValue("TipoExame", "T");
        EXPECT_TRUE(exams.Post());
        const int code = exams.Key();
        std::filesystem::create_directories(PatientDirectory(settings.examsDir, patient));
        WriteExamFiles(PatientExamPaths(settings.examsDir, patient, code), exam);
        // Captions look like "OD - 05/03/2024 10:32:07", and items keep the order in which the
        // exams were added.
        items.push_back({QStringLiteral("%1 - %2 %3").arg(QString::fromUtf8(eye), date.toString("dd/MM/yyyy"),
                                                         time.toString("HH:mm:ss")),
                         code});
        return code;
    }

    // The rows of the reports table: code, patient, right exam, left exam.
    std::vector<std::array<int, 4>> Reports() const {
        std::vector<std::array<int, 4>> rows;
        QSqlQuery query(data->database());
        // Ordered by code, so rows come in the order they were stored. An absent eye shows as -1,
        // as StoreReport is given.
        EXPECT_TRUE(query.exec("SELECT Codigo, CodPaciente, MedidaOD, MedidaOS FROM Laudos.Laudos ORDER BY Codigo"));
        while (query.next())
            rows.push_back({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt()});
        return rows;
    }
    // The report's file path for the fixture's patient.
    std::string ReportFile(int code) const { return ReportFilePath(settings.reportsDir, patient, code); }
};

}  // namespace orvia::reports::testing

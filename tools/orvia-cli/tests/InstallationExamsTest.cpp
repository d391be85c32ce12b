// The patient header orvia-cli compare gives an exam of the installation's tables.
#include "DataModule.h"
#include "InstallationExams.h"
#include "TempDir.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <filesystem>

namespace orvia::cli {
namespace {

namespace fs = std::filesystem;

// Builds a throw-away installation: a tabelas directory with every table created, an empty EXAMES
// root, one physician, and two patients with one exam each. The members initialise in declaration
// order, so dir must stay first: tables and exams are both paths under it.
struct Installation {
    testing::TempDir dir;
    QString tables = QString::fromStdString(dir / "tabelas");
    std::string exams = dir / "EXAMES";
    // Keys handed out by Post, filled in by the constructor; the tests build exam paths and
    // expected headers from them instead of assuming particular numbers.
    int physician = 0, thiago = 0, ana = 0, thiagoExam = 0, anaExam = 0;

    Installation() {
        fs::create_directories(dir.path() / "tabelas");
        fs::create_directories(exams);
        records::CreateMissingTables(tables);
        records::TDMPrincipal data(tables);
        for (records::TTable *table : {&data.tblMedicos, &data.tblPacientes, &data.tblExames}) EXPECT_TRUE(table->Open());
        data.tblMedicos.Append();
        data.tblMedicos.SetValue("Nome", QStringLiteral("Dra. Helena Moraes"));
        EXPECT_TRUE(data.tblMedicos.Post());
        physician = data.tblMedicos.Key();
        const auto patient = [&](const QString &name, const QString &rg) {
            data.tblPacientes.Append();
            data.tblPacientes.SetValue("Nome", name);
            data.tblPacientes.SetValue("RG", rg);
            EXPECT_TRUE(data.tblPacientes.Post());
            return data.tblPacientes.Key();
        };
        // The exam row sets no patient code of its own, so the patient table is first positioned
        // on the patient with Locate. The tests then expect each exam to be found under that
        // patient's folder.
        const auto exam = [&](int of, const QString &eye, QDate date, QTime time) {
            EXPECT_TRUE(data.tblPacientes.Locate(of));
            data.tblExames.Append();
            data.tblExames.SetValue("Olho", eye);
            data.tblExames.SetValue("Data", date);
            data.tblExames.SetValue("Hora", time);
            // Every exam names the one physician, whose name ends each header.
            data.tblExames.SetValue("CodResp", physician);
            EXPECT_TRUE(data.tblExames.Post());
            return data.tblExames.Key();
        };
        thiago = patient(QStringLiteral("Thiago Martins Ribeiro"), QStringLiteral("38.275.140-9"));
        ana = patient(QStringLiteral("Ana Lima"), QStringLiteral("1"));
        thiagoExam = exam(thiago, QStringLiteral("OS"), {2026, 4, 17}, {9, 2, 30});
        // Ana's exam is written last, so the patient table is left standing on Ana. Looking up
        // Thiago's exam first therefore shows whether Header finds the patient for itself.
        anaExam = exam(ana, QStringLiteral("OD"), {2026, 5, 1}, {10, 0, 0});
    }
    // The layout Header reads: EXAMES/<patient key>/<exam code>. For a patient key 1 and an exam
    // code 1 this gives ".../EXAMES/1/1".
    std::string Exam(int patient, int code) const { return exams + "/" + std::to_string(patient) + "/" + std::to_string(code); }
};

TEST(InstallationExams, NamesAnExamOfTheTablesAsTheExplorerDoes) {
    const Installation installation;
    const InstallationExams exams(installation.tables, QString::fromStdString(installation.exams));
    // The header holds name, patient key as text, RG, the eye spelled out ("OS" becomes "Olho
    // Esquerdo"), the date as dd/MM/yyyy, the time as hh:mm:ss, and the physician.
    EXPECT_EQ(exams.Header(installation.Exam(installation.thiago, installation.thiagoExam)),
              (QStringList{"Thiago Martins Ribeiro", QString::number(installation.thiago), "38.275.140-9", "Olho Esquerdo",
                           "17/04/2026", "09:02:30", "Dra. Helena Moraes"}));
    // Found whatever the patient the tables stood on before.
    EXPECT_EQ(exams.Header(installation.Exam(installation.ana, installation.anaExam)).value(3), "Olho Direito");
}

TEST(InstallationExams, OtherFilesHaveNoPatient) {
    const Installation installation;
    const InstallationExams exams(installation.tables, QString::fromStdString(installation.exams));
    // The same patient and exam numbers as a real exam, so only the root folder differs from a
    // path Header accepts.
    const std::string elsewhere = (installation.dir.path() / "copia" / std::to_string(installation.thiago) /
                                   std::to_string(installation.thiagoExam))
                                      .string();
    fs::create_directories(installation.dir / "copia");
    // The last path has the patient's folder but a non-numeric exam name, like an example exam's
    // file name.
    for (const std::string &path :
         {elsewhere,                                                          // not under EXAMES
          installation.Exam(installation.ana, installation.thiagoExam),       // another patient's exam
          installation.Exam(installation.thiago, installation.anaExam + 10),  // no such exam
          installation.exams + "/" + std::to_string(installation.thiago) + "/Normal01"})
        EXPECT_TRUE(exams.Header(path).isEmpty()) << path;
    // No tables at all.
    const InstallationExams none(QString::fromStdString(installation.dir / "vazio"), QString::fromStdString(installation.exams));
    // The vazio directory is never created, so there are no tables to look in; Header must still
    // give an empty list.
    EXPECT_TRUE(none.Header(installation.Exam(installation.thiago, installation.thiagoExam)).isEmpty());
}

}  // namespace
}  // namespace orvia::cli

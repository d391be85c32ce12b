// orvia-demo-clinic PROGRAM_DIR: makes the demonstration clinic of the installation in
// PROGRAM_DIR the first time it runs on empty tables; afterwards it does nothing.
// orvia-demo-clinic --large PROGRAM_DIR EXAMS REPORT_EVERY: adds a made-up clinic of EXAMS
// exams with their files (copies of the example exams) and a report every REPORT_EVERY exams.
#include "DataModule.h"
#include "DemonstrationClinic.h"
#include "IniFile.h"
#include "LargeClinicFiles.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>

namespace {

int MakeLarge(const std::string &programDir, int exams, int reportEvery) {
    const orvia::IniFile ini(QDir(QString::fromStdString(programDir)).filePath("ORVIA.INI").toStdString());
    const auto directory = [&](const char *key) { return QString::fromStdString(ini.ReadString("DIRETORIOS", key, "")); };
    const QString database = directory("BANCODADOS");
    orvia::records::CreateMissingTables(database);
    orvia::records::TDMPrincipal data(database);
    const int patients = std::max(1, exams / 4);
    const orvia::demo::GeneratedClinic clinic =
        orvia::demo::GenerateLargeClinic(data, std::max(1, patients / 50), patients, exams, 2024);
    const orvia::demo::LargeClinicFiles files = orvia::demo::WriteLargeClinicFiles(
        data, clinic, directory("EXEMPLOS"), directory("EXAMES"), directory("LAUDOS"), reportEvery);
    std::cout << "Clínica grande criada: " << clinic.patients.count() << " pacientes, " << clinic.exams.count()
              << " exames (" << files.examFiles << " arquivos), " << files.reports << " laudos" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const bool large = argc == 5 && std::string(argv[1]) == "--large";
    if (argc != 2 && !large) {
        std::cerr << "uso: orvia-demo-clinic DIRETORIO_DO_PROGRAMA\n"
                     "     orvia-demo-clinic --large DIRETORIO_DO_PROGRAMA EXAMES LAUDO_A_CADA"
                  << std::endl;
        return 2;
    }
    try {
        if (large) return MakeLarge(argv[2], std::stoi(argv[3]), std::stoi(argv[4]));
        const orvia::demo::DemonstrationClinic clinic = orvia::demo::MakeDemonstrationClinic(argv[1]);
        if (clinic.outcome == orvia::demo::DemonstrationOutcome::Created)
            std::cout << "Clínica de demonstração criada: " << clinic.patients.size() << " pacientes, "
                      << clinic.exams.size() << " exames" << std::endl;
    } catch (const std::exception &error) {
        std::cerr << "orvia-demo-clinic: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}

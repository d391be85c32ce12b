// orvia-demo-clinic PROGRAM_DIR: makes the demonstration clinic of the installation in
// PROGRAM_DIR the first time it runs on empty tables; afterwards it does nothing.
#include "DemonstrationClinic.h"

#include <QCoreApplication>

#include <exception>
#include <iostream>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "uso: orvia-demo-clinic DIRETORIO_DO_PROGRAMA" << std::endl;
        return 2;
    }
    try {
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

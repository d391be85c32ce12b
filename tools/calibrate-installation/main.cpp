// orvia-calibrate-installation PROGRAM_DIR: calibrates the virtual instrument of the
// installation in PROGRAM_DIR with its four reference spheres, unless a calibration is
// already there; afterwards it does nothing.
#include "InstallationCalibration.h"

#include "CalibrationTime.h"

#include <QCoreApplication>

#include <exception>
#include <iostream>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "uso: orvia-calibrate-installation DIRETORIO_DO_PROGRAMA" << std::endl;
        return 2;
    }
    try {
        using namespace orvia::calibration;
        const InstallationCalibration calibration = CalibrateInstallation(argv[1]);
        if (calibration.outcome == InstallationCalibrationOutcome::Calibrated)
            std::cout << "Instrumento virtual calibrado em " << calibration.directory << " ("
                      << calibration.moment.toString(kCalibrationTimeFormat).toStdString() << ")" << std::endl;
    } catch (const std::exception &error) {
        std::cerr << "orvia-calibrate-installation: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}

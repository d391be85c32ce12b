// orvia-example-exams PROGRAM_DIR: writes into the EXEMPLOS directory of the installation in
// PROGRAM_DIR the example exam files it lacks, and rewrites an example whose m grid does not
// start at the apex (column 0 at radius 0: an example written before that convention, or
// damaged); other existing files are left alone.
#include "ExampleCorneas.h"

#include "ExamFiles.h"
#include "IniFile.h"
#include "Installation.h"
#include "RingProcessing.h"
#include "VirtualInstrument.h"

#include <filesystem>
#include <iostream>

int main(int argc, char **argv) {
    using namespace orvia;
    if (argc != 2) {
        std::cerr << "uso: orvia-example-exams DIRETORIO_DO_PROGRAMA" << std::endl;
        return 2;
    }
    const std::filesystem::path programDirectory(argv[1]);
    const IniFile ini((programDirectory / "ORVIA.INI").string());
    const std::string examples = ini.ReadString("DIRETORIOS", "EXEMPLOS", "");
    if (examples.empty() || !std::filesystem::is_directory(examples)) {
        std::cerr << "orvia-example-exams: ORVIA.INI não indica um diretório EXEMPLOS existente" << std::endl;
        return 2;
    }
    // The examples are measured as the installation's instrument sees them, uncorrected.
    processing::InstallationSettings settings = processing::ReadInstallationSettings(programDirectory.string());
    settings.calibration.reset();
    instrument::CameraSettings camera;
    camera.mmPerPixel = ini.ReadFloat("ORVIA", "FATORCORRECAO", camera.mmPerPixel);
    camera.z0 = settings.z0;

    const ExamFiles reader(examples);
    // Whether the example's m grid holds the apex in column 0 of every meridian.
    const auto startsAtApex = [&](const std::string &mPath) {
        ExamData exam;
        try {
            reader.ReadMGrid(mPath, exam);
        } catch (const std::exception &) {
            return false;
        }
        for (int k = 0; k < kMeridians; ++k)
            if (exam.m[static_cast<std::size_t>(k)][0] != 0.0) return false;
        return true;
    };

    int written = 0;
    for (const examples::ExampleEye &eye : examples::ExampleEyes()) {
        const ExamPaths paths = ExampleExamPaths(examples, eye.name);
        bool hasM = std::filesystem::exists(paths.m), hasD = std::filesystem::exists(paths.d),
             hasA = std::filesystem::exists(paths.a);
        if (hasM && !startsAtApex(paths.m)) hasM = hasD = hasA = false;  // the whole example anew
        if (hasM && hasD && hasA) continue;
        camera.upperLid = eye.upperLid;
        camera.lowerLid = eye.lowerLid;
        camera.noiseSeed = static_cast<unsigned>(1 + written);
        const Bitmap frame = instrument::RenderFrontal(*instrument::ParseCornea(eye.cornea), {}, camera);
        const processing::FrameResult result = processing::ProcessFrame(processing::ToGrey(frame), camera.mmPerPixel, settings);
        if (result.code != processing::kUsable) {
            std::cerr << "orvia-example-exams: " << eye.name << " (" << eye.cornea << ") recusado, código " << result.code
                      << std::endl;
            return 1;
        }
        if (!hasD) WriteGridFile(paths.d, result.d);
        if (!hasM) WriteGridFile(paths.m, result.m);
        if (!hasA) WriteAuxFile(paths.a, result.counts, result.centre.x, result.centre.y, result.pupil);
        ++written;
    }
    if (written > 0) std::cout << written << " exames de exemplo escritos em " << examples << std::endl;
    return 0;
}

// Visualizar (the map plug-ins' thumbnail entry point) on whole exams: the input is the text
// of an exam's m, d and a files, separated by lines "#", read by the program's readers. An
// exam the check passes goes through the entry point, axial, tangential or refractive (the
// rebuilt profile and its refraction); every exam, checked
// or not, goes through the computation behind it too (interpolation, scale, surface grid,
// keratometry, thumbnail), so that no value in a file holds a loop or reaches a cast,
// whatever the check lets through. No crash, no hang, no undefined behaviour; an exam the
// check refuses is refused by the entry point.
#include "ExamCheck.h"
#include "ExamFiles.h"
#include "FuzzSupport.h"
#include "MapComputation.h"
#include "MapModule.h"
#include "MemoryStream.h"
#include "PluginSupport.h"

#include <QApplication>

#include <cstring>
#include <memory>

using namespace orvia;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::WriteSeedsIfAsked([](const auto &seed) {
        for (const fuzz::ExampleTexts &example : fuzz::SeedExamples()) seed(example.m + "\n#\n" + example.d + "\n#\n" + example.a);
    });
    // One application for the whole run, as the program has: the entry point then makes none.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication *application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string_view> parts = fuzz::SplitParts(input, 3);
    if (parts.size() != 3) return 0;
    auto exam = std::make_unique<ExamData>();
    const ExamFiles files("EXAMES", '.');
    try {
        files.ReadGridText(parts[0], "m.txt", exam->m);
        files.ReadGridText(parts[1], "d.txt", exam->d);
        files.ReadAuxText(parts[2], "a.txt", *exam);
    } catch (const ConversionError &) {
        return 0;
    }
    // The last byte picks the module (axial, tangential or refractive) and the factor (a few
    // of the installations' values).
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    const maps::MapModuleKind &kind =
        pick % 3 == 1 ? maps::kTangentialModule : pick % 3 == 2 ? maps::kRefractiveModule : maps::kAxialModule;
    const int factorPick = pick / 3 % 4;
    const double factor = factorPick == 0 ? 0.024 : factorPick == 1 ? 0.02 : factorPick == 2 ? 0.03 : 0.0155;

    const bool passes = !FindExamFault(*exam);
    if (passes) {
        MemoryStream thumbnail;
        OrviaKeratometrySummary summary{};
        const int32_t result = maps::Visualize(kind, nullptr, thumbnail.stream(), nullptr, exam->centre.x, exam->centre.y,
                                               exam->m.rows, exam->counts.values, exam->d.rows, exam->pupil.values, &summary,
                                               factor);
        if (result == 0 && thumbnail.Size() < 54) fuzz::Finding("Visualizar succeeded without a thumbnail");
    } else {
        bool refused = false;
        try {
            maps::CopyExam(exam->m.rows, exam->counts.values, exam->d.rows, exam->pupil.values, exam->centre.x,
                           exam->centre.y, factor);
        } catch (const InvalidExamError &) {
            refused = true;
        }
        if (!refused) fuzz::Finding("the entry point took an exam the check refuses");
    }

    // The computation behind the entry point on the exam as it is, checked or not.
    auto mapExam = std::make_unique<maps::MapExam>();
    std::memcpy(mapExam->m.rows, exam->m.rows, sizeof mapExam->m.rows);
    std::memcpy(mapExam->d.rows, exam->d.rows, sizeof mapExam->d.rows);
    std::memcpy(mapExam->counts.values, exam->counts.values, sizeof mapExam->counts.values);
    mapExam->mmPerPixel = factor;
    OrviaKeratometrySummary summary{};
    try {
        maps::VisualizeExam(kind, *mapExam, -120.0, nullptr, &summary);
    } catch (const std::exception &) {
        // The interpolation's error for coinciding rings, as the entry point reports it.
    }
    return 0;
}

// The a.txt reader (ExamFiles::ReadAuxText: centre, pupil box and counts, in the current and
// the old form) on any text, then the exam check: no crash, no undefined behaviour, short
// error texts, and the check refuses every centre outside the camera image and every count
// outside 0..16.
#include "ExamCheck.h"
#include "ExamFiles.h"
#include "FuzzSupport.h"

#include <cstring>

using namespace orvia;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::WriteSeedsIfAsked([](const auto &seed) {
        for (const fuzz::ExampleTexts &example : fuzz::SeedExamples()) seed(example.a);
        seed("320\r\n240\r\n16\r\n15\r\n");  // the old form
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ExamPaths paths{"m.txt", "d.txt", "a.txt"};
    for (const char separator : {'.', ','}) {
        ExamData exam;
        for (int k = 0; k < kMeridians; ++k)
            for (int j = 0; j < kRings; ++j) {
                exam.m[k][j] = 11.0 * j;
                exam.d[k][j] = 43.0;
            }
        int countsLine = 0;
        try {
            countsLine = ExamFiles("EXAMES", separator).ReadAuxText(text, paths.a, exam);
        } catch (const ConversionError &error) {
            fuzz::CheckShort(error);
            continue;
        }
        if (countsLine != 3 && countsLine != 8) fuzz::Finding("counts line neither 3 nor 8");
        bool refused = false;
        try {
            CheckExamFiles(paths, exam, countsLine);
        } catch (const InvalidExamError &error) {
            refused = true;
            fuzz::CheckShort(error);
        }
        bool countsInRange = true;
        for (int32_t count : exam.counts.values) countsInRange = countsInRange && count >= 0 && count <= 16;
        if (!refused && (!CentreInCameraImage(exam.centre.x, exam.centre.y) || !countsInRange))
            fuzz::Finding("an exam with its centre outside the image or a count out of range passed the check");
    }
    return 0;
}

// The m and d grid reader (ExamFiles::ReadGridText) on any text, with either decimal
// separator, and the exam check with the grid as m and as d: no crash, no undefined
// behaviour, and every error text short whatever the line it quotes.
#include "ExamCheck.h"
#include "ExamFiles.h"
#include "FuzzSupport.h"

#include <cmath>
#include <cstring>

using namespace orvia;

namespace {

// A regular exam around (320, 240) whose m or d grid is then replaced.
ExamData RegularExam() {
    ExamData exam;
    exam.centre = {320, 240};
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[k] = 16;
        for (int j = 0; j < kRings; ++j) {
            exam.m[k][j] = 11.0 * j;
            exam.d[k][j] = 43.0;
        }
    }
    return exam;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::WriteSeedsIfAsked([](const auto &seed) {
        for (const fuzz::ExampleTexts &example : fuzz::SeedExamples()) {
            seed(example.m);
            seed(example.d);
        }
        seed("00.00 14.39 21.15 \r\n01,5 -2e3 \r\n");
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ExamPaths paths{"m.txt", "d.txt", "a.txt"};
    for (const char separator : {'.', ','}) {
        const ExamFiles files("EXAMES", separator);
        for (const bool asM : {true, false}) {
            ExamData exam = RegularExam();
            try {
                files.ReadGridText(text, asM ? paths.m : paths.d, asM ? exam.m : exam.d);
            } catch (const ConversionError &error) {
                fuzz::CheckShort(error);
                continue;
            }
            for (const auto &row : (asM ? exam.m : exam.d).rows)
                for (double value : row)
                    if (!std::isfinite(value)) fuzz::Finding("the reader let a value that is not finite through");
            try {
                CheckExamFiles(paths, exam, 8);
            } catch (const InvalidExamError &error) {
                fuzz::CheckShort(error);
            }
        }
    }
    return 0;
}

// Exams written as files for the orvia-cli tests.
#pragma once

#include "ExamFiles.h"
#include "TempDir.h"

#include <QString>

#include <filesystem>
#include <functional>

namespace orvia::testing {

// Exam 5 of patient 1 in `dir`: 16 rings 11 pixels apart on every meridian around (320, 240),
// ring powers from `power(meridian row 0..359, ring)`, no pupil, then changed by `spoil` when
// given. Returns DIR/NAME of its files.
inline QString WriteExam(const TempDir &dir, const std::function<double(int, int)> &power,
                         const std::function<void(ExamData &)> &spoil = {}) {
    std::filesystem::create_directories(dir.path() / "1");
    MeridianGrid m, d;
    MeridianCounts counts;
    for (int k = 0; k < kMeridians; ++k) {
        counts[k] = 16;
        for (int j = 0; j < kRings; ++j) {
            m[k][j] = 11.0 * j;
            d[k][j] = power(k, j);
        }
    }
    ExamData exam;
    exam.m = m;
    exam.d = d;
    exam.counts = counts;
    exam.centre = {320, 240};
    if (spoil) spoil(exam);
    ExamFiles files(dir.path().string(), '.');
    files.WriteDGrid(1, 5, exam.d);
    files.WriteMGrid(1, 5, exam.m);
    files.WriteAux(1, 5, exam.counts, exam.centre.x, exam.centre.y, PupilBox{});
    return QString::fromStdString(dir / "1/5");
}

}  // namespace orvia::testing

// What the Diferencial module computes once from its two exams (each exam's map and 3 mm
// keratometry, their difference and its levels) and the pictures it draws of them: on the
// screen at the window's zoom, on the page at the page's factors.
#pragma once

#include "ComparisonInput.h"
#include "ComparisonMaps.h"

#include <QImage>

namespace orvia::compare::diferencial {

// Everything the window and the page show, computed from exams 0 (pre) and 1 (post).
struct DifferentialMaps {
    ExamMap pre;
    ExamMap post;
    DifferenceMap difference;
};
DifferentialMaps ComputeDifferentialMaps(const ComparisonInput &input);

// Design sizes of the screen pictures (the window at zoom 1) and of the page's.
inline constexpr QSize kScreenExamSize{272, 204};
inline constexpr QSize kScreenDifferenceSize{379, 284};
inline constexpr QSize kPageExamSize{307, 230};
inline constexpr QSize kPageDifferenceSize{542, 407};

// An exam map as the window shows it (factor 0.43, black outside, yellow marks), drawn at
// `zoom` times its design size; and as the page prints it (0.48, lowered 10 pixels, white
// outside, black marks).
QImage ScreenExamPicture(const ExamMap &map, double zoom = 1.0);
QImage PageExamPicture(const ExamMap &map);
// The difference map on the screen (0.59) and on the page (0.84); all background when the
// difference has no levels.
QImage ScreenDifferencePicture(const DifferenceMap &map, double zoom = 1.0);
QImage PageDifferencePicture(const DifferenceMap &map);

}  // namespace orvia::compare::diferencial

// What the Mosaico module computes once from its three or four exams of one eye (pre-operative,
// post-operative, one or two follow-ups): each exam's map and 3 mm keratometry, the surgical
// difference (post minus pre), the healing difference (the chosen follow-up minus pre) and the
// keratometric progression; and the pictures it draws of them on the screen and on the page.
#pragma once

#include "ComparisonInput.h"
#include "ComparisonMaps.h"
#include "Progression.h"

#include <QImage>
#include <QStringList>

#include <vector>

namespace orvia::compare::mosaico {

// The follow-up exam the healing difference is taken at: exam 2, or exam 3 when there are four
// exams and the ChoiceList's healing line (5) is not the first follow-up's entry (line 3).
int HealingExam(const QStringList &choice, int examCount);

struct MosaicoMaps {
    std::vector<ExamMap> exams;  // 3 or 4
    DifferenceMap surgical;      // exam 1 minus exam 0
    DifferenceMap healing;       // exam `healingExam` minus exam 0
    int healingExam = 2;
    ProgressionSeries progression;
};
MosaicoMaps ComputeMosaicoMaps(const ComparisonInput &input);

// Design sizes: the screen's display bitmaps of every map, the page's rasters.
inline constexpr QSize kScreenMapSize{215, 167};
inline constexpr QSize kPageMapSize{280, 210};

// An exam map on screen (0.33, black outside, yellow marks) drawn at `zoom` times its design
// size, and on the page (0.43, white outside, black marks).
QImage ScreenExamPicture(const ExamMap &map, double zoom = 1.0);
QImage PageExamPicture(const ExamMap &map);
// A difference map, the same way; all background when the difference has no levels.
QImage ScreenDifferencePicture(const DifferenceMap &map, double zoom = 1.0);
QImage PageDifferencePicture(const DifferenceMap &map);

}  // namespace orvia::compare::mosaico

// The one check of an exam's values, shared by the readers of exam files (the program and
// orvia-cli), the entry points of the map plug-ins, and the ring processing for what it
// writes. It looks at the centre, at every meridian's count and at the rings each meridian
// counts (0..count); values beyond a meridian's count are never used and are not looked at.
//
//   centre   finite, inside the camera image: 0 <= x <= 640, 0 <= y <= 480
//   counts   0..16
//   radii    (m, camera pixels) finite, not negative, above 0 but for column 0 (the apex, or
//            the rim in older exams), not below the ring inside them (equal neighbours are
//            allowed: the interpolation has its rule for them), and the ring's point on its
//            meridian inside the camera image, give or take kImageMargin
//   powers   (d, dioptres) finite, within kMinPower..kMaxPower
//
// The power range takes in every real cornea with room to spare: a flat cornea after
// refractive surgery reads about 25-35 D (a radius of 13.5-9.6 mm), the steepest cone of an
// advanced keratoconus about 80-90 D (3.8 mm), and the rim and ring 1 of a narrow cone read
// down to about 12 D on the virtual instrument. 5 D is a radius of 67.5 mm, 150 D one of
// 2.25 mm: nothing outside that range is a corneal curvature. Zero means "no value" and so
// is out of range: a counted ring must have one.
#pragma once

#include "Errors.h"
#include "ExamTypes.h"

#include <optional>
#include <string>

namespace orvia {

// The camera image the centre and the ring radii are measured in, pixels.
inline constexpr double kCameraWidth = 640.0;
inline constexpr double kCameraHeight = 480.0;
// How far a ring's point may lie outside the image: the processing's smoothing across
// meridians can move an edge found at the border by a fraction of a pixel.
inline constexpr double kImageMargin = 1.0;
// The plausible corneal powers, dioptres.
inline constexpr double kMinPower = 5.0;
inline constexpr double kMaxPower = 150.0;

// An exam whose values fail the check. A ConversionError, so that every reader that handles
// a file that does not convert handles it too.
class InvalidExamError : public ConversionError {
public:
    using ConversionError::ConversionError;
};

// Which value of an exam is wrong.
enum class ExamValue { CentreX, CentreY, Count, Radius, Power };

// The first value of an exam that fails the check.
struct ExamFault {
    ExamValue value = ExamValue::CentreX;
    int meridianRow = -1;  // 0..359 (meridian row + 1 degrees) for counts, radii and powers
    int ring = -1;         // 0..16 for radii and powers
    std::string problem;   // what is wrong, quoting the value, in the program's language
};

// Nothing when the exam passes. Looks at the centre, then meridian by meridian at its
// count, its radii and its powers.
std::optional<ExamFault> FindExamFault(double centreX, double centreY, const OrviaMeridianGrid m,
                                       const OrviaMeridianCounts counts, const OrviaMeridianGrid d);
std::optional<ExamFault> FindExamFault(const ExamData &exam);

// The fault of ring `ring` of meridian row `row` alone (its radius against the ring inside
// it and the image around `centre`, its power); nothing when the ring passes.
std::optional<ExamFault> FindRingFault(double centreX, double centreY, int row, int ring, const double *mRow,
                                       const double *dRow);

// Whether the centre lies inside the camera image.
bool CentreInCameraImage(double centreX, double centreY);

// For entry points that receive the arrays: throws InvalidExamError "Exame inválido: ...
// (meridiano M, anel J)" for the first fault.
void CheckExamArrays(double centreX, double centreY, const OrviaMeridianGrid m, const OrviaMeridianCounts counts,
                     const OrviaMeridianGrid d);

}  // namespace orvia

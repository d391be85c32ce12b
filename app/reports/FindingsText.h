// The opening text of a new report: the fixed lines about the exam conditions, one sentence
// per eye with the measured keratometry, and the conclusion, all with numbered slots for the
// standard texts (ReportSlots.h).
#pragma once

#include "ExamTypes.h"

#include <QString>

#include <optional>

namespace orvia::reports {

// The map whose keratometry the report quotes, as the wizard numbers it.
enum class MapKind { Axial = 0, Tangential = 1 };

// The library of the map kind, without the platform's suffix: "Axial" or "Tangencial".
QString MapLibraryName(MapKind kind);

// The two lines of the exam-conditions box.
inline const QString kConditionsLine = QStringLiteral("Exames realizado em excelentes condições de centralização e focalização.");
inline const QString kContactLensLine = QStringLiteral("Sem uso de lentes de contato #1# #2# #3#");
QString ConditionsText();  // both lines, "\n" between them

inline const QString kConclusionText = QStringLiteral(
    "Videoceratografia compatível com astigmatismo #1# #2# e #3# #4#, #5#, #6# em OD e compatível com astigmatismo "
    "#7# #8# e #9# #10#, #11#, #12# em OS. #13# #14##15# #16#.");

// A power: two decimals, thousands grouped, a negative value in parentheses ("(0.50)").
QString PowerText(double power);
// An axis in the general format ("90", "45.5").
QString AxisText(double axis);

// The sentence of one eye with its measured values, in the axial or tangential form. Without
// values (the map plug-in could not measure the exam) every number reads "---", so the
// operator sees the sentence and that nothing was measured.
QString EyeSentence(const std::optional<KeratometrySummary> &values, MapKind kind);

}  // namespace orvia::reports

// Exams and exam lines built in code for the comparison tests.
#pragma once

#include "Difference.h"
#include "MapFixtures.h"

#include <QString>

namespace orvia::compare::testing {

inline ExamGrids Grids(const maps::MapExam &exam) { return {exam.m, exam.d, exam.counts}; }

// "Olho Direito - dd/mm/yyyy hh:nn:ss" or "Olho Esquerdo - ...".
inline QString Entry(bool right, const QString &date, const QString &time = QStringLiteral("10:00:00")) {
    return (right ? QStringLiteral("Olho Direito - ") : QStringLiteral("Olho Esquerdo - ")) + date + QLatin1Char(' ') + time;
}

}  // namespace orvia::compare::testing

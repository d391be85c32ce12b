// The screening indices as the axial window's "Índices" panel and the printed report's index
// box show them: one row per index with its name, its value ("- - -" when it cannot be
// computed), its grade by its cut-off and a one-line hint, and the verdict.
#pragma once

#include "Indices.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace orvia::maps {

inline constexpr const char *kMissingIndex = "- - -";

struct IndexRow {
    QString key;    // the row's name in object names ("KCentral", "IS", ...)
    QString name;   // "K central:"
    QString value;  // "44.12 D", or "- - -"
    QString brief;  // the value in the printed box's narrower column
    std::optional<IndexGrade> grade;  // empty: nothing to grade (no value)
    QString hint;
};

// Fitted K, central K, I-S, SRAX, AST, KISA%, SAI, SRI and Q, in that order.
std::vector<IndexRow> IndexRows(const CornealIndices &indices);

// "Normal", "Suspeito", "Ceratocone", or "- - -".
QString VerdictText(const std::optional<IndexGrade> &grade);

// Green, yellow, red; grey without a grade.
QColor GradeColour(const std::optional<IndexGrade> &grade);

}  // namespace orvia::maps

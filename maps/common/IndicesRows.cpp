/*
 * Turns computed corneal indices into display rows and maps a grade to its verdict word and its
 * colour. Each row starts with the missing-index placeholder as both value and brief, and with no
 * grade. It is filled only when its index exists, so an absent index reaches the panel as "- - -"
 * drawn grey. Most rows go through Row. Fitted K and Q are built by hand because their text joins
 * several numbers. The vector's order is the push order, which readers of the rows rely on.
 */
#include "IndicesRows.h"

#include "NumberFormat.h"

namespace orvia::maps {

namespace {

// Formats the value with FormatFloat's pattern and carries the result into a QString, so every row
// shares one number style.
QString Number(const char *pattern, double value) { return QString::fromStdString(FormatFloat(pattern, value)); }

// Builds one ordinary row. With a value, both value and brief get the formatted number followed by
// the unit (pattern "0.00" with unit " D" gives text of the form "44.12 D"), and the grade comes
// from the given cut-off function. Without a value, the placeholder and the empty grade stay.
IndexRow Row(const char *key, const char *name, const std::optional<double> &value, const char *pattern, const char *unit,
             IndexGrade (*grade)(double), const char *hint) {
    IndexRow row{QString::fromUtf8(key), QString::fromUtf8(name), QString::fromUtf8(kMissingIndex),
                 QString::fromUtf8(kMissingIndex), std::nullopt, QString::fromUtf8(hint)};
    if (value) {
        row.value = row.brief = Number(pattern, *value) + QString::fromUtf8(unit);
        row.grade = grade(*value);
    }
    return row;
}

}  // namespace

std::vector<IndexRow> IndexRows(const CornealIndices &i) {
    std::vector<IndexRow> rows;
    // Fitted keratometry reads as "steep / flat @ axis º". It is graded by its steep power alone,
    // using the central-K cut-offs.
    IndexRow fitted{QStringLiteral("KAjustada"), QStringLiteral("K ajustada:"), QString::fromUtf8(kMissingIndex),
                    QString::fromUtf8(kMissingIndex), std::nullopt,
                    QStringLiteral("Curva / plana e eixo curvo do ajuste dos 360 meridianos (3 mm)")};
    if (i.fitted) {
        fitted.value = Number("0.00", i.fitted->steepPower) + QStringLiteral(" / ") + Number("0.00", i.fitted->flatPower) +
                       QStringLiteral(" @ ") + Number("0.0", i.fitted->steepAxis) + QStringLiteral("º");
        fitted.brief = fitted.value;
        fitted.grade = GradeCentralK(i.fitted->steepPower);
    }
    rows.push_back(fitted);
    rows.push_back(Row("KCentral", "K central:", i.centralK, "0.00", " D", GradeCentralK,
                       "Média da zona de 3 mm; suspeito > 47.2 D, ceratocone > 48.7 D"));
    rows.push_back(Row("IS", "I-S:", i.inferiorSuperior, "0.00", " D", GradeInferiorSuperior,
                       "Inferior menos superior a 3 mm; suspeito > 1.4 D, ceratocone > 1.9 D"));
    rows.push_back(Row("SRAX", "SRAX:", i.srax, "0", "º", GradeSrax, "Desvio entre os semimeridianos mais curvos; normal até 21º"));
    rows.push_back(Row("AST", "AST:", i.ast, "0.00", " D", GradeAst, "Astigmatismo da ceratometria simulada (3 mm); normal até 1.5 D"));
    rows.push_back(Row("KISA", "KISA%:", i.kisa, "0.0", " %", GradeKisa,
                       "K x I-S x AST x SRAX / 3; suspeito > 60 %, ceratocone > 100 %"));
    rows.push_back(Row("SAI", "SAI:", i.sai, "0.00", " D", GradeSai, "Assimetria entre pontos opostos (6 mm); normal até 0.5 D"));
    rows.push_back(Row("SRI", "SRI:", i.sri, "0.00", " D", GradeSri, "Irregularidade da superfície (4,5 mm); normal até 0.56 D"));
    IndexRow q{QStringLiteral("Q"), QStringLiteral("Q:"), QString::fromUtf8(kMissingIndex), QString::fromUtf8(kMissingIndex),
               std::nullopt, QStringLiteral("Asfericidade do perfil (8 mm); normal de -0.6 a +0.1")};
    if (i.asphericity) {
        // The brief holds Q alone for the printed box's narrow column; the value also carries the
        // eccentricity in "(e ...)" for the panel.
        q.brief = Number("0.00", i.asphericity->q);
        q.value = q.brief + QStringLiteral(" (e ") + Number("0.00", i.asphericity->eccentricity) + QStringLiteral(")");
        q.grade = GradeQ(i.asphericity->q);
    }
    rows.push_back(q);
    return rows;
}

// An empty grade gives the placeholder. The return after the switch covers a value outside the
// three named grades.
QString VerdictText(const std::optional<IndexGrade> &grade) {
    if (!grade) return QString::fromUtf8(kMissingIndex);
    switch (*grade) {
    case IndexGrade::Normal: return QStringLiteral("Normal");
    case IndexGrade::Suspect: return QStringLiteral("Suspeito");
    case IndexGrade::Keratoconus: return QStringLiteral("Ceratocone");
    }
    return QString::fromUtf8(kMissingIndex);
}

// Chooses colours the same way VerdictText chooses words: grey for no grade, and grey for a value
// the switch does not name.
QColor GradeColour(const std::optional<IndexGrade> &grade) {
    if (!grade) return QColor(150, 150, 150);
    switch (*grade) {
    case IndexGrade::Normal: return QColor(0, 160, 0);
    case IndexGrade::Suspect: return QColor(230, 185, 0);
    case IndexGrade::Keratoconus: return QColor(220, 0, 0);
    }
    return QColor(150, 150, 150);
}

}  // namespace orvia::maps

/*
 * Builds the fixed texts and the per-eye sentence that open a new report, and formats the measured
 * powers and axes those texts quote.
 */
#include "FindingsText.h"

#include "NumberFormat.h"

namespace orvia::reports {

QString MapLibraryName(MapKind kind) {
    return kind == MapKind::Tangential ? QStringLiteral("Tangencial") : QStringLiteral("Axial");
}

QString ConditionsText() { return kConditionsLine + QLatin1Char('\n') + kContactLensLine; }

// The format has a positive section and a negative section, so a negative power is written in
// parentheses with no minus sign.
QString PowerText(double power) { return QString::fromStdString(FormatFloat("#,##0.00;(#,##0.00)", power)); }

QString AxisText(double axis) { return QString::fromStdString(FormatGeneral(axis, '.')); }

QString EyeSentence(const std::optional<KeratometrySummary> &values, MapKind kind) {
    const QString missing = QStringLiteral("---");
    // Both helpers take a pointer to a KeratometrySummary field, so one lambda reads any value, or
    // gives "---" when no summary was measured.
    const auto power = [&](double KeratometrySummary::*field) { return values ? PowerText((*values).*field) : missing; };
    const auto axis = [&](double KeratometrySummary::*field) { return values ? AxisText((*values).*field) : missing; };
    const QString construction =
        kind == MapKind::Tangential
            ? QStringLiteral(" D, #6# no mapa de construção Tangencial. A Ceratometria Simulada Ortogonalmente Corrigida "
                             "dos 3 mm centrais da córnea, segundo o mapa de construção tangencial, revela #7# "
                             "astigmatismo corneano de ")
            : QStringLiteral(" D, #6# no mapa de construção Axial (ou Sagital, com eixo passando pelo ápice corneano). "
                             "A Ceratometria Simulada Ortogonalmente Corrigida dos 3 mm centrais da córnea, segundo o "
                             "mapa de construção axial, revela #7# astigmatismo corneano de ");
    // The steep axis is quoted twice, after the power difference and after the steep meridian's
    // power; the #n# slots stay in the text for the editor to fill.
    return QStringLiteral("Astigmatismo #1# #2# e #3# #4#, #5#, com curvatura máxima observada de ") +
           power(&KeratometrySummary::maxPower) + construction + power(&KeratometrySummary::powerDifference) +
           QStringLiteral(" DC @ ") + axis(&KeratometrySummary::steepAxis) + QStringLiteral("º com meridianos de ") +
           power(&KeratometrySummary::steepPower) + QStringLiteral(" D @ ") + axis(&KeratometrySummary::steepAxis) +
           QStringLiteral("º e ") + power(&KeratometrySummary::flatPower) + QStringLiteral(" D @ ") +
           axis(&KeratometrySummary::flatAxis) + QStringLiteral("º.");
}

}  // namespace orvia::reports

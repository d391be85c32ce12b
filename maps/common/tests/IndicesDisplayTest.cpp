// The indices as the window's panel and the printed box show them: formats, marks by the
// cut-offs, "- - -" for an index that cannot be computed, and the verdict.
#include "IndicesPanel.h"
#include "IndicesReport.h"
#include "IndicesRows.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace orvia::maps {
namespace {

// A keratoconus with every index, and the same without the ones an eyelid would take away.
CornealIndices Keratoconic() {
    CornealIndices i;
    i.fitted = FittedKeratometry{50.12, 48.02, 158.06, 49.07};
    i.centralK = 49.07;
    i.inferiorSuperior = 1.6;
    i.srax = 35.0;
    i.ast = 1.2;
    // KISA is computed from the four fields set just above rather than typed in, so changing any
    // of them changes the expected "1099.2 %" below.
    i.kisa = Kisa(i.centralK, i.inferiorSuperior, i.ast, i.srax);
    i.sai = 0.3;
    i.sri = 0.2;
    i.asphericity = Asphericity{-0.25, 0.5, 7.0};
    // Classify reads the filled fields, so it has to run after kisa, centralK and inferiorSuperior
    // are set, or the verdict would miss them.
    i.classification = Classify(i);
    return i;
}

TEST(IndicesDisplay, RowsFormatAndGradeEachIndex) {
    const std::vector<IndexRow> rows = IndexRows(Keratoconic());
    ASSERT_EQ(rows.size(), 9u);
    // Finds a row by its key; a missing key adds a non-fatal failure and returns a default row, so
    // the remaining expectations still run and fail on their own.
    const auto row = [&](const char *key) {
        for (const IndexRow &r : rows)
            if (r.key == QLatin1String(key)) return r;
        ADD_FAILURE() << key;
        return IndexRow{};
    };
    // The axis 158.06 is shown to one decimal, 158.1, with the degree sign.
    EXPECT_EQ(row("KAjustada").value, QStringLiteral("50.12 / 48.02 @ 158.1º"));
    EXPECT_EQ(row("KCentral").value, QStringLiteral("49.07 D"));
    EXPECT_EQ(row("KCentral").grade, IndexGrade::Keratoconus);
    EXPECT_EQ(row("IS").grade, IndexGrade::Suspect);
    EXPECT_EQ(row("SRAX").value, QStringLiteral("35º"));
    EXPECT_EQ(row("SRAX").grade, IndexGrade::Suspect);
    EXPECT_EQ(row("AST").grade, IndexGrade::Normal);
    EXPECT_EQ(row("KISA").value, QStringLiteral("1099.2 %"));  // 49.07 x 1.6 x 1.2 x 35 / 3
    EXPECT_EQ(row("KISA").grade, IndexGrade::Keratoconus);
    EXPECT_EQ(row("SAI").grade, IndexGrade::Normal);
    // The full value adds the eccentricity to two decimals; the brief form keeps only Q and is the
    // one the printed box uses.
    EXPECT_EQ(row("Q").value, QStringLiteral("-0.25 (e 0.50)"));
    EXPECT_EQ(row("Q").brief, QStringLiteral("-0.25"));
    EXPECT_EQ(VerdictText(Classify(Keratoconic())), QStringLiteral("Ceratocone"));
}

TEST(IndicesDisplay, MissingIndicesShowDashesWithoutAMark) {
    CornealIndices i = Keratoconic();
    // These are the three indices the keratoconic fixture drops; classification keeps the value
    // computed before the reset.
    i.inferiorSuperior.reset();
    i.kisa.reset();
    i.asphericity.reset();
    for (const IndexRow &row : IndexRows(i)) {
        if (row.key == QLatin1String("IS") || row.key == QLatin1String("KISA") || row.key == QLatin1String("Q")) {
            EXPECT_EQ(row.value, QStringLiteral("- - -")) << row.key.toStdString();
            EXPECT_EQ(row.brief, QStringLiteral("- - -"));
            // An empty grade has no mark and is painted grey (150, 150, 150).
            EXPECT_FALSE(row.grade);
            EXPECT_EQ(GradeColour(row.grade), QColor(150, 150, 150));
        } else {
            EXPECT_NE(row.value, QStringLiteral("- - -")) << row.key.toStdString();
        }
    }
    EXPECT_EQ(VerdictText(std::nullopt), QStringLiteral("- - -"));
}

TEST(IndicesDisplay, PanelLabelsAndMarks) {
    // A new panel shows dashes before SetIndices is called; findChild finds the labels by object
    // name, so these names must match the panel's widgets.
    IndicesPanel panel;
    EXPECT_EQ(panel.title(), QStringLiteral("Índices"));
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("lblIndiceKISA"))->text(), QStringLiteral("- - -"));
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("lblConclusao"))->text(), QStringLiteral("- - -"));
    panel.SetIndices(Keratoconic());
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("lblIndiceKCentral"))->text(), QStringLiteral("49.07 D"));
    // Each mark carries its grade as a lowercase string property, such as "keratoconus" or
    // "suspect".
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("marcaKCentral"))->property("grade").toString(), QStringLiteral("keratoconus"));
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("marcaAST"))->property("grade").toString(), QStringLiteral("normal"));
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("marcaSRAX"))->property("grade").toString(), QStringLiteral("suspect"));
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("lblConclusao"))->text(), QStringLiteral("Ceratocone"));
    EXPECT_FALSE(panel.findChild<QLabel *>(QStringLiteral("dicaIS"))->text().isEmpty());
}

TEST(IndicesDisplay, ReportBoxTexts) {
    ReportPage page;
    AddIndicesBox(page, Keratoconic());
    QStringList texts;
    for (const ReportPage::Text &t : page.texts()) {
        texts << t.text;
        // Each text's anchor point must fall inside the indices box's rectangle.
        EXPECT_TRUE(kReportIndices.contains(t.at)) << t.text.toStdString();
    }
    for (const char *expected : {"Índices", "Ceratocone", "K central:", "49.07 D", "KISA%:", "1099.2 %", "-0.25",
                                 "50.12 / 48.02 @ 158.1º"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;

    ReportPage empty;
    // A default CornealIndices leaves every optional empty, while labels such as "K central:" are
    // still written, so only the values and the verdict are counted.
    AddIndicesBox(empty, CornealIndices{});
    int dashes = 0;
    for (const ReportPage::Text &t : empty.texts()) dashes += t.text == QStringLiteral("- - -");
    EXPECT_EQ(dashes, 10);  // nine indices and the verdict
}

}  // namespace
}  // namespace orvia::maps

// The sentences of a new report and their number formats.
#include "FindingsText.h"

#include <gtest/gtest.h>

namespace orvia::reports {
namespace {

// Builds a summary from the six values the tests vary; the {} start value-initialises every other
// member.
KeratometrySummary Values(double steep, double flat, double difference, double steepAxis, double flatAxis, double max) {
    KeratometrySummary values{};
    values.steepPower = steep;
    values.flatPower = flat;
    values.powerDifference = difference;
    values.steepAxis = steepAxis;
    values.flatAxis = flatAxis;
    values.maxPower = max;
    return values;
}

TEST(FindingsText, AxialSentenceWithTheMeasuredValues) {
    // The measured numbers appear with two decimals, and the slots #1# to #7# stay open for the
    // physician to fill.
    const QString sentence = EyeSentence(Values(44.5, 43.25, 1.25, 90, 180, 45.1), MapKind::Axial);
    EXPECT_EQ(sentence,
              QStringLiteral("Astigmatismo #1# #2# e #3# #4#, #5#, com curvatura máxima observada de 45.10 D, #6# no "
                             "mapa de construção Axial (ou Sagital, com eixo passando pelo ápice corneano). A "
                             "Ceratometria Simulada Ortogonalmente Corrigida dos 3 mm centrais da córnea, segundo o mapa "
                             "de construção axial, revela #7# astigmatismo corneano de 1.25 DC @ 90º com meridianos de "
                             "44.50 D @ 90º e 43.25 D @ 180º."));
}

TEST(FindingsText, TangentialSentence) {
    const QString sentence = EyeSentence(Values(44.5, 43.25, 1.25, 90, 180, 45.1), MapKind::Tangential);
    // Only the map-construction wording differs from the axial sentence, and no "Axial" remains
    // anywhere in it.
    EXPECT_TRUE(sentence.contains(QStringLiteral(
        "observada de 45.10 D, #6# no mapa de construção Tangencial. A Ceratometria Simulada Ortogonalmente Corrigida "
        "dos 3 mm centrais da córnea, segundo o mapa de construção tangencial, revela #7# astigmatismo corneano de 1.25 DC")));
    EXPECT_FALSE(sentence.contains(QStringLiteral("Axial")));
}

// Each row pairs one value with both formats. PowerText always gives two decimals, groups
// thousands with commas, rounds 0.005 up to 0.01 and puts a negative in parentheses, while
// AxisText keeps the value's own digits.
TEST(FindingsText, PowersAndAxesFormats) {
    const struct {
        double value;
        const char *power;
        const char *axis;
    } cases[] = {
        {-0.5, "(0.50)", "-0.5"},  {1234.567, "1,234.57", "1234.567"}, {0, "0.00", "0"},
        {45.5, "45.50", "45.5"},   {179, "179.00", "179"},             {0.005, "0.01", "0.005"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PowerText(c.value), QString::fromUtf8(c.power)) << c.value;
        EXPECT_EQ(AxisText(c.value), QString::fromUtf8(c.axis)) << c.value;
    }
    // A negative difference reaches the sentence in the same parenthesised form, and axis 0 prints
    // as 0.
    EXPECT_TRUE(EyeSentence(Values(44, 44.5, -0.5, 0, 90, 45), MapKind::Axial).contains(QStringLiteral("de (0.50) DC @ 0º")));
}

TEST(FindingsText, AnEyeWithoutValuesShowsDashesForEveryNumber) {
    const QString sentence = EyeSentence(std::nullopt, MapKind::Axial);
    // Each of the seven measured numbers is replaced by three dashes when there are no values.
    EXPECT_EQ(sentence.count(QStringLiteral("---")), 7);
    EXPECT_TRUE(sentence.endsWith(QStringLiteral("--- DC @ ---º com meridianos de --- D @ ---º e --- D @ ---º.")));
}

// These texts depend on no measurement; the map kinds also give the plug-in library names used to
// build the map paths.
TEST(FindingsText, FixedTexts) {
    EXPECT_EQ(ConditionsText(), QStringLiteral("Exames realizado em excelentes condições de centralização e focalização.\n"
                                               "Sem uso de lentes de contato #1# #2# #3#"));
    EXPECT_EQ(MapLibraryName(MapKind::Axial), QStringLiteral("Axial"));
    EXPECT_EQ(MapLibraryName(MapKind::Tangential), QStringLiteral("Tangencial"));
}

}  // namespace
}  // namespace orvia::reports

// The found of a box's text: finding, filling and emptying them, the finished text, and the
// question about empty mandatory found.
#include "ReportSlots.h"

#include <gtest/gtest.h>

namespace orvia::reports {
namespace {

// Slots are numbered by their order in the text, not by the digits inside them. In "A #1# B #2-x#
// C #", slot 1 has hashes at 2 and 4 and slot 2 at 8 and 12.
TEST(ReportSlots, SlotsArePairsOfHashesCountedByPosition) {
    const QString text = QStringLiteral("A #1# B #2-x# C #");
    const std::vector<Slot> found = FindSlots(text);
    ASSERT_EQ(found.size(), 2u);  // the unpaired last "#" opens nothing
    EXPECT_EQ(found[0].number, 1);
    EXPECT_EQ(found[0].open, 2);
    EXPECT_EQ(found[0].close, 4);
    EXPECT_EQ(found[1].open, 8);
    EXPECT_EQ(found[1].close, 12);
    // A slot is empty when its content has at most two characters, so only a bare number up to two
    // digits counts as empty.
    EXPECT_TRUE(SlotIsEmpty(text, found[0]));
    EXPECT_FALSE(SlotIsEmpty(text, found[1]));
    // Content of two characters is still empty, three is not.
    EXPECT_TRUE(SlotIsEmpty(QStringLiteral("#12#"), FindSlots(QStringLiteral("#12#"))[0]));
    EXPECT_FALSE(SlotIsEmpty(QStringLiteral("#1-a#"), FindSlots(QStringLiteral("#1-a#"))[0]));
}

// FillSlot sets slot n's content to "n-text" and leaves every other slot alone.
TEST(ReportSlots, FillingWritesNumberHyphenAndTextAndAnEmptyTextEmptiesTheSlot) {
    const QString text = QStringLiteral("Astigmatismo #1# #2# e #3#.");
    const QString filled = FillSlot(text, 2, QStringLiteral("simétrico"));
    EXPECT_EQ(filled, QStringLiteral("Astigmatismo #1# #2-simétrico# e #3#."));
    // Filling a filled slot replaces its earlier text rather than adding to it.
    EXPECT_EQ(FillSlot(filled, 2, QStringLiteral("assimétrico")), QStringLiteral("Astigmatismo #1# #2-assimétrico# e #3#."));
    // The "Em Branco" text: slot 2 is empty again.
    EXPECT_EQ(FillSlot(filled, 2, QString()), text);
    // No such slot: nothing changes.
    EXPECT_EQ(FillSlot(text, 4, QStringLiteral("x")), text);
    // Slot numbers outside 1..count, including 0, leave the text unchanged.
    EXPECT_EQ(FillSlot(text, 0, QStringLiteral("x")), text);
}

// FinishedText replaces each slot by what follows its first hyphen, or by nothing when it is
// empty. Later hyphens stay, and so does an unpaired "#". So "A #1# B #2-x# C" keeps both blanks
// around the dropped slot: "A  B x C".
TEST(ReportSlots, FinishedTextDropsEmptySlotsAndKeepsChosenTexts) {
    const struct {
        const char *text;
        const char *finished;
    } cases[] = {
        {"A #1# B #2-x# C", "A  B x C"},
        {"#1-regular# #2-simétrico#", "regular simétrico"},
        {"sem found", "sem found"},
        {"linha #1-a#\nlinha #2#", "linha a\nlinha "},
        {"#10-texto com - hífen#.", "texto com - hífen."},
        {"fim #", "fim #"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FinishedText(QString::fromUtf8(c.text)), QString::fromUtf8(c.finished)) << c.text;
}

TEST(ReportSlots, EmptyMandatorySlotsAreThoseOfTheMandatoryPositions) {
    QString text;
    // The text is "#1# #2# ... #16# ", with every slot empty.
    for (int n = 1; n <= 16; ++n) text += QStringLiteral("#%1# ").arg(n);
    // Only positions 2, 4, 5, 8, 10 and 11 are mandatory, and they are listed in ascending order.
    EXPECT_EQ(EmptyMandatorySlots(text), (std::vector<int>{2, 4, 5, 8, 10, 11}));
    // Filling slots 4 and 10 takes them off the list.
    text = FillSlot(FillSlot(text, 4, QStringLiteral("a favor da regra")), 10, QStringLiteral("oblíquo"));
    // A text with fewer slots reports only the mandatory positions it has, and 4 is filled here.
    EXPECT_EQ(EmptyMandatorySlots(text), (std::vector<int>{2, 5, 8, 11}));
    // An eye's sentence has seven found.
    EXPECT_EQ(EmptyMandatorySlots(QStringLiteral("#1# #2# #3# #4-x# #5# #6# #7#")), (std::vector<int>{2, 5}));
}

// The fixed question is followed by "\n\r", then "Caixa <box>: " and each number with a trailing
// blank, in the order right eye, left eye, conclusion. A box with no numbers is left out.
TEST(ReportSlots, TheQuestionListsEachBoxWithItsEmptySlots) {
    EXPECT_EQ(MandatorySlotsQuestion({2}, {}, {10}),
              QStringLiteral("Algumas caixas obrigatórias estão sem preencher. Deseja alterá-las?\n\r"
                             "Caixa Olho Direito: 2  Caixa Conclusão: 10 "));
    EXPECT_EQ(MandatorySlotsQuestion({}, {4, 5}, {}),
              QStringLiteral("Algumas caixas obrigatórias estão sem preencher. Deseja alterá-las?\n\r"
                             "Caixa Olho Esquerdo: 4 5 "));
    // After the right eye's numbers one more blank comes before the next box, while after the left
    // eye's none does. This spacing is pinned as is.
    EXPECT_EQ(MandatorySlotsQuestion({2, 4}, {5}, {8, 11}),
              QStringLiteral("Algumas caixas obrigatórias estão sem preencher. Deseja alterá-las?\n\r"
                             "Caixa Olho Direito: 2 4  Caixa Olho Esquerdo: 5 Caixa Conclusão: 8 11 "));
    // With nothing empty there is no question at all, only an empty string.
    EXPECT_TRUE(MandatorySlotsQuestion({}, {}, {}).isEmpty());
}

}  // namespace
}  // namespace orvia::reports

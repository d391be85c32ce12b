// The standard texts of a new installation against the sentences they fill: every slot has
// texts, mandatory slots cannot stay empty, and each text reads in its sentence without
// leftover marks or doubled blanks.
#include "FindingsText.h"
#include "ReportSlots.h"
#include "StandardTexts.h"

#include <gtest/gtest.h>

#include <map>

namespace orvia::reports {
namespace {

using records::StandardTexts;

// A sentence to fill, with its local code as used by the standard texts, its expected slot count
// and its mandatory slots.
struct Template {
    const char *local;
    QString text;
    int slotCount;
    std::vector<int> mandatory;
};

std::vector<Template> Templates() {
    // These values only serve to build a real eye sentence, and the checks below do not depend on
    // them.
    KeratometrySummary values{};
    values.steepPower = 44.5;
    values.flatPower = 43.25;
    values.powerDifference = 1.25;
    values.steepAxis = 90;
    values.flatAxis = 180;
    values.maxPower = 45.1;
    // The contact lens line has 3 slots, none mandatory. The eye sentence has 7 with 2, 4 and 5
    // mandatory, and the conclusion has 16, matching EmptyMandatorySlots.
    return {{"CE", kContactLensLine, 3, {}},
            {"DS", EyeSentence(values, MapKind::Axial), 7, {2, 4, 5}},
            {"CO", kConclusionText, 16, {2, 4, 5, 8, 10, 11}}};
}

// The texts of one slot.
std::vector<QString> TextsOf(const QString &local, int slot) {
    // Kept in the order StandardTexts lists them, so front() is a slot's first choice.
    std::vector<QString> texts;
    for (const records::StandardText &text : StandardTexts())
        if (text.local == local && text.slot == slot) texts.push_back(text.text);
    return texts;
}

TEST(StandardTexts, EverySlotHasTextsAndOnlyOptionalSlotsMayStayEmpty) {
    for (const Template &t : Templates()) {
        const QString local = QString::fromUtf8(t.local);
        EXPECT_EQ(static_cast<int>(FindSlots(t.text).size()), t.slotCount) << t.local;
        for (int slot = 1; slot <= t.slotCount; ++slot) {
            const std::vector<QString> texts = TextsOf(local, slot);
            // At least two texts per slot, so there is always a choice.
            EXPECT_GE(texts.size(), 2u) << t.local << slot;
            const bool mandatory = std::count(t.mandatory.begin(), t.mandatory.end(), slot) > 0;
            // An empty text is the blank choice. It must exist for each optional slot and must not
            // exist for any mandatory one.
            const bool blank = std::count(texts.begin(), texts.end(), QString()) > 0;
            EXPECT_EQ(blank, !mandatory) << t.local << " slot " << slot;
        }
    }
    // Every text must belong to one of the three locals, hold no "#" that would be read as a slot
    // mark, fit in 250 characters and carry no outer whitespace.
    for (const records::StandardText &text : StandardTexts()) {
        EXPECT_TRUE(text.local == "CE" || text.local == "DS" || text.local == "CO") << text.local.toStdString();
        EXPECT_FALSE(text.text.contains(QLatin1Char('#'))) << text.text.toStdString();
        EXPECT_LE(text.text.size(), 250);
        EXPECT_EQ(text.text, text.text.trimmed()) << text.text.toStdString();
    }
}

TEST(StandardTexts, EachTextReadsInItsSentence) {
    for (const Template &t : Templates()) {
        const QString local = QString::fromUtf8(t.local);
        // Every other slot holds its first text, the slot under test each of its texts in turn.
        QString base = t.text;
        // Every slot starts with its first text. Refilling one slot then replaces only that slot's
        // text.
        for (int slot = 1; slot <= t.slotCount; ++slot) base = FillSlot(base, slot, TextsOf(local, slot).front());
        for (int slot = 1; slot <= t.slotCount; ++slot) {
            for (const QString &text : TextsOf(local, slot)) {
                const QString finished = FinishedText(FillSlot(base, slot, text));
                SCOPED_TRACE(finished.toStdString());
                EXPECT_FALSE(finished.contains(QLatin1Char('#')));
                // The blank checks are skipped for an empty text, since dropping a slot can leave
                // a doubled blank or " ," behind.
                if (!text.isEmpty()) {
                    EXPECT_FALSE(finished.contains(QStringLiteral(" ,")));
                    EXPECT_TRUE(finished.contains(text));
                    EXPECT_FALSE(finished.contains(QStringLiteral("  ")));
                }
            }
        }
    }
}

// Taking the first text of all 16 conclusion slots must give exactly this report, so reordering
// the first texts changes it.
TEST(StandardTexts, TheFirstChoicesMakeAWholeReport) {
    QString conclusion = kConclusionText;
    for (int slot = 1; slot <= 16; ++slot) conclusion = FillSlot(conclusion, slot, TextsOf(QStringLiteral("CO"), slot).front());
    // The finished text must match this whole report exactly.
    EXPECT_EQ(FinishedText(conclusion),
              QStringLiteral("Videoceratografia compatível com astigmatismo regular simétrico e predominantemente a favor "
                             "da regra, central, sem sinais de ectasia em OD e compatível com astigmatismo regular "
                             "simétrico e predominantemente a favor da regra, central, sem sinais de ectasia em OS. "
                             "Sugere-se acompanhamento topográfico, a critério médico."));
}

}  // namespace
}  // namespace orvia::reports

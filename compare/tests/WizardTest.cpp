// The three exam-selection wizards driven through their lists, radio buttons and buttons.
#include "Wizard.h"

#include "CompareFixtures.h"
#include "ExamEntries.h"
#include "ScriptedUi.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace orvia::compare {
namespace {

using testing::Entry;

QStringList Items(const QComboBox *list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items.append(list->itemText(i));
    return items;
}

// Puts the kind letter "T" before each entry. The lists show the entries without it.
QStringList Lettered(const QStringList &entries) {
    QStringList lines;
    for (const QString &entry : entries) lines.append(QStringLiteral("T") + entry);
    return lines;
}

// The ASSERT ends only this helper when the text is missing, not the test that called it.
void Choose(QComboBox *list, const QString &text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
}

TEST(DiferencialWizard, OffersTheEyeWithTwoExamsWithoutKindLetters) {
    orvia::testing::ScriptedUi ui;
    const QStringList left = {Entry(false, "01/02/2010"), Entry(false, "01/03/2010"), Entry(false, "01/04/2010")};
    QStringList lines = Lettered(left);
    // The single right-eye exam carries the letter "O". Only the left eye, with its three exams,
    // is offered.
    lines.prepend(QStringLiteral("O") + Entry(true, "01/01/2010"));
    TfrmWizard wizard(ComparisonKind::Diferencial, lines, 0);
    EXPECT_EQ(Items(wizard.cmbPri), left);
    // Nothing is selected at first, so the second list and its label stay disabled until a first
    // choice is made.
    EXPECT_EQ(wizard.cmbPri->currentIndex(), -1);
    EXPECT_FALSE(wizard.cmbSeg->isEnabled());
    EXPECT_FALSE(wizard.Label4->isEnabled());
    EXPECT_EQ(wizard.size(), QSize(484, 354));
    EXPECT_TRUE(wizard.rbAxial->isChecked());
}

TEST(DiferencialWizard, SameDateOffersOnlyTheLaterTimeAndProcesses) {
    orvia::testing::ScriptedUi ui;
    const QString early = Entry(true, "05/11/2004", "10:32:07");
    const QString late = Entry(true, "05/11/2004", "10:40:00");
    // `twin` has the same date and time as `early`, so after `early` only `late` is offered, not
    // the twin.
    const QString twin = Entry(true, "05/11/2004", "10:32:07");
    TfrmWizard wizard(ComparisonKind::Diferencial, Lettered({early, late, twin}), 0);
    wizard.show();
    wizard.cmbPri->setCurrentIndex(0);
    EXPECT_EQ(Items(wizard.cmbSeg), QStringList{late});
    EXPECT_TRUE(wizard.cmbSeg->isEnabled());
    EXPECT_TRUE(wizard.Label4->isEnabled());

    // The latest exam has nothing after it.
    wizard.cmbPri->setCurrentIndex(1);
    EXPECT_TRUE(Items(wizard.cmbSeg).isEmpty());
    EXPECT_FALSE(wizard.cmbSeg->isEnabled());
    // ScriptedUi records each dialog instead of showing it. Choosing the latest exam gives one
    // information message with the caption "Informação".
    ASSERT_EQ(ui.texts(), std::vector<QString>{kNoLaterExamMessage});
    EXPECT_EQ(ui.dialogs[0].caption, QStringLiteral("Informação"));
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Information);

    // Processar without a second exam: the message, and the wizard stays open.
    wizard.btnProcessar->click();
    EXPECT_EQ(ui.texts().back(), kTwoExamsNeededMessage);
    // In this wizard a missing second exam keeps the form open. The Duplo wizard closes instead.
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_FALSE(wizard.confirmed());

    wizard.cmbPri->setCurrentIndex(0);
    wizard.cmbSeg->setCurrentIndex(0);
    wizard.rbTangencial->setChecked(true);
    wizard.btnProcessar->click();
    EXPECT_TRUE(wizard.confirmed());
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    // The choice is the map kind followed by both entries. The selection holds only the entries.
    EXPECT_EQ(wizard.choiceList(), (QStringList{QStringLiteral("Tangencial"), early, late}));
    EXPECT_EQ(wizard.selectionList(), (QStringList{early, late}));
}

TEST(DiferencialWizard, SandorPairsAnyTwoDifferentExams) {
    orvia::testing::ScriptedUi ui;
    const QStringList entries = {Entry(true, "05/11/2004"), Entry(false, "01/01/2003")};
    TfrmWizard wizard(ComparisonKind::Diferencial, Lettered(entries), kAnyPairingModel);
    EXPECT_EQ(Items(wizard.cmbPri), entries);
    wizard.cmbPri->setCurrentIndex(0);
    // With kAnyPairingModel the second list offers the other entry even though it is earlier and
    // of the other eye. No message is shown.
    EXPECT_EQ(Items(wizard.cmbSeg), QStringList{entries[1]});  // earlier and of the other eye
    EXPECT_TRUE(wizard.cmbSeg->isEnabled());
    wizard.cmbSeg->setCurrentIndex(0);
    wizard.btnProcessar->click();
    EXPECT_EQ(wizard.selectionList(), (QStringList{entries[0], entries[1]}));
    EXPECT_TRUE(ui.texts().empty());
}

TEST(DuploWizard, PairsAnyRightWithAnyLeftExam) {
    orvia::testing::ScriptedUi ui;
    const QString right = Entry(true, "05/11/2010");
    const QString left = Entry(false, "01/01/2001");
    TfrmWizard wizard(ComparisonKind::Duplo, {left, right, Entry(true, "06/11/2010")}, 0);
    // The Duplo wizard puts right-eye entries in the first list and left-eye entries in the
    // second, each in list order.
    EXPECT_EQ(Items(wizard.cmbPri), (QStringList{right, Entry(true, "06/11/2010")}));
    EXPECT_EQ(Items(wizard.cmbSeg), QStringList{left});
    EXPECT_TRUE(wizard.rbAbsoluta->isChecked());
    Choose(wizard.cmbPri, right);
    Choose(wizard.cmbSeg, left);
    wizard.rbRelativa->setChecked(true);
    wizard.btnProcessar->click();
    EXPECT_TRUE(wizard.confirmed());
    // The choice holds the map kind and "Rel" for the relative scale, without entries. The
    // selection puts the right exam first even though the left came first in the input.
    EXPECT_EQ(wizard.choiceList(), (QStringList{QStringLiteral("Axial"), QStringLiteral("Rel")}));
    EXPECT_EQ(wizard.selectionList(), (QStringList{right, left}));
}

TEST(DuploWizard, MissingChoiceClosesWithoutSelection) {
    orvia::testing::ScriptedUi ui;
    TfrmWizard wizard(ComparisonKind::Duplo, {Entry(true, "05/11/2010"), Entry(false, "05/11/2010")}, 1);
    wizard.show();
    wizard.cmbPri->setCurrentIndex(0);
    wizard.btnProcessar->click();
    EXPECT_EQ(ui.texts(), std::vector<QString>{kTwoExamsNeededMessage});
    // A missing second choice shows the message and closes the wizard unconfirmed, leaving the
    // choice list empty.
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_FALSE(wizard.confirmed());
    EXPECT_TRUE(wizard.choiceList().isEmpty());
}

TEST(DuploWizard, SandorEnablesTheSecondListAfterTheFirstChoice) {
    orvia::testing::ScriptedUi ui;
    const QStringList entries = {Entry(true, "01/01/2010"), Entry(true, "02/01/2010"), Entry(false, "03/01/2010")};
    TfrmWizard wizard(ComparisonKind::Duplo, entries, kAnyPairingModel);
    EXPECT_EQ(Items(wizard.cmbPri), entries);
    EXPECT_FALSE(wizard.cmbSeg->isEnabled());
    wizard.cmbPri->setCurrentIndex(1);
    EXPECT_TRUE(wizard.cmbSeg->isEnabled());
    // With kAnyPairingModel the second list offers every entry except the one chosen first.
    EXPECT_EQ(Items(wizard.cmbSeg), (QStringList{entries[0], entries[2]}));
}

struct MosaicoClinic {
    QString pre = Entry(false, "01/01/2010");
    QString pos = Entry(false, "01/02/2010");
    QString ac1 = Entry(false, "01/05/2010");
    QString ac2 = Entry(false, "01/09/2010");
    // The right-eye entry comes first, on the pre-operative date. The first list leaves it out and
    // offers only the four left-eye exams.
    QStringList entries() const { return {Entry(true, "01/01/2010"), pre, pos, ac1, ac2}; }
};

TEST(MosaicoWizard, ListsOpenOneAfterAnother) {
    orvia::testing::ScriptedUi ui;
    const MosaicoClinic c;
    TfrmWizard wizard(ComparisonKind::Mosaico, c.entries(), 0);
    EXPECT_EQ(wizard.size(), QSize(625, 375));
    EXPECT_EQ(Items(wizard.cmbPre), (QStringList{c.pre, c.pos, c.ac1, c.ac2}));
    // Every list after the first, and each list's label, starts disabled. They open one at a time
    // as the previous choice is made.
    for (QWidget *w : std::initializer_list<QWidget *>{wizard.cmbPos, wizard.cmbAcomp1, wizard.cmbAcomp2, wizard.cmbCicat,
                                                       wizard.lblpos, wizard.lblac1, wizard.lblac2, wizard.lblcat})
        EXPECT_FALSE(w->isEnabled());
    Choose(wizard.cmbPre, c.pre);
    EXPECT_TRUE(wizard.cmbPos->isEnabled());
    EXPECT_EQ(Items(wizard.cmbPos), (QStringList{c.pos, c.ac1, c.ac2}));
    Choose(wizard.cmbPos, c.pos);
    EXPECT_EQ(Items(wizard.cmbAcomp1), (QStringList{c.ac1, c.ac2}));
    EXPECT_FALSE(wizard.cmbAcomp2->isEnabled());
    Choose(wizard.cmbAcomp1, c.ac1);
    // The second follow-up list adds kNoFollowUp. The healing list offers the first follow-up, and
    // the second only while one is chosen.
    EXPECT_EQ(Items(wizard.cmbAcomp2), (QStringList{c.ac2, kNoFollowUp}));
    EXPECT_EQ(Items(wizard.cmbCicat), QStringList{c.ac1});
    Choose(wizard.cmbAcomp2, c.ac2);
    EXPECT_EQ(Items(wizard.cmbCicat), (QStringList{c.ac1, c.ac2}));
    Choose(wizard.cmbAcomp2, kNoFollowUp);
    EXPECT_EQ(Items(wizard.cmbCicat), QStringList{c.ac1});
    EXPECT_TRUE(ui.texts().empty());
}

TEST(MosaicoWizard, NenhumSelectsThreeExams) {
    orvia::testing::ScriptedUi ui;
    const MosaicoClinic c;
    TfrmWizard wizard(ComparisonKind::Mosaico, c.entries(), 0);
    Choose(wizard.cmbPre, c.pre);
    Choose(wizard.cmbPos, c.pos);
    // The last left exam is taken as the first follow-up. kNoFollowUp then ends the choice at
    // three entries.
    Choose(wizard.cmbAcomp1, c.ac2);
    Choose(wizard.cmbAcomp2, kNoFollowUp);
    wizard.btnProcessar->click();
    EXPECT_TRUE(wizard.confirmed());
    EXPECT_EQ(wizard.choiceList(), (QStringList{QStringLiteral("Axial"), c.pre, c.pos, c.ac2}));
    EXPECT_EQ(wizard.selectionList(), (QStringList{c.pre, c.pos, c.ac2}));
}

TEST(MosaicoWizard, SecondFollowUpAddsItAndTheHealingChoice) {
    orvia::testing::ScriptedUi ui;
    const MosaicoClinic c;
    TfrmWizard wizard(ComparisonKind::Mosaico, c.entries(), 0);
    Choose(wizard.cmbPre, c.pre);
    Choose(wizard.cmbPos, c.pos);
    Choose(wizard.cmbAcomp1, c.ac1);
    Choose(wizard.cmbAcomp2, c.ac2);
    Choose(wizard.cmbCicat, c.ac1);
    wizard.rbTangencial->setChecked(true);
    wizard.btnProcessar->click();
    // The healing line repeats ac1 in the choice. The selection lists each exam once.
    EXPECT_EQ(wizard.choiceList(), (QStringList{QStringLiteral("Tangencial"), c.pre, c.pos, c.ac1, c.ac2, c.ac1}));
    EXPECT_EQ(wizard.selectionList(), (QStringList{c.pre, c.pos, c.ac1, c.ac2}));
}

TEST(MosaicoWizard, RepeatedOrMissingChoicesCloseWithMessages) {
    struct Case {
        bool choosePos, chooseAc1;
        QString message;
    };
    const MosaicoClinic c;
    // With pre and post chosen but no follow-up, the repeated-follow-ups message is shown. With
    // only pre chosen, the repeated-exams message is shown. A fresh ScriptedUi for each case
    // starts with no recorded texts.
    for (const Case &test : {Case{true, false, kRepeatedFollowUpsMessage}, Case{false, false, kRepeatedExamsMessage}}) {
        orvia::testing::ScriptedUi ui;
        TfrmWizard wizard(ComparisonKind::Mosaico, c.entries(), 0);
        wizard.show();
        Choose(wizard.cmbPre, c.pre);
        if (test.choosePos) Choose(wizard.cmbPos, c.pos);
        if (test.chooseAc1) Choose(wizard.cmbAcomp1, c.ac1);
        wizard.btnProcessar->click();
        EXPECT_EQ(ui.texts(), std::vector<QString>{test.message});
        EXPECT_FALSE(wizard.confirmed());
        EXPECT_FALSE(wizard.isVisible());
    }
}

TEST(MosaicoWizard, EqualFollowUpsAreRefused) {
    // With SANDOR and two exams of the same date and time the two follow-up lines read alike.
    orvia::testing::ScriptedUi ui;
    const QString twin = Entry(true, "01/05/2010");
    const QStringList entries = {Entry(true, "01/01/2010"), Entry(true, "01/02/2010"), twin, twin};
    TfrmWizard wizard(ComparisonKind::Mosaico, entries, kAnyPairingModel);
    // The lists are set by index because the twin entries share one text. The assertion checks
    // that the two follow-up lists really hold equal texts.
    wizard.cmbPre->setCurrentIndex(0);
    wizard.cmbPos->setCurrentIndex(0);
    wizard.cmbAcomp1->setCurrentIndex(1);
    wizard.cmbAcomp2->setCurrentIndex(0);
    ASSERT_EQ(wizard.cmbAcomp1->currentText(), wizard.cmbAcomp2->currentText());
    wizard.btnProcessar->click();
    EXPECT_EQ(ui.texts(), std::vector<QString>{kRepeatedFollowUpsMessage});
    EXPECT_FALSE(wizard.confirmed());
}

TEST(MosaicoWizard, TooFewLaterExamsAreTold) {
    orvia::testing::ScriptedUi ui;
    const MosaicoClinic c;
    TfrmWizard wizard(ComparisonKind::Mosaico, c.entries(), 0);
    // After ac1 only ac2 remains. The message is shown, but the next list still opens with ac2.
    Choose(wizard.cmbPre, c.ac1);  // only one exam after it
    EXPECT_EQ(ui.texts(), std::vector<QString>{kTooFewLaterExamsMessage});
    EXPECT_EQ(Items(wizard.cmbPos), QStringList{c.ac2});
    EXPECT_TRUE(wizard.cmbPos->isEnabled());
    EXPECT_TRUE(wizard.lblpos->isEnabled());
}

TEST(Wizard, CancelClosesWithoutSelection) {
    orvia::testing::ScriptedUi ui;
    for (const ComparisonKind kind : {ComparisonKind::Diferencial, ComparisonKind::Duplo, ComparisonKind::Mosaico}) {
        // Each kind is built with an empty exam list. Cancelar hides the wizard unconfirmed with a
        // Rejected result.
        TfrmWizard wizard(kind, {}, 0);
        wizard.show();
        wizard.btnCancelar->click();
        EXPECT_FALSE(wizard.isVisible());
        EXPECT_FALSE(wizard.confirmed());
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
    }
}

}  // namespace
}  // namespace orvia::compare

// The wizards' pairing rules on exam lines.
#include "ExamEntries.h"

#include "CompareFixtures.h"

#include <gtest/gtest.h>

namespace orvia::compare {
namespace {

using testing::Entry;

// Index 5 is 'D' in "Olho Direito" and 'E' in "Olho Esquerdo". A string shorter than six
// characters is not a right-eye entry, and any string with 'D' there is one.
TEST(ExamEntries, EyeIsTheSixthCharacter) {
    EXPECT_TRUE(IsRightEyeEntry(Entry(true, "05/11/2004")));
    EXPECT_FALSE(IsRightEyeEntry(Entry(false, "05/11/2004")));
    EXPECT_FALSE(IsRightEyeEntry(QStringLiteral("Olho")));
    EXPECT_TRUE(IsRightEyeEntry(QStringLiteral("xxxxxD")));
}

TEST(ExamEntries, DateAndTimeReadOnBothEyes) {
    const auto right = EntryDateTime(QStringLiteral("Olho Direito - 05/11/2004 10:32:07"));
    const auto left = EntryDateTime(QStringLiteral("Olho Esquerdo - 06/12/2005 23:01:59"));
    ASSERT_TRUE(right && left);
    EXPECT_EQ(*right, QDateTime(QDate(2004, 11, 5), QTime(10, 32, 7)));
    EXPECT_EQ(*left, QDateTime(QDate(2005, 12, 6), QTime(23, 1, 59)));
    // The text after the dash is read as day/month/year and hours:minutes:seconds. An impossible
    // date such as 31 February, or a line with no date, gives an empty result.
    EXPECT_FALSE(EntryDateTime(QStringLiteral("Olho Direito - 31/02/2004 10:00:00")));
    EXPECT_FALSE(EntryDateTime(QStringLiteral("Nenhum")));
}

TEST(ExamEntries, FirstChoicesFollowTheEyeCounts) {
    struct Case {
        int right, left, needed, model;
        int offeredRight, offeredLeft;
    };
    // Outside model 3, an eye is offered only when it has at least `needed` exams, so 1 and 1 with
    // 2 needed offers nothing. Model 3 offers every exam even when neither eye has enough.
    const Case cases[] = {
        {1, 3, 2, 0, 0, 3},  // one right, three left: only the left eye
        {3, 1, 2, 1, 3, 0},  {2, 2, 2, 2, 2, 2}, {1, 1, 2, 0, 0, 0}, {0, 0, 2, 0, 0, 0},
        {2, 3, 3, 0, 0, 3},  {3, 2, 3, 0, 3, 0}, {3, 3, 3, 0, 3, 3}, {2, 2, 3, 0, 0, 0},
        {1, 1, 2, 3, 1, 1},  // SANDOR: every exam
        {0, 2, 3, 3, 0, 2},
    };
    for (const Case &c : cases) {
        QStringList entries;
        // The pattern gives days 01, 02 and so on; a single digit is enough for the at most three
        // entries per eye here.
        for (int i = 0; i < c.right; ++i) entries.append(Entry(true, QStringLiteral("0%1/01/2010").arg(i + 1)));
        for (int i = 0; i < c.left; ++i) entries.append(Entry(false, QStringLiteral("0%1/02/2010").arg(i + 1)));
        const EyeLists offered = SplitByEye(FirstChoices(entries, c.needed, c.model));
        EXPECT_EQ(offered.right.size(), c.offeredRight) << c.right << " " << c.left << " " << c.needed << " " << c.model;
        EXPECT_EQ(offered.left.size(), c.offeredLeft) << c.right << " " << c.left << " " << c.needed << " " << c.model;
    }
}

TEST(ExamEntries, LaterEntriesAreStrictlyLater) {
    const QString chosen = Entry(true, "10/05/2010", "10:00:00");
    const QStringList entries = {Entry(true, "09/05/2010", "23:59:59"), chosen, Entry(true, "10/05/2010", "09:59:59"),
                                 Entry(true, "10/05/2010", "10:00:01"), Entry(true, "11/05/2009", "11:00:00"),
                                 Entry(true, "01/01/2011", "00:00:00"), Entry(true, "10/05/2010", "10:00:00")};
    // An equal date and time is not later, so both the chosen entry and its duplicate at 10:00:00
    // are left out. The results keep the list's order.
    EXPECT_EQ(LaterEntries(entries, chosen), (QStringList{entries[3], entries[5]}));
}

TEST(ExamEntries, FollowingChoicesKeepTheEyeOrAnyOtherWithSandor) {
    const QStringList entries = {Entry(true, "01/01/2010"), Entry(false, "02/01/2010"), Entry(true, "03/01/2010"),
                                 Entry(false, "01/01/2009")};
    // The right entry of 2010-01-01 gets only the later right entry; the left ones are skipped
    // whatever their dates.
    EXPECT_EQ(FollowingChoices(entries, entries, 0, 0), QStringList{entries[2]});
    EXPECT_EQ(FollowingChoices(entries, entries, 1, 2), QStringList{});
    // The 2009 left entry gets the 2010 left one, while the left entry of 2010-01-02 at index 1
    // gets nothing, because the only other left entry is older.
    EXPECT_EQ(FollowingChoices(entries, entries, 3, 1), QStringList{entries[1]});
    // With model 3 every entry except the chosen one is offered, whatever its eye or date.
    EXPECT_EQ(FollowingChoices(entries, entries, 2, 3), (QStringList{entries[0], entries[1], entries[3]}));
    // An index past the list gives an empty list.
    EXPECT_EQ(FollowingChoices(entries, entries, 7, 0), QStringList{});
}

}  // namespace
}  // namespace orvia::compare

/*
 * Table-driven checks of the pure backup rules. They cover reading the last-backup date from the
 * library's summary text, deciding whether a period has elapsed across month and year ends, and
 * combining mode, library presence, last date and exam count in BackupDue. Each case list pairs
 * inputs with the expected result and prints the failing input with the assertion.
 */
#include "BackupRules.h"

#include <gtest/gtest.h>

namespace orvia::maintenance {
namespace {

// Builds a seven-line CRLF text whose sixth line is line6.
QString Summary(const QString &line6) { return "1\r\n2\r\n3\r\n4\r\n5\r\n" + line6 + "\r\n7\r\n"; }

TEST(BackupRulesTest, LastBackupDateIsLine6Characters26To35) {
    const std::pair<QString, std::optional<QDate>> cases[] = {
        {Summary("Backup mais recente em:  28/02/2025"), QDate(2025, 2, 28)},
        {Summary("Backup mais recente em:  03\\11\\2024 extra"), QDate(2024, 11, 3)},
        {Summary("xxxxxxxxxxxxxxxxxxxxxxxxx07/01/2026"), QDate(2026, 1, 7)},
        {Summary("Backup mais recente em:  Nunca"), std::nullopt},
        {Summary("Backup mais recente em:  31/02/2025"), std::nullopt},
        {"Backup mais recente em:  28/02/2025", std::nullopt},  // not on line 6
        {"", std::nullopt},
    };
    for (const auto &[text, date] : cases) EXPECT_EQ(LastBackupDate(text), date) << text.toStdString();
}

// Day periods count the real days between the dates and are due once that count reaches the
// length: 28 January to 3 February is six days, so a five-day period is due, while 30 January to 3
// February is four days and is not. Month periods are calendar months, with the end day clamped to
// the month's length: a month after 31 January ends on 28 February. For two months, 15 November
// reaches 15 January but not 14 January.
TEST(BackupRulesTest, ThePeriodIsTheTimeElapsedAcrossMonthAndYearEnds) {
    struct Case {
        QDate last, today;
        int length, unit;
        bool due;
    };
    const Case cases[] = {
        // Last backup on the 28th, today the 3rd of the next month: six days.
        {{2025, 1, 28}, {2025, 2, 3}, 5, kPeriodDays, true},
        {{2025, 1, 30}, {2025, 2, 3}, 5, kPeriodDays, false},
        {{2024, 12, 28}, {2025, 1, 3}, 5, kPeriodDays, true},
        {{2024, 12, 30}, {2025, 1, 2}, 5, kPeriodDays, false},
        // Same day of another month: the day numbers alone would see no time at all.
        {{2025, 1, 10}, {2025, 3, 10}, 5, kPeriodDays, true},
        {{2025, 3, 1}, {2025, 3, 5}, 5, kPeriodDays, false},
        {{2025, 3, 1}, {2025, 3, 6}, 5, kPeriodDays, true},
        // Months: calendar months, a month after the 31st of January ends with February.
        {{2025, 1, 31}, {2025, 2, 1}, 1, kPeriodMonths, false},
        {{2025, 1, 31}, {2025, 2, 28}, 1, kPeriodMonths, true},
        {{2024, 11, 15}, {2025, 1, 14}, 2, kPeriodMonths, false},
        {{2024, 11, 15}, {2025, 1, 15}, 2, kPeriodMonths, true},
        {{2024, 12, 20}, {2025, 12, 19}, 12, kPeriodMonths, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PeriodElapsed(c.last, c.today, c.length, c.unit), c.due)
            << c.last.toString().toStdString() << " -> " << c.today.toString().toStdString();
}

// Without the library nothing is proposed, even when no backup was ever made. In period mode a
// missing last date counts as due. In exam-count mode the count must reach examCount, and
// kAutoNever proposes nothing, however old the last backup is.
TEST(BackupRulesTest, WhenABackupIsDue) {
    const QDate today(2025, 2, 3);
    AutoBackupSettings period{kAutoPeriod, 5, kPeriodDays, 200};
    EXPECT_TRUE(BackupDue(period, true, QDate(2025, 1, 28), 0, today));
    EXPECT_FALSE(BackupDue(period, true, QDate(2025, 1, 30), 0, today));
    EXPECT_TRUE(BackupDue(period, true, std::nullopt, 0, today));    // never backed up
    EXPECT_FALSE(BackupDue(period, false, std::nullopt, 0, today));  // no library: nothing to propose
    AutoBackupSettings count{kAutoExamCount, 5, kPeriodDays, 200};
    EXPECT_TRUE(BackupDue(count, true, std::nullopt, 200, today));
    EXPECT_FALSE(BackupDue(count, true, std::nullopt, 199, today));
    AutoBackupSettings never{kAutoNever, 5, kPeriodDays, 200};
    EXPECT_FALSE(BackupDue(never, true, QDate(2000, 1, 1), 100000, today));
}

}  // namespace
}  // namespace orvia::maintenance

// When the automatic backup at start-up proposes a backup: by the time since the last backup
// (in days or calendar months) or by the number of exams without backup.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace orvia::maintenance {

// [BACKUP] AUTO of ORVIA.INI.
enum AutoBackupMode { kAutoNever = 0, kAutoPeriod = 1, kAutoExamCount = 2 };
// AUTO_OP1_2: the period's unit.
enum PeriodUnit { kPeriodDays = 0, kPeriodMonths = 1 };

inline constexpr int kDefaultPeriodLength = 5;    // AUTO_OP1_1 when not set
inline constexpr int kDefaultExamCount = 200;     // AUTO_OP2 when not set

struct AutoBackupSettings {
    int mode = kAutoNever;  // AUTO
    int periodLength = kDefaultPeriodLength;
    int periodUnit = kPeriodDays;
    int examCount = kDefaultExamCount;
};

// The date of the last backup in the library's summary: line 6, characters 26 to 35, day,
// month and year with "/" or "\" between them. Nothing when there is no such date.
std::optional<QDate> LastBackupDate(const QString &summary);

// True when at least `length` days (unit days) or `length` calendar months (unit months;
// a month after the 31st of January is the last day of February) have passed from `last`
// to `today`. Elapsed time, across month and year ends.
bool PeriodElapsed(const QDate &last, const QDate &today, int length, int unit);

// Whether the start-up check proposes a backup. Period: when the period has elapsed since
// `lastBackup`, or when there never was one (`lastBackup` empty) while the library answered;
// exam count: when `examsWithoutBackup` reaches the count.
bool BackupDue(const AutoBackupSettings &settings, bool libraryAnswered, const std::optional<QDate> &lastBackup,
               int examsWithoutBackup, const QDate &today);

}  // namespace orvia::maintenance

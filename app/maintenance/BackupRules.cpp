/*
 * Reads the last backup's date out of the library's summary text and decides whether the start-up
 * check proposes a backup, either by elapsed period or by the count of exams without backup.
 */
#include "BackupRules.h"

#include <QStringList>

namespace orvia::maintenance {

std::optional<QDate> LastBackupDate(const QString &summary) {
    QString text = summary;
    // CRLF is replaced first, then lone CRs, so one CRLF never becomes two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() < 6) return std::nullopt;
    QString date = lines[5].mid(25, 10).trimmed();
    // Backslashes become slashes, so either separator splits into day, month and year.
    date.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = date.split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    bool dayOk = false, monthOk = false, yearOk = false;
    const QDate parsed(parts[2].toInt(&yearOk), parts[1].toInt(&monthOk), parts[0].toInt(&dayOk));
    if (!dayOk || !monthOk || !yearOk || !parsed.isValid()) return std::nullopt;
    return parsed;
}

bool PeriodElapsed(const QDate &last, const QDate &today, int length, int unit) {
    // Months use calendar addMonths; days use daysTo. E.g. a length of 5 days is due from the
    // fifth day after `last`.
    if (unit == kPeriodMonths) return last.addMonths(length) <= today;
    return last.daysTo(today) >= length;
}

bool BackupDue(const AutoBackupSettings &settings, bool libraryAnswered, const std::optional<QDate> &lastBackup,
               int examsWithoutBackup, const QDate &today) {
    switch (settings.mode) {
    case kAutoPeriod:
        // Period mode proposes nothing while the library has not answered.
        if (!libraryAnswered) return false;
        return !lastBackup || PeriodElapsed(*lastBackup, today, settings.periodLength, settings.periodUnit);
    // Exam-count mode does not look at the library's answer.
    case kAutoExamCount: return examsWithoutBackup >= settings.examCount;
    default: return false;
    }
}

}  // namespace orvia::maintenance

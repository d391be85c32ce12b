/*
 * Returns false at once for modes at or below never; otherwise BackupDue judges the library
 * summary (asked with no parent widget), its last backup date and the count of exams without
 * backup, taken as zero when unknown.
 */
#include "AutoBackup.h"

namespace orvia::maintenance {

bool AutomaticBackupDue(const BackupPlace &place, const AutoBackupSettings &settings, records::TDMPrincipal &data,
                        const QDate &today) {
    if (settings.mode <= kAutoNever) return false;
    const LibrarySummary summary = AskLibrarySummary(place, nullptr);
    const PendingCounts counts = CountWithoutBackup(place, data);
    return BackupDue(settings, summary.loaded, LastBackupDate(summary.text), counts.exams.value_or(0), today);
}

}  // namespace orvia::maintenance

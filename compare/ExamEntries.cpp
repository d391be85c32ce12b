/*
 * Filters the wizard's exam lines by eye and date. SplitByEye sorts them by their sixth character,
 * and FirstChoices picks the first list from how many exams each eye has. FollowingChoices, given
 * the index picked in that list, narrows the entries to later exams of the same eye through
 * LaterEntries and EntryDateTime. Model kAnyPairingModel bypasses both the eye and date rules.
 */
#include "ExamEntries.h"

namespace orvia::compare {

// Entries shorter than six characters count as left-eye entries.
bool IsRightEyeEntry(const QString &entry) { return entry.size() >= 6 && entry.at(5) == QLatin1Char('D'); }

EyeLists SplitByEye(const QStringList &entries) {
    EyeLists lists;
    for (const QString &entry : entries) (IsRightEyeEntry(entry) ? lists.right : lists.left).append(entry);
    return lists;
}

QStringList WithoutKindLetter(const QStringList &entries) {
    QStringList result;
    for (const QString &entry : entries) result.append(entry.mid(1));
    return result;
}

std::optional<QDateTime> EntryDateTime(const QString &entry) {
    const qsizetype dash = entry.indexOf(QStringLiteral(" - "));
    if (dash < 0) return std::nullopt;
    // In "Olho Direito - 05/11/2004 10:32:07" the " - " starts at 12, so the date is read from 15
    // and the time from 26 (dash + 14, past the date and a blank).
    const QDate date = QDate::fromString(entry.mid(dash + 3, 10), QStringLiteral("dd/MM/yyyy"));
    const QTime time = QTime::fromString(entry.mid(dash + 14, 8), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

QStringList FirstChoices(const QStringList &entries, int needed, int deviceModel) {
    if (deviceModel == kAnyPairingModel) return entries;
    const EyeLists eyes = SplitByEye(entries);
    const auto right = eyes.right.size();
    const auto left = eyes.left.size();
    if (right < needed && left >= needed) return eyes.left;
    if (left < needed && right >= needed) return eyes.right;
    // When neither eye has enough exams, the list is empty.
    if (right >= needed && left >= needed) return entries;
    return {};
}

QStringList LaterEntries(const QStringList &entries, const QString &chosen) {
    const std::optional<QDateTime> from = EntryDateTime(chosen);
    QStringList later;
    if (!from) return later;
    for (const QString &entry : entries) {
        const std::optional<QDateTime> when = EntryDateTime(entry);
        // Entries with the same date and time as the chosen one are excluded, as are entries whose
        // date does not read.
        if (when && *when > *from) later.append(entry);
    }
    return later;
}

QStringList AllBut(const QStringList &entries, int index) {
    QStringList result = entries;
    if (index >= 0 && index < result.size()) result.removeAt(index);
    return result;
}

QStringList FollowingChoices(const QStringList &entries, const QStringList &firstList, int chosenIndex,
                             int deviceModel) {
    // An index outside the first list gives an empty list.
    if (chosenIndex < 0 || chosenIndex >= firstList.size()) return {};
    // With this model the first list is every entry, so removing the chosen index leaves all the
    // others.
    if (deviceModel == kAnyPairingModel) return AllBut(firstList, chosenIndex);
    const QString &chosen = firstList.at(chosenIndex);
    const EyeLists eyes = SplitByEye(entries);
    // Only the chosen entry's eye is searched for later exams.
    return LaterEntries(IsRightEyeEntry(chosen) ? eyes.right : eyes.left, chosen);
}

}  // namespace orvia::compare

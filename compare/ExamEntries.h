// The exam lines a comparison wizard is given ("Olho Direito - 05/11/2004 10:32:07") and the
// rules by which its lists are filled: which exams may be chosen first, which later exams of
// the same eye may follow, and the lists the wizard hands back.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvia::compare {

inline const QString kNoFollowUp = QStringLiteral("Nenhum");
// Device model 3 (SANDOR) pairs any two exams, whatever their eyes and dates.
inline constexpr int kAnyPairingModel = 3;

// The eye of an entry is told by its sixth character alone: "D" is the right eye.
bool IsRightEyeEntry(const QString &entry);

struct EyeLists {
    QStringList right;
    QStringList left;
};
EyeLists SplitByEye(const QStringList &entries);

// The entry without its first character (the kind letter of Diferencial's list).
QStringList WithoutKindLetter(const QStringList &entries);

// The date and time of an entry ("dd/mm/yyyy hh:nn:ss" after " - "); nothing when they do
// not read as a date and a time.
std::optional<QDateTime> EntryDateTime(const QString &entry);

// What the first list offers when the view needs `needed` exams of one eye: the left-eye
// entries when the right eye has fewer than `needed` and the left eye enough, the mirror
// case, every entry when both eyes have enough, nothing otherwise. With model 3 every entry.
QStringList FirstChoices(const QStringList &entries, int needed, int deviceModel);

// The entries strictly later than `chosen` (later date, or the same date and a later time), in
// list order; an entry whose date does not read is left out.
QStringList LaterEntries(const QStringList &entries, const QString &chosen);

// The entries that may follow the entry at `chosenIndex` of `firstList` (the list offered
// first): with model 3 every other entry of `entries` (by position in `firstList`), otherwise
// the later entries of the chosen entry's eye.
QStringList FollowingChoices(const QStringList &entries, const QStringList &firstList, int chosenIndex,
                             int deviceModel);

// `entries` without the one at `index`.
QStringList AllBut(const QStringList &entries, int index);

}  // namespace orvia::compare

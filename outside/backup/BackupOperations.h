// What the backup library does, apart from its entry points: the summary of the medium, the
// copy of the listed exam and report files onto it, and the restore of those files after
// the whole medium has been checked against its manifest.
#pragma once

#include "BackupIni.h"

#include <QString>
#include <QStringList>

namespace orvia::backup {

// The summary's line 6 begins with this text; the date of the last backup follows at
// characters 26 to 35 ("dd/MM/yyyy").
inline const QString kLastBackupLabel = QStringLiteral("Backup mais recente em:  ");

struct Summary {
    QStringList lines;
    bool mediumPresent = false;  // the destination is configured and is a directory
};
Summary MediumSummary(const BackupIni &ini);

// One result line per exam (a run of list lines with the same name before "a.txt", "d.txt",
// "m.txt") and per report: the medium's identity.
struct CreateResult {
    QStringList examLines;
    QStringList reportLines;
};
// Copies every listed file that exists (exam files from `examRoot`, reports from
// `reportRoot`) onto the destination of `ini` and records them in its manifest. A medium
// without an identity gets the one of DiscoAtual (1 at least). Throws BackupError when the
// destination is missing or a copy fails; the files copied before the failure stay in the
// manifest, and nothing is reported as saved.
CreateResult CreateBackup(BackupIni &ini, const QStringList &examList, const QStringList &reportList,
                          const QString &examRoot, const QString &reportRoot);

// Checks every file of the destination's manifest, then puts the exam and report files back
// under `examRoot` and `reportRoot`. Throws BackupError, having replaced nothing, when the
// medium has no manifest or a file is missing or altered (naming the first such file).
// Returns the number of files restored.
int RestoreBackup(const BackupIni &ini, const QString &examRoot, const QString &reportRoot);

// The destination of `ini` when it is a directory; throws BackupError otherwise.
QString RequireMedium(const BackupIni &ini);

}  // namespace orvia::backup

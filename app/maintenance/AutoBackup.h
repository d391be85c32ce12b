// The automatic backup check of the start-up: the summary built without the dialog, the date
// of the last backup or the exams without backup compared with the configured rule.
#pragma once

#include "BackupProcedure.h"
#include "BackupRules.h"

#include <QDate>

namespace orvia::maintenance {

inline const QString kAutoBackupQuestion = QStringLiteral("Backup automático inicializado... deseja continuar?");

// False at once when the mode is "never"; otherwise asks the library for its summary and
// counts the exams without backup.
bool AutomaticBackupDue(const BackupPlace &place, const AutoBackupSettings &settings, records::TDMPrincipal &data,
                        const QDate &today);

}  // namespace orvia::maintenance

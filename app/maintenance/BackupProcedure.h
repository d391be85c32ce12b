// The backup and the restore of the installation's exams, reports and database, as the
// backup dialog and orvia-cli run them: the counts of rows without backup, the rows whose
// files are gone dropped and logged, the lists for the backup library, the marks, the space
// check with a new medium, the database copy; the restore through the library and the
// database put back with a safety copy of the current one. The database copy is the table
// files on SQLite and a dump of the database on a PostgreSQL server (ServerDump.h); a medium
// of the other engine is refused before anything is put back. No windows: the questions go
// through BackupHooks.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvia::records {
class TDMPrincipal;
}

namespace orvia::maintenance {

inline const QString kNewMediumQuestion = QStringLiteral("Insira um NOVO disco no drive e pressione OK.");
inline const QString kMediumIdentityError = QStringLiteral("Erro ao gravar o arquivo .dat no CD. O BackUp será encerrado.");
inline const QString kBackupDoneMessage = QStringLiteral("Backup dos Exames e Laudos concluído com êxito");
inline const QString kRestoreDoneMessage = QStringLiteral("Restauração concluída com êxito");
inline const QString kExamLogName = QStringLiteral("LogBackupExame.txt");
inline const QString kReportLogName = QStringLiteral("LogBackupLaudo.txt");

// Where the installation keeps what the backup works on.
struct BackupPlace {
    QString programDir;   // the logs
    QString dataDir;      // DIRCT: "BackUp.ini", the database's safety copies
    QString databaseDir;  // BANCODADOS
    QString examsDir;     // EXAMES
    QString reportsDir;   // LAUDOS
    QString module;       // [BACKUP] MODULO
    QString backupIniPath() const;
    QString destination() const;  // Destino of "BackUp.ini"
};

// The rows of `Exames` and `Laudos` whose BackUp field is empty; nothing for a table whose
// file ("Exames.db", "Laudos.db") is missing from the database directory.
struct PendingCounts {
    std::optional<int> exams;
    std::optional<int> reports;
};
PendingCounts CountWithoutBackup(const BackupPlace &place, records::TDMPrincipal &data);

// InfoBackup of the library: `loaded` false when it does not load or lacks an entry point.
struct LibrarySummary {
    bool loaded = false;
    int result = 0;
    QString text;
};
LibrarySummary AskLibrarySummary(const BackupPlace &place, void *window);

// The rows to back up, in key order, and their lists: three lines per exam (patient\exam
// followed by "a.txt", "d.txt", "m.txt"), one per report ("l.txt"). Rows none of whose files
// exist are deleted from their table first and logged.
struct BackupLists {
    std::vector<int> examKeys;
    std::vector<int> reportKeys;
    QStringList examList;
    QStringList reportList;
    QStringList missingExams;  // "patient\exam" of the rows dropped
    QStringList missingReports;
    bool dropped() const { return !missingExams.isEmpty() || !missingReports.isEmpty(); }
};
BackupLists PrepareLists(const BackupPlace &place, records::TDMPrincipal &data);

struct BackupHooks {
    // "Insira um NOVO disco no drive e pressione OK.": true for OK, false for Cancel.
    std::function<bool()> newMedium = [] { return false; };
    std::function<void(int)> progress;  // the database copy, 0..100
    // Free bytes on the destination.
    std::function<qint64(const QString &)> freeSpace;
    std::function<QDateTime()> now;
};

enum class BackupStatus {
    Done,
    NoLibrary,      // the library does not load: nothing done
    LibraryFailed,  // the library returned -1 (it says why): nothing marked or copied
    Failed,         // a later step failed (`message`): nothing marked
};

struct BackupOutcome {
    BackupStatus status = BackupStatus::NoLibrary;
    QString message;  // what failed, for the operator
    BackupLists lists;
    int examsMarked = 0;
    int reportsMarked = 0;
    int newMedium = 0;  // the number of the medium prepared, 0 when none
};
BackupOutcome RunBackup(const BackupPlace &place, records::TDMPrincipal &data, void *window, const BackupHooks &hooks);

struct RestoreOutcome {
    BackupStatus status = BackupStatus::NoLibrary;
    QString message;     // the failure, or the success message naming the safety copy
    QString safetyCopy;  // where the database replaced was kept
    int files = 0;       // exam and report files put back
};
RestoreOutcome RunRestore(const BackupPlace &place, records::TDMPrincipal &data, void *window,
                          const BackupHooks &hooks);

}  // namespace orvia::maintenance

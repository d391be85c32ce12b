// "BackUp.ini" (section BACKUP): the medium file kept in the installation's data directory
// and carried to every medium. The destination directory is `Destino`; `DiscoAtual` numbers
// the current medium; the counters are kept by the backup library; `UltimoBackup` is the
// moment the last complete backup (files and database) ended.
#pragma once

#include <QDateTime>
#include <QString>

namespace orvia::backup {

inline constexpr const char *kBackupIniName = "BackUp.ini";
inline constexpr const char *kBackupSection = "BACKUP";

struct BackupIni {
    QString path;

    QString destination() const;  // Destino
    void SetDestination(const QString &directory);
    QString kind() const;         // TipoBkp, "ZIP" when missing
    int currentMedium() const;    // DiscoAtual
    // The last complete backup; invalid when there was none.
    QDateTime lastBackup() const;
    void SetLastBackup(const QDateTime &moment);
    QString lastBackupText() const;
    void RestoreLastBackupText(const QString &text);
    // A new medium `number`: DiscoAtual = number, ArquivoAtual = 1, the four counters 0.
    void StartMedium(int number);
    // Adds to NumExamDisco, NumLauDisco, NumArquivos and NumArquivosLau.
    void Count(int exams, int reports, int examFiles, int reportFiles);

    int ReadInteger(const char *key, int defaultValue) const;
    QString ReadText(const char *key) const;
    void WriteText(const char *key, const QString &value);
};

// The "BackUp.ini" of the installation whose program directory is `programDir`: in its data
// directory ([DIRETORIOS] DIRCT of ORVIA.INI, relative to the program directory when not
// absolute), in the program directory when none is configured.
BackupIni InstallationBackupIni(const QString &programDir);

// The program directory of the installation the library serves: ORVIA_PROGRAM_DIR when set
// (tools and tests that run outside the program directory), else the running program's.
QString InstallationProgramDir();

}  // namespace orvia::backup

/*
 * Reads and writes the BACKUP section of one "BackUp.ini" through IniFile, and finds that file for
 * an installation. Every accessor opens the file anew from `path`. Text keys go through ReadText
 * and WriteText. StartMedium and Count open one IniFile and make several writes through it. The
 * program directory comes from ORVIA_PROGRAM_DIR, then the running application, then
 * /proc/self/exe. The data directory comes from ORVIA.INI under that program directory.
 */
#include "BackupIni.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace orvia::backup {

namespace {

// Both SetLastBackup and lastBackup use this format, so a stored "03/02/2025 18:40:00" parses
// back; any other text gives an invalid QDateTime.
constexpr const char *kMomentFormat = "dd/MM/yyyy HH:mm:ss";

IniFile File(const QString &path) { return IniFile(path.toStdString()); }

}  // namespace

int BackupIni::ReadInteger(const char *key, int defaultValue) const {
    return File(path).ReadInteger(kBackupSection, key, defaultValue);
}

QString BackupIni::ReadText(const char *key) const {
    return QString::fromStdString(File(path).ReadString(kBackupSection, key, ""));
}

void BackupIni::WriteText(const char *key, const QString &value) {
    IniFile file = File(path);
    file.WriteString(kBackupSection, key, value.toStdString());
}

QString BackupIni::destination() const { return ReadText("Destino"); }

void BackupIni::SetDestination(const QString &directory) { WriteText("Destino", directory); }

// The value is trimmed first, so a key holding only blanks also falls back to "ZIP".
QString BackupIni::kind() const {
    const QString value = ReadText("TipoBkp").trimmed();
    return value.isEmpty() ? QStringLiteral("ZIP") : value;
}

int BackupIni::currentMedium() const { return ReadInteger("DiscoAtual", 0); }

QDateTime BackupIni::lastBackup() const {
    return QDateTime::fromString(lastBackupText(), QString::fromLatin1(kMomentFormat));
}

void BackupIni::SetLastBackup(const QDateTime &moment) {
    WriteText("UltimoBackup", moment.toString(QString::fromLatin1(kMomentFormat)));
}

QString BackupIni::lastBackupText() const { return ReadText("UltimoBackup"); }

void BackupIni::RestoreLastBackupText(const QString &text) { WriteText("UltimoBackup", text); }

void BackupIni::StartMedium(int number) {
    IniFile file = File(path);
    file.WriteInteger(kBackupSection, "DiscoAtual", number);
    file.WriteInteger(kBackupSection, "ArquivoAtual", 1);
    for (const char *key : {"NumArquivos", "NumArquivosLau", "NumExamDisco", "NumLauDisco"})
        file.WriteInteger(kBackupSection, key, 0);
}

// Each counter is read and rewritten through the same IniFile object, and a missing key counts as
// 0: NumExamDisco 2 plus exams 3 becomes 5.
void BackupIni::Count(int exams, int reports, int examFiles, int reportFiles) {
    IniFile file = File(path);
    const auto add = [&](const char *key, int amount) {
        file.WriteInteger(kBackupSection, key, file.ReadInteger(kBackupSection, key, 0) + amount);
    };
    add("NumExamDisco", exams);
    add("NumLauDisco", reports);
    add("NumArquivos", examFiles);
    add("NumArquivosLau", reportFiles);
}

BackupIni InstallationBackupIni(const QString &programDir) {
    const IniFile config(QDir(programDir).filePath(QStringLiteral("ORVIA.INI")).toStdString());
    QString dataDir = QString::fromStdString(config.ReadString("DIRETORIOS", "DIRCT", ""));
    // An empty DIRCT keeps the ini beside the program; a relative one such as "dados" becomes
    // <programDir>/dados; an absolute one is used as it is.
    if (dataDir.isEmpty()) dataDir = programDir;
    else if (QDir::isRelativePath(dataDir)) dataDir = QDir(programDir).filePath(dataDir);
    return {QDir(dataDir).filePath(QString::fromLatin1(kBackupIniName))};
}

QString InstallationProgramDir() {
    const QString given = qEnvironmentVariable("ORVIA_PROGRAM_DIR");
    if (!given.isEmpty()) return given;
    // Without a QCoreApplication, the link /proc/self/exe gives the executable; if reading it
    // fails too, the current directory "." is returned.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QStringLiteral(".") : QString::fromStdString(executable.parent_path().string());
}

}  // namespace orvia::backup

/*
 * Carries out the backup library's work on the destination that BackupIni names: a summary of the
 * medium in lines, the copy of listed exam and report files with one manifest entry each, and
 * their restore. Every operation that touches files starts from RequireMedium. The manifest read
 * through Medium records what CreateBackup copied and limits what RestoreBackup may bring back.
 * Failures surface as BackupError. CreateBackup saves the manifest before it rethrows, and it
 * updates the ini counters only after a complete run.
 */
#include "BackupOperations.h"

#include "Medium.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <set>

namespace orvia::backup {

namespace {

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

// The exam's name: the list line without its "a.txt", "d.txt" or "m.txt".
QString ExamName(const QString &line) { return line.left(std::max<qsizetype>(0, line.size() - 5)); }

QString MegaBytes(qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB"); }

}  // namespace

QString RequireMedium(const BackupIni &ini) {
    const QString medium = ini.destination();
    if (medium.isEmpty()) throw BackupError(QStringLiteral("O destino do backup não foi escolhido."));
    if (!QFileInfo(medium).isDir())
        throw BackupError(QStringLiteral("O destino do backup %1 não está disponível.").arg(Native(medium)));
    return medium;
}

Summary MediumSummary(const BackupIni &ini) {
    Summary summary;
    const QString medium = ini.destination();
    summary.mediumPresent = !medium.isEmpty() && QFileInfo(medium).isDir();
    summary.lines << QStringLiteral("Destino: %1").arg(medium.isEmpty() ? QStringLiteral("(não escolhido)") : Native(medium));
    if (summary.mediumPresent) {
        const std::optional<QString> identity = ReadIdentity(medium);
        summary.lines << QStringLiteral("Disco: %1").arg(identity.value_or(QStringLiteral("sem identificação")));
        Manifest manifest;
        // An unreadable or damaged manifest is treated as empty here, so the summary still
        // appears, with zero counts.
        try {
            manifest = ReadManifest(medium);
        } catch (const BackupError &) {
        }
        std::set<QString> exams;
        int reports = 0;
        qint64 bytes = 0;
        for (const auto &[path, entry] : manifest) {
            bytes += entry.size;
            // Exams are counted by distinct name, so "EXAMES/1/10a.txt" and "EXAMES/1/10m.txt"
            // make one exam; each LAUDOS entry counts as one report.
            if (path.startsWith(backup::Folder(kExamsFolder))) exams.insert(ExamName(path));
            else if (path.startsWith(backup::Folder(kReportsFolder))) ++reports;
        }
        summary.lines << QStringLiteral("Exames no disco: %1  Laudos no disco: %2").arg(exams.size()).arg(reports);
        summary.lines << QStringLiteral("Arquivos no disco: %1 (%2)").arg(manifest.size()).arg(MegaBytes(bytes));
        summary.lines << QStringLiteral("Espaço livre no disco: %1").arg(MegaBytes(QStorageInfo(medium).bytesAvailable()));
    } else {
        // Three empty lines take the place of the exam, file and free-space lines, so the
        // last-backup line stays at index 5 whether or not the medium is present.
        summary.lines << QStringLiteral("Disco: não disponível") << QString() << QString();
        summary.lines << QString();
    }
    const QDateTime last = ini.lastBackup();
    summary.lines << kLastBackupLabel + (last.isValid() ? last.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("Nunca"));
    if (last.isValid()) summary.lines << QStringLiteral("Hora do último backup: %1").arg(last.toString(QStringLiteral("HH:mm")));
    return summary;
}

CreateResult CreateBackup(BackupIni &ini, const QStringList &examList, const QStringList &reportList,
                          const QString &examRoot, const QString &reportRoot) {
    const QString medium = RequireMedium(ini);
    std::optional<QString> identity = ReadIdentity(medium);
    if (!identity) {
        // A medium without an identity gets the number in DiscoAtual, or 1 when that is below 1;
        // in that case the ini also starts medium 1, which resets its counters. Reading the
        // identity again picks up what is now on the medium.
        WriteIdentity(medium, std::max(1, ini.currentMedium()));
        if (ini.currentMedium() < 1) ini.StartMedium(1);
        identity = ReadIdentity(medium);
    }
    Manifest manifest = ReadManifest(medium);
    CreateResult result;
    int examFiles = 0;
    int reportFiles = 0;
    // Each file is copied whole or not at all; on a failure the manifest keeps what was
    // copied before it, so the medium stays consistent with its manifest.
    const auto copy = [&](const QString &root, const char *folder, const QString &line) {
        const QString relative = SafeRelativePath(line);
        const QString source = QDir(root).filePath(relative);
        if (!QFileInfo(source).isFile()) return false;
        const QString onMedium = backup::Folder(folder) + relative;
        manifest[onMedium] = CopyFileSafely(source, QDir(medium).filePath(onMedium));
        return true;
    };
    try {
        QString previous;
        for (const QString &line : examList) {
            const QString name = ExamName(SafeRelativePath(line));
            // Adds one result line per run of consecutive lines with the same exam name, whether
            // or not its files exist: "1\\10a.txt", "1\\10d.txt", "1\\11m.txt" give two lines. A
            // path rejected by SafeRelativePath throws here, before that line is copied.
            if (result.examLines.isEmpty() || name != previous) result.examLines << *identity;
            previous = name;
            if (copy(examRoot, kExamsFolder, line)) ++examFiles;
        }
        for (const QString &line : reportList) {
            // Each listed report yields a line even when its file is absent; only copied files
            // increase reportFiles.
            result.reportLines << *identity;
            if (copy(reportRoot, kReportsFolder, line)) ++reportFiles;
        }
    } catch (const BackupError &) {
        // The manifest is saved if possible and its own error is swallowed. The original failure
        // is the one rethrown, and the ini counters stay untouched.
        try {
            WriteManifest(medium, manifest);
        } catch (const BackupError &) {
        }
        throw;
    }
    WriteManifest(medium, manifest);
    ini.Count(int(result.examLines.size()), int(result.reportLines.size()), examFiles, reportFiles);
    return result;
}

int RestoreBackup(const BackupIni &ini, const QString &examRoot, const QString &reportRoot) {
    const QString medium = RequireMedium(ini);
    const Manifest manifest = ReadManifest(medium);
    if (manifest.empty())
        throw BackupError(QStringLiteral("Não há backup em %1 (falta o manifesto %2).").arg(Native(medium), QLatin1String(kManifestFileName)));
    // The whole medium is verified before the first copy, so a missing or altered file stops the
    // restore before any target is replaced.
    if (const std::optional<BadFile> bad = FirstBadFile(medium, manifest))
        throw BackupError(QStringLiteral("O backup em %1 não confere: o arquivo %2 %3. Nada foi restaurado.")
                              .arg(Native(medium), bad->path, bad->reason));
    int restored = 0;
    const QString exams = backup::Folder(kExamsFolder);
    const QString reports = backup::Folder(kReportsFolder);
    for (const auto &[path, entry] : manifest) {
        QString target;
        if (path.startsWith(exams)) target = QDir(examRoot).filePath(SafeRelativePath(path.mid(exams.size())));
        else if (path.startsWith(reports)) target = QDir(reportRoot).filePath(SafeRelativePath(path.mid(reports.size())));
        else continue;
        // A copy whose size or hash differs from its entry throws; files restored before it stay
        // in place.
        if (CopyFileSafely(QDir(medium).filePath(path), target) != entry)
            throw BackupError(QStringLiteral("O arquivo %1 mudou durante a restauração.").arg(path));
        ++restored;
    }
    return restored;
}

}  // namespace orvia::backup

/*
 * Decides where a program's configuration lives. Without the marker beside the executable, it is
 * the executable's own cleaned directory. With the marker, it is 'orvia' under an absolute data
 * root, or an empty directory marked per-user when the root is unusable, which
 * StartingConfigurationDirectory reports as an error.
 */
#include "ConfigurationDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace orvia {

ConfigurationPlace ChooseConfigurationDirectory(const QString &executableDir, bool markerBeside,
                                                const QString &userDataRoot) {
    if (!markerBeside) return {QDir::cleanPath(executableDir), false};
    // A relative or empty root would resolve against the current directory, so none is chosen.
    if (userDataRoot.isEmpty() || QDir::isRelativePath(userDataRoot)) return {QString(), true};
    return {QDir::cleanPath(userDataRoot + QLatin1Char('/') + QLatin1String(kUserInstallationName)), true};
}

QString RunningExecutableDirectory() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    std::error_code error;
    // Without a QCoreApplication, the link /proc/self/exe to the running executable is read; if
    // that fails, the current directory '.' is used.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QStringLiteral(".") : QString::fromStdString(executable.parent_path().string());
}

ConfigurationPlace RunningConfigurationPlace() {
    const QString executableDir = RunningExecutableDirectory();
    const bool marker = QFileInfo::exists(QDir(executableDir).filePath(QLatin1String(kSystemInstallationMarker)));
    return ChooseConfigurationDirectory(executableDir, marker,
                                        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString InstallationProgramDirectory() {
    const QString given = qEnvironmentVariable("ORVIA_PROGRAM_DIR");
    return given.isEmpty() ? RunningExecutableDirectory() : given;
}

}  // namespace orvia

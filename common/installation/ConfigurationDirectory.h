// Which directory a program of ORVIA takes its ORVIA.INI (and so its data) from. A program
// directory laid out by the build, or copied anywhere with its ORVIA.INI, is its own
// configuration directory. The packaged program, marked by a file the package installs beside
// it, keeps each user's installation in that user's data directory and never writes beside
// itself.
#pragma once

#include <QString>

namespace orvia {

// The file beside a packaged program that says it runs from a system location.
inline constexpr const char *kSystemInstallationMarker = "INSTALACAO_DO_SISTEMA";
// The user's installation, inside the user's data root (~/.local/share/orvia by default).
inline constexpr const char *kUserInstallationName = "orvia";

struct ConfigurationPlace {
    QString directory;     // empty when there is none: a packaged program and no usable data root
    bool perUser = false;  // the user's installation, made on first start
};

// `executableDir`: the running program's directory; `markerBeside`: the marker file is there;
// `userDataRoot`: the user's data root (QStandardPaths' GenericDataLocation), possibly empty.
// Without the marker the executable's directory is the configuration directory; with it,
// "orvia" inside an absolute data root.
ConfigurationPlace ChooseConfigurationDirectory(const QString &executableDir, bool markerBeside,
                                                const QString &userDataRoot);

// The running program's directory (symbolic links resolved).
QString RunningExecutableDirectory();

// The choice for the running program: its directory, the marker there, the user's data root.
ConfigurationPlace RunningConfigurationPlace();

// The configuration directory of the installation a module or plug-in serves:
// ORVIA_PROGRAM_DIR when set (by the packaged program for its user's installation, by tools
// and tests for theirs), else the running program's directory.
QString InstallationProgramDirectory();

}  // namespace orvia

// The user's own installation of the packaged program: made on first start from the template
// of a fresh installation the package carries (the data a build writes into a new installation
// and its ORVIA.INI), with that user's absolute paths.
#pragma once

#include <QString>

namespace orvia {

// The template, relative to the packaged program's directory (/usr/lib/orvia ->
// /usr/share/orvia/nova-instalacao).
inline constexpr const char *kTemplateFromProgramDir = "../../share/orvia/nova-instalacao";

// When `userDir` holds no ORVIA.INI yet, makes it a working installation: a copy of
// `templateDir` whose ORVIA.INI has its data directories under `userDir`/dados and its map
// and module paths under `systemDir`, the help pages being a link to `systemDir`/ajuda.
// Built in a temporary directory beside `userDir` and renamed into place, ORVIA.INI last, so
// an interrupted start leaves no half-made installation. An existing installation keeps
// everything; only a missing help link is made again. Returns an empty text on success, else
// the reason for the operator.
QString PrepareUserInstallation(const QString &systemDir, const QString &templateDir, const QString &userDir);

// For the program and orvia-cli at start: the configuration directory of the running
// program. For a packaged program, its user's installation is made when missing and
// ORVIA_PROGRAM_DIR is set to it, so the modules and plug-ins loaded later read the same
// ORVIA.INI. Empty, with the reason in `error`, when there is no usable one.
QString StartingConfigurationDirectory(QString &error);

}  // namespace orvia

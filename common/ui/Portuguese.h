// The program speaks Brazilian Portuguese: Qt's own windows (print, preview, page set-up and
// file dialogs, standard buttons) through Qt's translations, and the process's C locale pt_BR
// for texts, dates and collation. Numbers are left alone: the program writes and reads them
// with its own decimal separator (ProcessFormats), exam and level files with the system
// locale's (SystemDecimalSeparator), neither of which these change.
#pragma once

#include <string>

class QCoreApplication;

namespace orvia::ui {

// Installs Qt's Brazilian Portuguese translations into `application` for its lifetime;
// false when Qt's translation files are not installed (Debian: qt6-translations-l10n).
bool InstallQtTranslations(QCoreApplication &application);

// Sets the C library's locale to pt_BR (UTF-8) for every category but LC_NUMERIC, which
// stays "C". Returns the previous LC_ALL setting, for RestoreProcessLocale; the locale is
// left as it was when pt_BR is not installed on the machine.
std::string SetPortugueseProcessLocale();
void RestoreProcessLocale(const std::string &previous);

}  // namespace orvia::ui

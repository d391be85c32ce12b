/*
 * Sets Qt's and the C library's language to Brazilian Portuguese. The locale functions return the
 * previous LC_ALL text and take it back, so a caller can undo the change.
 */
#include "Portuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

namespace orvia::ui {

bool InstallQtTranslations(QCoreApplication &application) {
    // The application is the translator's parent, so it owns a translator that loads; one that
    // fails to load is deleted here.
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

std::string SetPortugueseProcessLocale() {
    const char *current = std::setlocale(LC_ALL, nullptr);
    std::string previous = current ? current : "C";
    for (const char *name : {"pt_BR.UTF-8", "pt_BR.utf8"}) {
        if (std::setlocale(LC_ALL, name)) {
            // Numbers stay in the C format, so printf and strtod keep '.' as the decimal
            // separator.
            std::setlocale(LC_NUMERIC, "C");
            break;
        }
    }
    return previous;
}

void RestoreProcessLocale(const std::string &previous) { std::setlocale(LC_ALL, previous.c_str()); }

}  // namespace orvia::ui

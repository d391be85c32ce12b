/*
 * Lets a library's entry points use Qt widgets when a host calls them. EntryPointApplication
 * creates a QApplication only when the process has none, switches it and the process locale to
 * Portuguese, and on destruction removes the application and restores the host's locale.
 * RunEntryPoint runs a call's body and turns any exception into a report and a result of -1.
 */
#include "EntryPoint.h"

#include "ErrorHandler.h"
#include "Portuguese.h"

#include <QWidget>

#include <cstdlib>
#include <exception>
#include <iostream>

namespace orvia::ui {

namespace {

// QApplication keeps references to argc and argv, so they are statics that outlive any application
// made here.
int gArgc = 1;
char gProgramName[] = "orvia-plugin";
char *gArgv[] = {gProgramName, nullptr};

void WriteError(const char *library, const char *text) {
    if (library) std::cerr << library << ": ";
    std::cerr << text << std::endl;
}

}  // namespace

EntryPointApplication::EntryPointApplication() {
    if (QCoreApplication::instance()) return;
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // With no display and no platform chosen, the offscreen platform is used so the application
    // can still be created.
    if (!hasDisplay && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    owned_ = std::make_unique<QApplication>(gArgc, gArgv);
    // The windows and dialogs of the call speak Portuguese, as in the program; the host's C
    // locale comes back when the call ends.
    InstallQtTranslations(*owned_);
    previousLocale_ = SetPortugueseProcessLocale();
}

EntryPointApplication::~EntryPointApplication() {
    // Only the object that created the application destroys it and restores the locale; when the
    // host already had an application there is nothing to undo.
    if (!owned_) return;
    owned_.reset();
    RestoreProcessLocale(previousLocale_);
}

int32_t RunEntryPoint(void *hostWindow, const std::function<int32_t()> &body, const char *library) {
    try {
        return body();
    } catch (const std::exception &error) {
        // A dialog is shown only when the host gave a window and the running application is a
        // widgets QApplication; otherwise the message goes to standard error, prefixed with the
        // library's name when one is given.
        if (hostWindow && qobject_cast<QApplication *>(QCoreApplication::instance()))
            ReportError(static_cast<QWidget *>(hostWindow), error);
        else
            WriteError(library, error.what());
    } catch (...) {
        WriteError(library, "erro desconhecido");
    }
    // Reached only after an exception, so -1 marks a failed call.
    return -1;
}

}  // namespace orvia::ui

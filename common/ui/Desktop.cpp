/*
 * Sends address openings, help pages and program starts through replaceable hooks: a
 * function-local opener and starter, empty at first, which once set take every request so tests
 * can record it. Without hooks, addresses go to QDesktopServices, programs to the first
 * alternative found on the search path, and help pages to the program's help window.
 */
#include "Desktop.h"

#include "Dialogs.h"
#include "HelpWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace orvia::ui {

namespace {

// A function-local static is created on first use, so the hook exists whenever any caller reaches
// it.
Desktop::Opener &CurrentOpener() {
    static Desktop::Opener opener;
    return opener;
}

Desktop::Starter &CurrentStarter() {
    static Desktop::Starter starter;
    return starter;
}

}  // namespace

bool Desktop::StartProgram(const std::vector<Command> &alternatives) {
    if (CurrentStarter()) return CurrentStarter()(alternatives);
    // Alternatives are tried in order; one not found on the search path, or one that fails to
    // start, is skipped.
    for (const Command &command : alternatives) {
        const QString program = QStandardPaths::findExecutable(command.program);
        if (!program.isEmpty() && QProcess::startDetached(program, command.arguments)) return true;
    }
    return false;
}

void Desktop::SetStarter(Starter starter) { CurrentStarter() = std::move(starter); }

bool Desktop::OpenUrl(const QUrl &url) {
    if (CurrentOpener()) return CurrentOpener()(url);
    return QDesktopServices::openUrl(url);
}

QString Desktop::HelpPath(const QString &programDir, const QString &baseName) {
    // For example, "/usr/lib/orvia" and "AjudaPrincipal" give
    // "/usr/lib/orvia/ajuda/AjudaPrincipal.html".
    return QDir(programDir).filePath(QStringLiteral("ajuda/") + baseName + QStringLiteral(".html"));
}

bool Desktop::OpenHelp(QWidget *parent, const QString &programDir, const QString &baseName) {
    const QString path = HelpPath(programDir, baseName);
    // The missing page is reported before the opener is consulted, so scripted runs also meet the
    // information dialog, which in turn goes to the Dialogs responder when one is set.
    if (!QFileInfo::exists(path)) {
        Dialogs::Information(parent, QStringLiteral("O arquivo de ajuda não foi encontrado:\n") + QDir::toNativeSeparators(path));
        return false;
    }
    const QUrl page = QUrl::fromLocalFile(path);
    // A scripted run records the page; otherwise it opens in the program's help window.
    if (CurrentOpener()) return CurrentOpener()(page);
    TfrmAjuda::Show(parent, page);
    return true;
}

void Desktop::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

}  // namespace orvia::ui

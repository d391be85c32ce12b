#include "Desktop.h"

#include "Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace orvia::ui {

namespace {

Desktop::Opener &CurrentOpener() {
    static Desktop::Opener opener;
    return opener;
}

}  // namespace

bool Desktop::OpenUrl(const QUrl &url) {
    if (CurrentOpener()) return CurrentOpener()(url);
    return QDesktopServices::openUrl(url);
}

QString Desktop::HelpPath(const QString &programDir, const QString &baseName) {
    return QDir(programDir).filePath(QStringLiteral("ajuda/") + baseName + QStringLiteral(".html"));
}

bool Desktop::OpenHelp(QWidget *parent, const QString &programDir, const QString &baseName) {
    const QString path = HelpPath(programDir, baseName);
    if (!QFileInfo::exists(path)) {
        Dialogs::Information(parent, QStringLiteral("O arquivo de ajuda não foi encontrado:\n") + QDir::toNativeSeparators(path));
        return false;
    }
    return OpenUrl(QUrl::fromLocalFile(path));
}

void Desktop::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

}  // namespace orvia::ui

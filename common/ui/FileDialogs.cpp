/*
 * Routes every save, open and directory prompt through one process-wide responder. While the
 * responder is set, it answers the request and no dialog is shown. Otherwise a QFileDialog is
 * built and run modally, and cancelling gives an empty name.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace orvia::ui {

namespace {

FileDialogs::Responder &CurrentResponder() {
    // A function-local static, created on first use and empty at first, so the real dialogs are
    // used until a responder is installed.
    static FileDialogs::Responder responder;
    return responder;
}

}  // namespace

QString FileDialogs::SaveFileName(QWidget *parent, const QString &title, const QString &filter) {
    // The request keeps its default kind, Save.
    if (CurrentResponder()) return CurrentResponder()({parent, title, filter});

    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setObjectName(QStringLiteral("dlgSalvar"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString());
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    // A dialog accepted with no selection returns empty, the same as a cancel.
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString FileDialogs::OpenFileName(QWidget *parent, const QString &title, const QString &filter) {
    if (CurrentResponder()) return CurrentResponder()({parent, title, filter, FileDialogKind::Open});
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setObjectName(QStringLiteral("dlgAbrir"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString FileDialogs::ExistingDirectory(QWidget *parent, const QString &title) {
    if (CurrentResponder()) return CurrentResponder()({parent, title, QString(), FileDialogKind::Directory});
    // The static convenience dialog also returns empty when cancelled, matching the other two
    // prompts.
    return QFileDialog::getExistingDirectory(parent, title);
}

void FileDialogs::SetResponder(Responder responder) { CurrentResponder() = std::move(responder); }

}  // namespace orvia::ui

// The one way every window of the system asks the operator for a file name to save to.
// Tests install a responder that answers instead of the operator.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvia::ui {

enum class FileDialogKind { Save, Open, Directory };

struct SaveFileRequest {
    QWidget *parent = nullptr;
    QString title;
    QString filter;  // Qt filter syntax, e.g. "Arquivo Exportação (*.exp)"
    FileDialogKind kind = FileDialogKind::Save;
};

class FileDialogs {
public:
    // The name the operator chose, exactly as chosen (the dialog adds no extension: callers
    // that need one append it themselves), or "" when the dialog was cancelled. The dialog
    // opens in the current directory with no name filled in and does not ask before
    // overwriting, since the caller may still change the name.
    static QString SaveFileName(QWidget *parent, const QString &title, const QString &filter);

    // An existing file to open, or "" when cancelled.
    static QString OpenFileName(QWidget *parent, const QString &title, const QString &filter);
    // An existing directory, or "" when cancelled.
    static QString ExistingDirectory(QWidget *parent, const QString &title);

    // While a responder is set, requests go to it and no dialog is shown; an empty one
    // restores the dialogs. Meant for tests and scripted runs.
    using Responder = std::function<QString(const SaveFileRequest &)>;
    static void SetResponder(Responder responder);
};

}  // namespace orvia::ui

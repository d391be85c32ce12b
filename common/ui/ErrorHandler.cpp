/*
 * Turns exceptions into error boxes captioned with the application's name and lets the program go
 * on. RunGuarded wraps one piece of work and OrviaApplication wraps each event dispatch; both send
 * a std::exception's text, or a fixed text for any other throw, through ReportError.
 */
#include "ErrorHandler.h"

#include "Dialogs.h"

#include <QWidget>

namespace orvia::ui {

void ReportError(QWidget *parent, const QString &text) {
    Dialogs::Show({parent, QApplication::applicationName(), text, DialogIcon::Error, DialogButtons::Ok});
}

void ReportError(QWidget *parent, const std::exception &error) {
    ReportError(parent, QString::fromUtf8(error.what()));
}

bool RunGuarded(QWidget *parent, const std::function<void()> &work) {
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        ReportError(parent, error);
    } catch (...) {
        // A throw that is not a std::exception carries no text, so a fixed message is shown for
        // it.
        ReportError(parent, QStringLiteral("Erro desconhecido."));
    }
    return false;
}

OrviaApplication::OrviaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool OrviaApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ReportError(QApplication::activeWindow(), error);
    } catch (...) {
        ReportError(QApplication::activeWindow(), QStringLiteral("Erro desconhecido."));
    }
    // After a handler threw, the dispatch reports false, as for an event that was not handled.
    return false;
}

}  // namespace orvia::ui

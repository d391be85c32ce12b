/*
 * Shows every message box: each helper fills a DialogRequest and passes it to Show. Show gives the
 * request to the responder when one is set, and otherwise builds a QMessageBox with Portuguese
 * buttons and maps the button pressed back to a DialogAnswer. The responder is one function-local
 * static shared by all calls.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orvia::ui {

namespace {

Dialogs::Responder &CurrentResponder() {
    static Dialogs::Responder responder;
    return responder;
}

// None, and any value outside the listed ones, gives a box with no icon.
QMessageBox::Icon BoxIcon(DialogIcon icon) {
    switch (icon) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

DialogAnswer Dialogs::Show(const DialogRequest &request) {
    if (CurrentResponder()) return CurrentResponder()(request);

    QMessageBox box(BoxIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, request.parent);
    box.setObjectName(QStringLiteral("dlgMensagem"));
    // In a Yes/No box, Escape presses No, and any close that is not the Yes button counts as No.
    if (request.buttons == DialogButtons::YesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setEscapeButton(no);
        // Only defaultAnswer No makes No the default; any other answer, Ok and Cancel included,
        // makes Yes the default.
        box.setDefaultButton(request.defaultAnswer == DialogAnswer::No ? no : yes);
        box.exec();
        return box.buttonRole(box.clickedButton()) == QMessageBox::YesRole ? DialogAnswer::Yes : DialogAnswer::No;
    }
    // The OK button is added for both Ok and OkCancel boxes; OkCancel adds Cancel after it.
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (request.buttons == DialogButtons::OkCancel) {
        QPushButton *cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        box.setDefaultButton(ok);
        box.exec();
        // Escape presses Cancel, and anything but the OK button answers Cancel.
        return box.clickedButton() == ok ? DialogAnswer::Ok : DialogAnswer::Cancel;
    }
    box.exec();
    // A plain Ok box answers Ok however it was closed.
    return DialogAnswer::Ok;
}

void Dialogs::Information(QWidget *parent, const QString &text) {
    Show({parent, kInformationCaption, text, DialogIcon::Information, DialogButtons::Ok});
}

void Dialogs::Error(QWidget *parent, const QString &text) {
    Show({parent, kInformationCaption, text, DialogIcon::Error, DialogButtons::Ok});
}

bool Dialogs::Question(QWidget *parent, const QString &text, const QString &caption, DialogAnswer defaultAnswer) {
    return Show({parent, caption, text, DialogIcon::Question, DialogButtons::YesNo, defaultAnswer}) == DialogAnswer::Yes;
}

bool Dialogs::Confirm(QWidget *parent, const QString &text, DialogIcon icon) {
    // Confirm always makes No the default, whatever icon is asked for.
    return Show({parent, kInformationCaption, text, icon, DialogButtons::YesNo, DialogAnswer::No}) == DialogAnswer::Yes;
}

void Dialogs::Plain(QWidget *parent, const QString &text) {
    // Plain takes its caption from the application's name, not kInformationCaption.
    Show({parent, QApplication::applicationName(), text, DialogIcon::None, DialogButtons::Ok});
}

void Dialogs::SetResponder(Responder responder) { CurrentResponder() = std::move(responder); }

}  // namespace orvia::ui

// The program's own help window: a help page of the "ajuda" directory with its links, and
// back and forward through the pages seen, so help needs no web browser.
#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace orvia::ui {

class TfrmAjuda : public QWidget {
    Q_OBJECT
public:
    // Shows `page` (a local HTML file, with an optional #anchor) in the help window of
    // `parent`'s window, creating it when there is none, and brings it to the front.
    static TfrmAjuda *Show(QWidget *parent, const QUrl &page);
    // The window shown last, or null once it is closed.
    static TfrmAjuda *Current();

    QTextBrowser *browser() const { return browser_; }
    QPushButton *btnVoltar() const { return btnVoltar_; }
    QPushButton *btnAvancar() const { return btnAvancar_; }

private:
    explicit TfrmAjuda(QWidget *parent);
    void Open(const QUrl &page);
    // Pages and anchors open here; other addresses (web, e-mail) go to the desktop.
    void LinkClicked(const QUrl &link);

    QTextBrowser *browser_ = nullptr;
    QPushButton *btnVoltar_ = nullptr;
    QPushButton *btnAvancar_ = nullptr;
    QUrl home_;
};

}  // namespace orvia::ui

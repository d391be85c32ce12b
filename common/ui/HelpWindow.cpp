/*
 * Keeps one help window for the whole process, tracked by a QPointer that goes null when the
 * window is deleted on close. Show reuses that window while its owner is the asking window and
 * otherwise replaces it. Open records the document's first page as home and loads the page into a
 * QTextBrowser, and LinkClicked keeps local links inside the browser. The back and forward buttons
 * follow the browser's history signals, and the title follows each page's document title.
 */
#include "HelpWindow.h"

#include "Desktop.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace orvia::ui {

namespace {

QPointer<TfrmAjuda> &Shown() {
    static QPointer<TfrmAjuda> window;
    return window;
}

}  // namespace

TfrmAjuda *TfrmAjuda::Show(QWidget *parent, const QUrl &page) {
    QWidget *owner = parent ? parent->window() : nullptr;
    QPointer<TfrmAjuda> &window = Shown();
    // One help window, owned by the window that asks: a modal window lets its own children
    // take the mouse and the keyboard.
    if (window && window->parentWidget() != owner) window->deleteLater();
    if (!window || window->parentWidget() != owner) window = new TfrmAjuda(owner);
    window->Open(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

TfrmAjuda *TfrmAjuda::Current() { return Shown(); }

TfrmAjuda::TfrmAjuda(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAjuda"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ajuda"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    btnVoltar_ = new QPushButton(QStringLiteral("◀ Voltar"), this);
    btnVoltar_->setObjectName(QStringLiteral("btnVoltar"));
    btnAvancar_ = new QPushButton(QStringLiteral("Avançar ▶"), this);
    btnAvancar_->setObjectName(QStringLiteral("btnAvancar"));
    auto *home = new QPushButton(QStringLiteral("Início"), this);
    home->setObjectName(QStringLiteral("btnInicio"));
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    bar->addWidget(btnVoltar_);
    bar->addWidget(btnAvancar_);
    bar->addWidget(home);
    bar->addStretch();
    bar->addWidget(close);
    layout->addLayout(bar);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txbPagina"));
    // With links not followed by the browser itself, every click reaches LinkClicked, which
    // decides where the link opens.
    browser_->setOpenLinks(false);
    layout->addWidget(browser_, 1);

    // Both buttons start disabled; the browser's backwardAvailable and forwardAvailable signals
    // turn them on as the history builds up.
    btnVoltar_->setEnabled(false);
    btnAvancar_->setEnabled(false);
    connect(btnVoltar_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(btnAvancar_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QPushButton::clicked, this, [this] { browser_->setSource(home_); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::backwardAvailable, btnVoltar_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, btnAvancar_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &TfrmAjuda::LinkClicked);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Ajuda") : title);
    });
    connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, browser_, &QTextBrowser::backward);
    connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, browser_, &QTextBrowser::forward);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // A page of text beside the program: two thirds of the screen's height.
    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // The width is the smaller of 760 pixels and nine tenths of the available screen; on a 1920 by
    // 1080 area the window is 760 by 720.
    resize(std::min(760, screen.width() * 9 / 10), screen.height() * 2 / 3);
    // rect() already has the new size, so subtracting its centre from the screen's centre centres
    // the window.
    move(screen.center() - rect().center());
}

void TfrmAjuda::Open(const QUrl &page) {
    // home_ changes only when the page is another document: an anchor within the current page
    // keeps the page first opened as home.
    if (!home_.isValid() || home_.adjusted(QUrl::RemoveFragment) != page.adjusted(QUrl::RemoveFragment)) home_ = page;
    browser_->setSource(page);
}

void TfrmAjuda::LinkClicked(const QUrl &link) {
    const QUrl target = browser_->source().resolved(link);
    // The link is resolved against the current page, so a relative link such as "cap2.html#x"
    // becomes a file: URL and stays in the browser; web and mail addresses have a scheme of their
    // own and go to the desktop.
    if (target.isLocalFile() || target.scheme().isEmpty()) browser_->setSource(target);
    else Desktop::OpenUrl(target);
}

}  // namespace orvia::ui

/*
 * Creates the process's single wait box and draws it. Instance builds it once on the heap. ShowNow
 * centres it on the primary screen and makes it paint at once. paintEvent draws the navy frame,
 * the ring picture from the artwork code and the caption.
 */
#include "Aguarde.h"

#include "Artwork.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace orvia {

TfrmAguarde::TfrmAguarde(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmAguarde"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    setFixedSize(240, 76);
}

TfrmAguarde &TfrmAguarde::Instance() {
    static TfrmAguarde *box = new TfrmAguarde;  // lives until the process ends
    return *box;
}

void TfrmAguarde::ShowNow() {
    // With no primary screen the box is shown at its previous position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    repaint();
    // Lets the show and paint reach the screen before the caller's long work blocks the event
    // loop; user input stays queued, so clicks cannot start other work meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmAguarde::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x0A, 0x1C, 0x30));
    p.setPen(QPen(QColor(0x2E, 0xC4, 0xD6), 2));
    // Inset by 1 so the 2-pixel pen, which is centred on the outline, stays inside the widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    art::PaintWaitPicture(p, QRectF(16, 14, 48, 48));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xF2, 0xF7, 0xFB));
    p.drawText(QRectF(80, 0, width() - 90, height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Aguarde..."));
}

}  // namespace orvia

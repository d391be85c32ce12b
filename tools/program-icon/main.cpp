// orvia-program-icon OUT.png SIZE: the program's icon for the desktop, SIZE pixels square: the
// main window's eye reflecting the rings on a rounded tile of the window's navy.
#include "Artwork.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size < 16 || size > 1024) {
        std::cerr << "uso: orvia-program-icon SAIDA.png TAMANHO (16 a 1024)" << std::endl;
        return 2;
    }
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(size * 0.03, size * 0.03, size * 0.94, size * 0.94);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x0E, 0x35, 0x55));
        painter.drawRoundedRect(tile, size * 0.18, size * 0.18);
        orvia::art::PaintPlacidoEye(painter, tile.adjusted(size * 0.06, size * 0.06, -size * 0.06, -size * 0.06));
    }
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::cerr << "orvia-program-icon: não foi possível gravar " << argv[1] << std::endl;
        return 1;
    }
    return 0;
}

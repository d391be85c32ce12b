// A test library that leaves Qt's font cache holding fonts whose family strings live in this
// library's read-only data, as the map libraries do with the fonts they draw maps with.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

extern "C" __attribute__((visibility("default"))) int UseFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    QImage image(64, 32, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPoint(2, 20), QStringLiteral("42.17"));
    return QFontMetrics(painter.font()).ascent();
}

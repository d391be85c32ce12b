#include "MapPictures.h"

#include "Bmp.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>


namespace orvia::pictures {

namespace {

// The colours of the maps' scale, from the steep (red) to the flat (blue) end.
const QColor kBands[] = {QColor(220, 20, 20), QColor(245, 140, 0), QColor(250, 220, 0), QColor(60, 190, 60),
                         QColor(20, 170, 220), QColor(20, 60, 200)};
const QColor kOutline(30, 40, 60);

// A colour map disc of radius r around c: bands from red in the middle to blue at the edge.
void Disc(QPainter &p, QPointF c, double r) {
    p.setPen(Qt::NoPen);
    for (int i = 5; i >= 0; --i) {
        p.setBrush(kBands[i]);
        const double radius = r * (i + 1) / 6.0;
        p.drawEllipse(c, radius, radius);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.0));
    p.drawEllipse(c, r, r);
}

// The tangential map: a bow tie of steep colour across a flatter disc.
void BowTie(QPainter &p, QPointF c, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBands[4]);
    p.drawEllipse(c, r, r);
    p.setBrush(kBands[3]);
    p.drawEllipse(c, r * 0.72, r * 0.72);
    QPainterPath tie;
    tie.moveTo(c);
    tie.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 60, 60);
    tie.closeSubpath();
    tie.moveTo(c);
    tie.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 240, 60);
    tie.closeSubpath();
    p.setBrush(kBands[1]);
    p.drawPath(tie);
    p.setBrush(kBands[0]);
    p.drawEllipse(c, r * 0.25, r * 0.25);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.0));
    p.drawEllipse(c, r, r);
}

// The refractive map: a lens bending three parallel rays to a focus.
void Rays(QPainter &p) {
    p.setPen(QPen(QColor(220, 20, 20), 1.3));
    const double heights[] = {5.5, 12, 18.5};
    for (double y : heights) {
        p.drawLine(QPointF(1, y), QPointF(9, y));
        p.drawLine(QPointF(9, y), QPointF(21, 12));
    }
    p.setPen(QPen(QColor(20, 60, 200), 1.2));
    p.setBrush(QColor(150, 210, 250, 220));
    QPainterPath lens;
    lens.moveTo(9, 2.5);
    lens.quadTo(13.5, 12, 9, 21.5);
    lens.quadTo(4.5, 12, 9, 2.5);
    p.drawPath(lens);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 0));
    p.drawEllipse(QPointF(21, 12), 2.2, 2.2);
}

// The elevation map: a cornea's profile with an island above the reference line.
void Profile(QPainter &p) {
    QPainterPath hill;
    hill.moveTo(2, 19);
    hill.cubicTo(6, 19, 7, 8, 12, 6);
    hill.cubicTo(17, 8, 18, 19, 22, 19);
    hill.closeSubpath();
    QLinearGradient fill(0, 5, 0, 20);
    fill.setColorAt(0.0, kBands[0]);
    fill.setColorAt(0.45, kBands[2]);
    fill.setColorAt(1.0, kBands[4]);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(hill);
    p.setPen(QPen(kOutline, 1.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(2, 19);
    curve.cubicTo(6, 19, 7, 8, 12, 6);
    curve.cubicTo(17, 8, 18, 19, 22, 19);
    p.drawPath(curve);
    p.setPen(QPen(QColor(20, 60, 200), 1.2, Qt::DashLine));
    p.drawLine(QPointF(1, 14), QPointF(23, 14));
    p.setPen(QPen(kOutline, 1.2));
    p.drawLine(QPointF(1, 21.5), QPointF(23, 21.5));
}

// The instantaneous map: a flat disc with a small steep island below the centre, outlined as
// the map outlines a cone.
void Island(QPainter &p, QPointF c, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBands[5]);
    p.drawEllipse(c, r, r);
    p.setBrush(kBands[4]);
    p.drawEllipse(c, r * 0.78, r * 0.78);
    const QPointF cone(c.x() - r * 0.18, c.y() + r * 0.3);
    const double sizes[] = {0.62, 0.45, 0.3, 0.16};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(kBands[3 - i]);
        p.drawEllipse(cone, r * sizes[i] * 1.1, r * sizes[i]);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.0));
    p.drawEllipse(c, r, r);
}

// The contact-lens fit: a fluorescein picture of a flat lens (dark touch in the middle, green
// pooling towards the edge) under the lens's outline.
void Fluorescein(QPainter &p, QPointF c, double r) {
    p.setPen(Qt::NoPen);
    QRadialGradient tear(c, r);
    tear.setColorAt(0.0, QColor(0, 40, 0));
    tear.setColorAt(0.45, QColor(0, 90, 0));
    tear.setColorAt(1.0, QColor(40, 235, 40));
    p.setBrush(tear);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 60, 200), 1.4));
    p.drawEllipse(c, r + 0.3, r + 0.3);
    p.setPen(QPen(QColor(230, 240, 255), 1.0));
    p.drawArc(QRectF(c.x() - r + 2.5, c.y() - r + 2.5, 2 * r - 5, 2 * r - 5), 100 * 16, 60 * 16);
}

void DrawIcon(QPainter &p, MapIcon icon) {
    switch (icon) {
    case MapIcon::Axial:
        Disc(p, {12, 12}, 10);
        p.setPen(QPen(Qt::black, 1.2));
        p.drawLine(QPointF(12, 9), QPointF(12, 15));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        break;
    case MapIcon::Tangential: BowTie(p, {12, 12}, 10); break;
    case MapIcon::Refractive: Rays(p); break;
    case MapIcon::Elevation: Profile(p); break;
    case MapIcon::Instantaneous: Island(p, {12, 12}, 10); break;
    case MapIcon::ContactLens: Fluorescein(p, {12, 12}, 10); break;
    case MapIcon::Difference:
        // Two exams and their difference: "-" between two discs, "=" under them.
        Disc(p, {6, 8}, 5.5);
        Disc(p, {18, 8}, 5.5);
        p.setPen(QPen(kOutline, 1.6));
        p.drawLine(QPointF(10.5, 8), QPointF(13.5, 8));
        p.drawLine(QPointF(8, 17.5), QPointF(16, 17.5));
        p.drawLine(QPointF(8, 21), QPointF(16, 21));
        break;
    case MapIcon::Double:
        Disc(p, {6.5, 12}, 6);
        Disc(p, {17.5, 12}, 6);
        break;
    case MapIcon::Mosaic:
        for (double x : {6.5, 17.5})
            for (double y : {6.5, 17.5}) Disc(p, {x, y}, 5.3);
        break;
    }
}

// One 24 x 24 half: drawn smooth on transparent, then every pixel made opaque or magenta, so
// that no pinkish edge shows once magenta is keyed out.
QImage Half(MapIcon icon, bool highlighted) {
    QImage image(kHalf, kHalf, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (highlighted) {
            p.setPen(QPen(QColor(120, 150, 190), 1.0));
            p.setBrush(QColor(255, 250, 215));
            p.drawRoundedRect(QRectF(0.5, 0.5, kHalf - 1, kHalf - 1), 4, 4);
        }
        DrawIcon(p, icon);
    }
    for (int y = 0; y < kHalf; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kHalf; ++x) {
            const QRgb c = line[x];
            line[x] = qAlpha(c) < 110 ? kTransparent : qRgb(qRed(c), qGreen(c), qBlue(c));
        }
    }
    return image;
}

}  // namespace

std::vector<MapPicture> MapPictures() {
    return {{QStringLiteral("Axial"), MapIcon::Axial},           {QStringLiteral("Tangencial"), MapIcon::Tangential},
            {QStringLiteral("Refrativo"), MapIcon::Refractive},  {QStringLiteral("Elevacao"), MapIcon::Elevation},
            {QStringLiteral("Instantaneo"), MapIcon::Instantaneous}, {QStringLiteral("Lentara"), MapIcon::ContactLens},
            {QStringLiteral("Diferencial"), MapIcon::Difference}, {QStringLiteral("Duplo"), MapIcon::Double},
            {QStringLiteral("Mosaico"), MapIcon::Mosaic}};
}

QImage DrawMapPicture(MapIcon icon) {
    QImage picture(2 * kHalf, kHalf, QImage::Format_RGB32);
    QPainter p(&picture);
    p.drawImage(0, 0, Half(icon, true));
    p.drawImage(kHalf, 0, Half(icon, false));
    p.end();
    return picture;
}

bool WriteMapPictures(const QString &mapDirectory) {
    bool written = true;
    for (const MapPicture &picture : MapPictures()) {
        const QImage image = DrawMapPicture(picture.icon).convertToFormat(QImage::Format_RGB32);
        const std::vector<uint8_t> bytes = EncodeBmp(image.constBits(), image.width(), image.height(), image.bytesPerLine());
        QFile file(QDir(mapDirectory).filePath(picture.caption + QStringLiteral(".bmp")));
        written = file.open(QIODevice::WriteOnly) &&
                  file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                      static_cast<qint64>(bytes.size()) &&
                  written;
    }
    return written;
}

}  // namespace orvia::pictures

/*
 * Draws the explorer's icons with QPainter rather than loading image files. ExplorerIcon renders
 * one picture into transparent square pixmaps at 1x and 2x, each through Paint. Paint builds each
 * picture from shape helpers (Person, Eye, Page), adding a Badge in the lower right for actions.
 * Every coordinate scales with the square's width, so one drawing serves any icon size.
 */
#include "ExplorerArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvia::art {

namespace {

const QColor kInk(0x24, 0x3B, 0x55);
const QColor kBlue(0x2F, 0x6F, 0xB3);
const QColor kTeal(0x1E, 0x8C, 0x7E);
const QColor kAmber(0xD9, 0x8C, 0x1F);
const QColor kRed(0xC0, 0x39, 0x2B);

// A head and shoulders.
void Person(QPainter &p, const QRectF &r, const QColor &colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double w = r.width();
    p.drawEllipse(QRectF(r.left() + w * 0.32, r.top() + w * 0.08, w * 0.36, w * 0.36));
    QPainterPath body;
    body.moveTo(r.left() + w * 0.12, r.bottom());
    body.cubicTo(r.left() + w * 0.12, r.top() + w * 0.5, r.right() - w * 0.12, r.top() + w * 0.5, r.right() - w * 0.12,
                 r.bottom());
    body.closeSubpath();
    p.drawPath(body);
}

// An eye with concentric rings in the iris: an exam.
void Eye(QPainter &p, const QRectF &r, const QColor &colour) {
    const QPointF c = r.center();
    const double w = r.width();
    QPainterPath lids;
    lids.moveTo(r.left() + w * 0.04, c.y());
    lids.quadTo(c.x(), r.top() + w * 0.05, r.right() - w * 0.04, c.y());
    lids.quadTo(c.x(), r.bottom() - w * 0.05, r.left() + w * 0.04, c.y());
    // Outline widths keep at least 1 px. Here w/16 gives 1 px at 16 and 2 px at 32.
    p.setPen(QPen(kInk, std::max(1.0, w / 16)));
    p.setBrush(Qt::white);
    p.drawPath(lids);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, w * 0.22, w * 0.22);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, std::max(1.0, w / 28)));
    p.drawEllipse(c, w * 0.15, w * 0.15);
    p.drawEllipse(c, w * 0.08, w * 0.08);
}

// The badge is a disc half the icon's width in its bottom-right quarter. Its sign's pixel size is
// 0.8 of that disc, but never below 6. Width 16 gives d 8 and size 6 (6.4 truncated); width 32
// gives d 16 and size 12.
void Badge(QPainter &p, const QRectF &r, const QColor &colour, const QString &sign) {
    const double d = r.width() * 0.5;
    const QRectF b(r.right() - d, r.bottom() - d, d, d);
    // The white rim, d/10 wide, separates the badge from the shape beneath it.
    p.setPen(QPen(Qt::white, std::max(1.0, d / 10)));
    p.setBrush(colour);
    p.drawEllipse(b);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(6, static_cast<int>(d * 0.8)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(b, Qt::AlignCenter, sign);
}

void Page(QPainter &p, const QRectF &r) {
    const double w = r.width();
    const QRectF page(r.left() + w * 0.18, r.top() + w * 0.06, w * 0.58, w * 0.8);
    p.setPen(QPen(kInk, std::max(1.0, w / 20)));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setPen(QPen(kBlue, std::max(1.0, w / 24)));
    // The four text lines sit at 1/5.5 to 4/5.5 of the page height, roughly 0.18, 0.36, 0.55 and
    // 0.73, so the bottom of the sheet stays blank.
    for (int i = 1; i <= 4; ++i) {
        const double y = page.top() + page.height() * i / 5.5;
        p.drawLine(QPointF(page.left() + w * 0.08, y), QPointF(page.right() - w * 0.08, y));
    }
}

void Paint(QPainter &p, ExplorerPicture picture, const QRectF &r) {
    // Heights are also derived from the width, so the rectangle is expected to be square, as
    // ExplorerIcon passes.
    const double w = r.width();
    switch (picture) {
    case ExplorerPicture::Patient: Person(p, r, kBlue); break;
    case ExplorerPicture::Exam: Eye(p, r, kTeal); break;
    case ExplorerPicture::OtherExam: Eye(p, r, kAmber); break;
    case ExplorerPicture::Up: {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        QPolygonF arrow;
        // Seven points: the tip at top centre, the head's corners at half height (0.12 and 0.88 of
        // the width), then a shaft 0.28 wide down to 0.08 above the bottom.
        arrow << QPointF(r.center().x(), r.top() + w * 0.08) << QPointF(r.right() - w * 0.12, r.top() + w * 0.5)
              << QPointF(r.center().x() + w * 0.14, r.top() + w * 0.5)
              << QPointF(r.center().x() + w * 0.14, r.bottom() - w * 0.08)
              << QPointF(r.center().x() - w * 0.14, r.bottom() - w * 0.08)
              << QPointF(r.center().x() - w * 0.14, r.top() + w * 0.5) << QPointF(r.left() + w * 0.12, r.top() + w * 0.5);
        p.drawPolygon(arrow);
        break;
    }
    case ExplorerPicture::NewPatient: Person(p, r, kBlue); Badge(p, r, kTeal, QStringLiteral("+")); break;
    case ExplorerPicture::EditPatient: Person(p, r, kBlue); Badge(p, r, kAmber, QStringLiteral("✎")); break;
    case ExplorerPicture::DeletePatient: Person(p, r, kBlue); Badge(p, r, kRed, QStringLiteral("×")); break;
    case ExplorerPicture::FindPatient: {
        Person(p, r, kBlue);
        const double d = w * 0.42;
        const QRectF lens(r.right() - d - w * 0.08, r.bottom() - d - w * 0.08, d, d);
        p.setPen(QPen(kInk, std::max(1.5, w / 12)));
        // The lens is translucent white (alpha 200) so the person stays faintly visible behind it.
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(lens);
        // The handle starts 0.51 d from the lens centre, just past its rim at 0.5 d, and runs to
        // the corner.
        p.drawLine(lens.center() + QPointF(d * 0.36, d * 0.36), QPointF(r.right(), r.bottom()));
        break;
    }
    case ExplorerPicture::NewExam: Eye(p, r, kTeal); Badge(p, r, kBlue, QStringLiteral("+")); break;
    case ExplorerPicture::DeleteExam: Eye(p, r, kTeal); Badge(p, r, kRed, QStringLiteral("×")); break;
    case ExplorerPicture::Report: Page(p, r); break;
    case ExplorerPicture::Export: Page(p, r); Badge(p, r, kTeal, QStringLiteral("→")); break;
    case ExplorerPicture::Map: {
        // The colour rings of a corneal map.
        const QColor rings[] = {QColor(0xD7, 0x30, 0x27), QColor(0xFC, 0x8D, 0x59), QColor(0xFE, 0xE0, 0x8B),
                                QColor(0x91, 0xCF, 0x60), QColor(0x45, 0x75, 0xB4)};
        p.setPen(Qt::NoPen);
        // Discs are drawn largest first, so each smaller one covers the middle of the one before.
        // At width 16 the radii are 7.36, 5.89, 4.42, 2.94 and 1.47.
        for (int i = 4; i >= 0; --i) {
            p.setBrush(rings[4 - i]);
            const double radius = w * 0.46 * (i + 1) / 5;
            p.drawEllipse(r.center(), radius, radius);
        }
        break;
    }
    }
}

}  // namespace

QIcon ExplorerIcon(ExplorerPicture picture, int size) {
    QIcon icon;
    // A 2x pixmap lets QIcon stay sharp on high-density screens.
    for (int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        // A new QPixmap's contents are undefined, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Paint(painter, picture, QRectF(0, 0, size * scale, size * scale));
        // Painting is ended before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace orvia::art

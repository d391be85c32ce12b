/*
 * Draws the vector pictures of the main window and the wait box with QPainter, so they scale to
 * any rectangle. Shared colours and two small helpers feed a private ring painter and glyph
 * painter, and the public functions combine them. Every public painter except PaintBackground
 * saves the painter state on entry and restores it on exit, so callers keep their pen, brush, font
 * and transform.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace orvia::art {

namespace {

const QColor kNavy(0x0A, 0x1C, 0x30);
const QColor kDeepBlue(0x0E, 0x35, 0x55);
const QColor kAccent(0x2E, 0xC4, 0xD6);
const QColor kAccentDark(0x16, 0x8E, 0xA8);
const QColor kText(0xF2, 0xF7, 0xFB);
const QColor kMuted(0xA9, 0xC3, 0xD6);

QColor WithAlpha(QColor colour, double alpha) {
    // The colour is taken by value, so the shared constants stay opaque; setAlphaF expects 0 to 1.
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QFont Font(double pixelSize, int weight = QFont::Normal) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel sizes are rounded and kept at least 1, since QFont rejects smaller pixel sizes; 0.4
    // rounds to 0 and becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Concentric bright and dark rings, as the instrument's target shows them.
void PaintRings(QPainter &p, const QPointF &centre, double radius, int rings, double alpha) {
    p.save();
    p.setPen(Qt::NoPen);
    // Drawn outermost first, each smaller disc covers the middle of the one before it and leaves a
    // band. Odd indices are bright and even ones dark, so with 9 rings both the outer band and the
    // central disc are bright.
    for (int i = rings; i >= 1; --i) {
        // Rings get closer together towards the centre, as the cornea's reflection does.
        const double r = radius * std::pow(static_cast<double>(i) / rings, 0.85);
        p.setBrush(i % 2 ? WithAlpha(kText, alpha) : WithAlpha(kNavy, alpha));
        p.drawEllipse(centre, r, r);
    }
    p.restore();
}

// A white line drawing in the unit square `box`.
void PaintGlyph(QPainter &p, const QRectF &box, Emblem emblem, const QColor &ink) {
    p.save();
    // After the translate and scale, (0,0)–(1,1) maps onto box, so every coordinate and pen width
    // below is a fraction of the box: a 0.075 pen in a 40-pixel box is 3 pixels wide.
    p.translate(box.topLeft());
    p.scale(box.width(), box.height());
    QPen pen(ink, 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (emblem) {
    case Emblem::Exams: {
        p.drawEllipse(QPointF(0.43, 0.43), 0.2, 0.2);
        p.setPen(QPen(ink, 0.11, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.59, 0.59), QPointF(0.78, 0.78));
        p.setPen(QPen(ink, 0.04));
        p.drawEllipse(QPointF(0.43, 0.43), 0.09, 0.09);
        break;
    }
    case Emblem::Physicians: {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(0.5, 0.33), 0.14, 0.14);
        // Angles are in sixteenths of a degree; 0 to 180·16 keeps the upper half of the ellipse,
        // which forms the shoulders.
        p.drawChord(QRectF(0.2, 0.55, 0.6, 0.56), 0, 180 * 16);
        // The cross is painted in the dark accent so it shows against the ink-filled shoulders.
        p.setBrush(kAccentDark);
        p.drawRect(QRectF(0.62, 0.62, 0.05, 0.15));
        p.drawRect(QRectF(0.565, 0.67, 0.16, 0.05));
        break;
    }
    case Emblem::Calibration: {
        // The gradient's centre sits up and left of the disc's centre, so the disc looks lit from
        // that side.
        QRadialGradient shade(QPointF(0.42, 0.4), 0.34);
        shade.setColorAt(0, ink);
        shade.setColorAt(1, WithAlpha(ink, 0.25));
        p.setBrush(shade);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(0.5, 0.5), 0.24, 0.24);
        p.setPen(QPen(ink, 0.05, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.5, 0.1), QPointF(0.5, 0.22));
        p.drawLine(QPointF(0.5, 0.78), QPointF(0.5, 0.9));
        p.drawLine(QPointF(0.1, 0.5), QPointF(0.22, 0.5));
        p.drawLine(QPointF(0.78, 0.5), QPointF(0.9, 0.5));
        break;
    }
    case Emblem::Tools: {
        QPainterPath gear;
        const int teeth = 8;
        // The outline has 4 points per tooth, 32 in all. Two lie on radius 0.36 (tooth top) and
        // two on 0.27 (gap). The half-step offset centres the first tooth on angle 0.
        for (int i = 0; i < teeth * 4; ++i) {
            const double angle = (i - 0.5) * M_PI * 2 / (teeth * 4);
            const double r = (i % 4 < 2) ? 0.36 : 0.27;
            const QPointF point(0.5 + r * std::cos(angle), 0.5 + r * std::sin(angle));
            if (i == 0) gear.moveTo(point); else gear.lineTo(point);
        }
        gear.closeSubpath();
        gear.addEllipse(QPointF(0.5, 0.5), 0.11, 0.11);
        // Odd-even filling turns the inner circle into a hole instead of filling it with the gear.
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(gear);
        break;
    }
    case Emblem::Backup: {
        const double left = 0.26, right = 0.74, top = 0.2, bottom = 0.8, cap = 0.14;
        p.drawEllipse(QRectF(left, top, right - left, cap));
        // Lower half-arcs at 0.4 and 0.6 mark the stacked layers, and the one at bottom - cap
        // closes the cylinder.
        for (double y : {0.4, 0.6}) p.drawArc(QRectF(left, y, right - left, cap), 180 * 16, 180 * 16);
        p.drawArc(QRectF(left, bottom - cap, right - left, cap), 180 * 16, 180 * 16);
        p.drawLine(QPointF(left, top + cap / 2), QPointF(left, bottom - cap / 2));
        p.drawLine(QPointF(right, top + cap / 2), QPointF(right, bottom - cap / 2));
        break;
    }
    case Emblem::Help: {
        p.drawEllipse(QPointF(0.5, 0.5), 0.32, 0.32);
        QFont font = Font(1);
        // One unit is too small for a font, so the text uses 100-pixel type in a space scaled by
        // 0.0045. There the box is 1/0.0045 ≈ 222 units square, and the mark ends up about 0.45 of
        // the box high.
        font.setPixelSize(100);
        font.setBold(true);
        p.save();
        p.scale(0.0045, 0.0045);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 1 / 0.0045, 1 / 0.0045), Qt::AlignCenter, QStringLiteral("?"));
        p.restore();
        break;
    }
    case Emblem::Exit: {
        p.setPen(QPen(ink, 0.08, Qt::SolidLine, Qt::RoundCap));
        // A negative span runs clockwise: 250° from the 125° mark leaves a 110° opening.
        p.drawArc(QRectF(0.24, 0.26, 0.52, 0.52), 125 * 16, -250 * 16);
        p.drawLine(QPointF(0.5, 0.16), QPointF(0.5, 0.48));
        break;
    }
    }
    p.restore();
}

}  // namespace

void PaintBackground(QPainter &p, const QRectF &area) {
    // The diagonal gradient fills the area first; the glow's colours fade to alpha 0, so the
    // second fill blends over it.
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0.0, kNavy);
    sky.setColorAt(0.55, kDeepBlue);
    sky.setColorAt(1.0, QColor(0x0B, 0x2A, 0x40));
    p.fillRect(area, sky);
    // A faint ring motif behind everything, off to the right.
    QRadialGradient glow(QPointF(area.right() - area.width() * 0.28, area.center().y() + area.height() * 0.05),
                         area.height() * 0.6);
    glow.setColorAt(0, WithAlpha(kAccent, 0.16));
    glow.setColorAt(1, WithAlpha(kAccent, 0.0));
    p.fillRect(area, glow);
}

void PaintBanner(QPainter &p, const QRectF &bandRect, const QRectF &r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(bandRect.topLeft(), bandRect.bottomLeft());
    band.setColorAt(0, QColor(0x06, 0x12, 0x20));
    band.setColorAt(1, QColor(0x0A, 0x24, 0x3C));
    p.fillRect(bandRect, band);
    p.fillRect(QRectF(bandRect.left(), bandRect.bottom() - 3, bandRect.width(), 3), kAccent);

    const double h = r.height();
    // Every banner size derives from the content height h. For h = 100 the rings are centred 62
    // from the left with radius 36, and the text starts at 120.
    const QPointF centre(r.left() + h * 0.62, r.center().y());
    PaintRings(p, centre, h * 0.36, 9, 0.95);
    // With 9 rings the innermost disc is bright, so this dark dot marks the centre.
    p.setBrush(kNavy);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, h * 0.06, h * 0.06);

    const double textLeft = r.left() + h * 1.2;
    p.setPen(kText);
    p.setFont(Font(h * 0.33, QFont::Bold));
    p.drawText(QRectF(textLeft, r.top() + h * 0.14, r.width() - textLeft, h * 0.48), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Topógrafo de Córnea"));
    p.setPen(kAccent);
    p.setFont(Font(h * 0.15));
    p.drawText(QRectF(textLeft, r.top() + h * 0.6, r.width() - textLeft, h * 0.25), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ORVIA  ·  topografia corneana computadorizada"));
    p.restore();
}

void PaintPlacidoEye(QPainter &p, const QRectF &rect) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(rect.width(), rect.height()) / 2;
    const QPointF c = rect.center();

    // Sclera and lids: an almond shape around the iris.
    QPainterPath eye;
    // The control points sit 1.05·radius above and below, and a quadratic curve reaches half that
    // at its middle. The almond is therefore 2·radius wide and about 1.05·radius tall.
    eye.moveTo(c.x() - radius, c.y());
    eye.quadTo(c.x(), c.y() - radius * 1.05, c.x() + radius, c.y());
    eye.quadTo(c.x(), c.y() + radius * 1.05, c.x() - radius, c.y());
    QRadialGradient sclera(c, radius);
    sclera.setColorAt(0, QColor(0xEE, 0xF3, 0xF6));
    sclera.setColorAt(1, QColor(0xB9, 0xC9, 0xD4));
    p.setPen(QPen(WithAlpha(kText, 0.5), radius * 0.012));
    p.setBrush(sclera);
    p.drawPath(eye);
    // Clipping to the almond keeps the iris, spokes and rings inside the lids.
    p.setClipPath(eye);

    // Iris and pupil.
    const double iris = radius * 0.47;
    QRadialGradient irisShade(c, iris);
    irisShade.setColorAt(0.0, QColor(0x3B, 0x6E, 0x8F));
    irisShade.setColorAt(0.55, QColor(0x2A, 0x55, 0x73));
    irisShade.setColorAt(1.0, QColor(0x12, 0x2B, 0x3D));
    p.setPen(Qt::NoPen);
    p.setBrush(irisShade);
    p.drawEllipse(c, iris, iris);
    p.setPen(QPen(WithAlpha(QColor(0x9C, 0xC7, 0xDF), 0.35), radius * 0.004));
    // 72 spokes, one every 5° (π/36), run from 36% to 95% of the iris radius to give it texture.
    for (int i = 0; i < 72; ++i) {
        const double a = i * M_PI / 36;
        p.drawLine(QPointF(c.x() + iris * 0.36 * std::cos(a), c.y() + iris * 0.36 * std::sin(a)),
                   QPointF(c.x() + iris * 0.95 * std::cos(a), c.y() + iris * 0.95 * std::sin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x05, 0x0A, 0x10));
    p.drawEllipse(c, iris * 0.34, iris * 0.34);

    // The reflected rings: thin bright circles, closer together towards the centre.
    const int rings = 12;
    for (int i = 1; i <= rings; ++i) {
        // Ring 12 sits at 0.95·iris and ring 1 at about 0.06·iris. Opacity falls by 0.03 per ring,
        // from 0.87 to 0.54, while the pen widens with a 1-pixel floor.
        const double r = iris * 0.95 * std::pow(static_cast<double>(i) / rings, 1.1);
        p.setPen(QPen(WithAlpha(Qt::white, 0.9 - 0.03 * i), std::max(1.0, radius * (0.004 + 0.0006 * i))));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
    }
    p.setClipping(false);
    p.restore();
}

void PaintMakerMark(QPainter &p, const QRectF &r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double h = r.height();
    // The rings sit in the left square of side h. The name fills the top 62% of the text column
    // beside it, and the subtitle sits below.
    PaintRings(p, QPointF(r.left() + h * 0.5, r.center().y()), h * 0.36, 5, 0.9);
    p.setPen(kText);
    p.setFont(Font(h * 0.4, QFont::Bold));
    p.drawText(QRectF(r.left() + h, r.top(), r.width() - h, h * 0.62), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("ORVIA"));
    p.setPen(kMuted);
    p.setFont(Font(h * 0.2));
    p.drawText(QRectF(r.left() + h, r.top() + h * 0.62, r.width() - h, h * 0.34), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("equipamentos oftálmicos"));
    p.restore();
}

void PaintButtonPicture(QPainter &p, const QRectF &rect, Emblem emblem, const QString &caption,
                        const QString &detail, PictureState state) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool disabled = state == PictureState::Disabled;
    const double h = rect.height();
    QRectF card = rect.adjusted(1, 1, -1, -1);
    // A pressed card shifts down one pixel to look pushed in.
    if (state == PictureState::Pressed) card.translate(0, 1);

    // Normal keeps these defaults; every other state overrides fill and border, and only Focused
    // widens the border to 2.
    QColor fill = WithAlpha(Qt::white, 0.07);
    QColor border = WithAlpha(Qt::white, 0.16);
    double borderWidth = 1.0;
    switch (state) {
    case PictureState::Raised: fill = WithAlpha(Qt::white, 0.14); border = WithAlpha(kAccent, 0.8); break;
    case PictureState::Focused: fill = WithAlpha(Qt::white, 0.10); border = kAccent; borderWidth = 2.0; break;
    case PictureState::Pressed: fill = WithAlpha(kAccent, 0.32); border = kAccent; break;
    case PictureState::Disabled: fill = WithAlpha(Qt::white, 0.03); border = WithAlpha(Qt::white, 0.07); break;
    case PictureState::Normal: break;
    }
    p.setPen(QPen(border, borderWidth));
    p.setBrush(fill);
    p.drawRoundedRect(card, h * 0.18, h * 0.18);

    // Emblem badge.
    const double badge = h * 0.7;
    // The badge is a circle 0.7·h across, vertically centred and 0.16·h from the card's left; h =
    // 60 gives a 42-pixel badge.
    const QRectF badgeRect(card.left() + h * 0.16, card.center().y() - badge / 2, badge, badge);
    QLinearGradient badgeFill(badgeRect.topLeft(), badgeRect.bottomRight());
    badgeFill.setColorAt(0, disabled ? QColor(0x4A, 0x5A, 0x68) : kAccent);
    badgeFill.setColorAt(1, disabled ? QColor(0x34, 0x42, 0x4E) : kAccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(badgeFill);
    p.drawEllipse(badgeRect);
    // The glyph is inset by 12% of the badge on each side, so it spans 76% of the badge.
    PaintGlyph(p, badgeRect.adjusted(badge * 0.12, badge * 0.12, -badge * 0.12, -badge * 0.12), emblem,
               disabled ? QColor(0x9A, 0xA6, 0xB0) : Qt::white);

    const double textLeft = badgeRect.right() + h * 0.22;
    const QRectF textRect(textLeft, card.top(), card.right() - textLeft - h * 0.1, card.height());
    p.setPen(disabled ? WithAlpha(kText, 0.35) : kText);
    p.setFont(Font(h * 0.3, QFont::DemiBold));
    // The text column is split: the caption is bottom-aligned above the card's middle, and the
    // detail is top-aligned from 0.52·h down.
    p.drawText(textRect.adjusted(0, h * 0.1, 0, -h * 0.5), Qt::AlignLeft | Qt::AlignBottom, caption);
    p.setPen(disabled ? WithAlpha(kMuted, 0.35) : kMuted);
    p.setFont(Font(h * 0.2));
    p.drawText(textRect.adjusted(0, h * 0.52, 0, 0), Qt::AlignLeft | Qt::AlignTop, detail);
    p.restore();
}

void PaintWaitPicture(QPainter &p, const QRectF &rect) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(rect.width(), rect.height()) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawEllipse(rect.center(), radius, radius);
    // The rings take 86% of the radius so a navy margin stays around them; with 7 rings the
    // central disc is bright, and the navy dot marks its centre.
    PaintRings(p, rect.center(), radius * 0.86, 7, 1.0);
    p.setBrush(kNavy);
    p.drawEllipse(rect.center(), radius * 0.16, radius * 0.16);
    p.restore();
}

}  // namespace orvia::art

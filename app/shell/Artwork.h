// The pictures of the main window and the wait box, drawn at any size so they stay sharp
// on every screen. Coordinates of the main window are those of an 800 x 600 design area.
#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvia::art {

inline constexpr int kDesignWidth = 800;
inline constexpr int kDesignHeight = 600;

enum class Emblem { Exams, Physicians, Calibration, Tools, Backup, Help, Exit };
enum class PictureState { Normal, Focused, Pressed, Raised, Disabled };

// The whole client area of the main window.
void PaintBackground(QPainter &painter, const QRectF &area);
// The banner across the top of `band`: rings emblem, title and subtitle laid out in `content`
// (the part of the band inside the design area).
void PaintBanner(QPainter &painter, const QRectF &band, const QRectF &content);
// The large picture of an eye reflecting the rings.
void PaintPlacidoEye(QPainter &painter, const QRectF &rect);
// The maker's mark of the bottom right corner.
void PaintMakerMark(QPainter &painter, const QRectF &rect);
// A picture button: emblem badge, caption and a line that says what it opens.
void PaintButtonPicture(QPainter &painter, const QRectF &rect, Emblem emblem, const QString &caption,
                        const QString &detail, PictureState state);
// The small picture of the wait box.
void PaintWaitPicture(QPainter &painter, const QRectF &rect);

}  // namespace orvia::art

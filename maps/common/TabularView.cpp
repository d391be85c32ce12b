/*
 * Builds a meridian pair's table and paints it. TabularRowsOf clamps the pair and asks RowsOf for
 * the nasal and temporal halves. BuildTabularView paints those rows through DrawTabularView onto a
 * new white image. DrawTabularView can draw on any painter, such as a printer page, and leaves
 * that painter's state as it found it.
 */
#include "TabularView.h"

#include "Canvas.h"
#include "NumberFormat.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace orvia::maps {

namespace {

// Every value column uses this fixed two-decimal pattern, so 7.5 reads "7.50".
QString Text(double value) { return QString::fromStdString(FormatFloat("0.00", value)); }

std::vector<TabularRow> RowsOf(const MapExam &exam, int meridian) {
    std::vector<TabularRow> rows;
    const int count = exam.count(meridian);
    for (int i = 0; i < kTabularRings; ++i) {
        const double power = exam.powerOf(meridian, i);
        // The power test also keeps radiusConstant / power from dividing by zero or a negative.
        // Distance is the pixel radius times mmPerPixel, and the radius of curvature is
        // radiusConstant over the power.
        if (i < count && power > 0)
            rows.push_back({QString::number(i), Text(exam.mmPerPixel * exam.radiusOf(meridian, i)),
                            Text(exam.radiusConstant / power), Text(power)});
        else
            rows.push_back({QString::number(i), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00")});
    }
    return rows;
}

// The four columns of a half start at `x`, x + 60, x + 120 and x + 180; row i at y 80 + 20 i.
void WriteRows(QPainter &painter, const std::vector<TabularRow> &rows, int x) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t column = 0; column < 4; ++column)
            TextOut(painter, x + 60 * static_cast<int>(column), 80 + 20 * static_cast<int>(i), rows[i][column]);
}

}  // namespace

TabularRows TabularRowsOf(int pair, const MapExam &exam) {
    // Clamping keeps both meridians in range: pair 0 gives meridians 1 and 181, and pair 200 gives
    // 180 and 360.
    const int p = std::clamp(pair, 1, 180);
    return {RowsOf(exam, p), RowsOf(exam, p + 180)};
}

TabularRows BuildTabularView(int pair, const MapExam &exam, QImage &table) {
    TabularRows rows = TabularRowsOf(pair, exam);

    table = QImage(kTabularWidth, kTabularHeight, QImage::Format_RGB32);
    table.fill(QColor(Qt::white));
    QPainter painter(&table);
    DrawTabularView(painter, rows);
    return rows;
}

void DrawTabularView(QPainter &painter, const TabularRows &rows, const QString &valueHeading) {
    // Saved here and restored at the end, so the caller's font, pen, hints and background mode are
    // unchanged afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);

    painter.setFont(MapFont(QStringLiteral("Arial"), 15, true));
    painter.setPen(QColor(255, 0, 0));
    TextOut(painter, 135, 10, QStringLiteral("Nasal"));
    painter.setPen(QColor(0, 0, 255));
    TextOut(painter, 440, 10, QStringLiteral("Temporal"));
    painter.setPen(Qt::black);
    // x 320 halves the 640-wide area. Each temporal heading and row is drawn 320 pixels to the
    // right of its nasal twin.
    painter.drawLine(320, 0, 320, kTabularHeight);

    // Headings in 10-point bold, the rows in 10-point normal, all black.
    painter.setFont(MapFont(QStringLiteral("Arial"), 10, true));
    const struct {
        QString text;
        int x;
    } headings[] = {{QStringLiteral("Anel"), 45}, {QStringLiteral("Dist(mm)"), 105}, {QStringLiteral("Raio"), 175}, {valueHeading, 225}};
    for (const auto &heading : headings) {
        TextOut(painter, heading.x, 50, heading.text);
        TextOut(painter, heading.x + 320, 50, heading.text);
    }
    painter.setFont(MapFont(QStringLiteral("Arial"), 10));
    // The offsets 60 and 380 are 320 apart, matching the heading shift and the dividing line.
    WriteRows(painter, rows.nasal, 60);
    WriteRows(painter, rows.temporal, 380);
    painter.restore();
}

}  // namespace orvia::maps

/*
 * Lays out the indices box on a report page: a white framed rectangle, the title and verdict,
 * eight index rows in two columns of four, and the fitted-K row below them. The frame drawing is
 * added before the texts. The marks are gathered while the rows are placed and are drawn by one
 * drawing added last. The code reads rows[0] as the fitted K and rows[1..8] as the column entries,
 * so IndexRows must give at least nine rows in that order.
 */
#include "IndicesReport.h"

#include "Canvas.h"
#include "IndicesRows.h"

#include <QPainter>

namespace orvia::maps {

namespace {

constexpr int kRowHeight = 11;
constexpr int kColumnWidth = 92;
constexpr int kNameWidth[2] = {40, 36};  // the second column's names are shorter, its values longer (KISA%)
constexpr int kMark = 6;

QFont Arial(double points, bool bold = false) { return MapFont(QStringLiteral("Arial"), points, bold); }

}  // namespace

void AddIndicesBox(ReportPage &page, const CornealIndices &indices) {
    const std::vector<IndexRow> rows = IndexRows(indices);
    // Two columns of four after the fitted K: K central, I-S, SRAX, AST | KISA%, SAI, SRI, Q;
    // the fitted K across the box below them.
    std::vector<std::pair<QRect, QColor>> marks;
    const QRect box = kReportIndices;
    const int top = box.top() + 3;
    page.AddDrawing([box](QPainter &painter) {
        painter.fillRect(box, Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    });
    page.AddText({box.left() + 4, top}, QStringLiteral("Índices"), Arial(7.5, true));
    page.AddText({box.left() + 4 + kColumnWidth, top}, VerdictText(indices.classification), Arial(7.5, true),
                 GradeColour(indices.classification));
    // n / 4 picks the column and n % 4 the line. n = 5 lands in column 1 at x = left + 96 and y =
    // top + 11 x 2 + 2.
    for (std::size_t n = 0; n < 8; ++n) {
        const IndexRow &row = rows[n + 1];
        const int x = box.left() + 4 + static_cast<int>(n / 4) * kColumnWidth;
        const int y = top + kRowHeight * (1 + static_cast<int>(n % 4)) + 2;
        marks.emplace_back(QRect(x, y + 3, kMark, kMark), GradeColour(row.grade));
        page.AddText({x + kMark + 3, y}, row.name, Arial(7));
        page.AddText({x + kMark + 3 + kNameWidth[n / 4], y}, row.brief, Arial(7, true));
    }
    const IndexRow &fitted = rows[0];
    // This is the sixth line, below both columns.
    const int y = top + kRowHeight * 5 + 2;
    marks.emplace_back(QRect(box.left() + 4, y + 3, kMark, kMark), GradeColour(fitted.grade));
    page.AddText({box.left() + 4 + kMark + 3, y}, fitted.name, Arial(7));
    page.AddText({box.left() + 4 + kMark + 3 + kNameWidth[0] + 14, y}, fitted.brief, Arial(7, true));
    // Marks are captured by value, so the drawing keeps them after this function returns.
    page.AddDrawing([marks](QPainter &painter) {
        painter.setPen(QPen(QColor(64, 64, 64), 1));
        for (const auto &[rect, colour] : marks) {
            painter.setBrush(colour);
            painter.drawRect(rect);
        }
    });
}

}  // namespace orvia::maps

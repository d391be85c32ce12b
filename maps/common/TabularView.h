// The tabular view: ring by ring distance, radius and power of one meridian pair, nasal half
// (meridian p) on the left, temporal half (meridian p + 180) on the right.
#pragma once

#include "MapTypes.h"

#include <QString>

#include <array>
#include <vector>

class QImage;
class QPainter;

namespace orvia::maps {

// One row of a half: ring, distance (mm), radius of curvature (mm), power (D).
using TabularRow = std::array<QString, 4>;

struct TabularRows {
    std::vector<TabularRow> nasal;     // meridian p, rings 0..15
    std::vector<TabularRow> temporal;  // meridian p + 180, rings 0..15
};

inline constexpr int kTabularWidth = 640;
inline constexpr int kTabularHeight = 480;
inline constexpr int kTabularRings = 16;

// Builds the rows of meridian pair `pair` (1..180, clamped) and draws them into `table`, which
// becomes a white 640 x 480 image: titles "Nasal" (red) and "Temporal" (blue), a dividing
// line at x 320, the column headings and the 16 rows of each half. A ring at or beyond the
// meridian's count, or without a positive power, reads "0.00" in all three value columns.
TabularRows BuildTabularView(int pair, const MapExam &exam, QImage &table);
// The rows alone.
TabularRows TabularRowsOf(int pair, const MapExam &exam);
// Draws those texts and the line of `rows` on the painter's 640 x 480 area at its origin (on
// a printer page, as texts and a line rather than a picture); the last column headed
// `valueHeading` ("Dioptria", or "Elevação(µm)" on the elevation map).
void DrawTabularView(QPainter &painter, const TabularRows &rows, const QString &valueHeading = QStringLiteral("Dioptria"));

}  // namespace orvia::maps

/*
 * Computes the Diferencial module's maps and renders them as images for the window and for the
 * printed page. ComputeDifferentialMaps builds the pre and post maps from exams 0 and 1, then
 * their difference from those two results. Each picture function rasterises a map on a
 * MapGeometry, crops it to a circle against the background and draws the marks. Screen pictures
 * scale their design size by the zoom through Zoomed and place marks through ScreenMarks; page
 * pictures use fixed sizes and black marks.
 */
#include "DiferencialMaps.h"

#include "ComparisonPictures.h"
#include "Rounding.h"

namespace orvia::compare::diferencial {

namespace {

// Opaque black outside the screen circle and opaque white outside the page circle.
constexpr QRgb kScreenBackground = 0xFF000000u;
constexpr QRgb kPageBackground = 0xFFFFFFFFu;

// The bitmap of a design size and camera factor at `zoom`: the map centre is the camera point
// (320, 240) at the displayed factor.
MapGeometry Zoomed(QSize design, double factor, double zoom) {
    // For example, the 272 × 204 exam size at zoom 1.5 gives a 408 × 306 bitmap with factor 0.43 ×
    // 1.5 = 0.645.
    return {maps::RoundToInt(design.width() * zoom), maps::RoundToInt(design.height() * zoom), factor * zoom};
}

// Marks are placed in design pixels around the design centre, the dotted circle 2 pixels
// above it.
void ScreenMarks(QImage &image, double factor, int labelRadius, int dotRadius, double zoom) {
    const MapGeometry design{0, 0, factor};
    DrawMapMarks(image, design.cx(), design.cy(), labelRadius, dotRadius, design.cy() - 2, Qt::yellow, 6, zoom);
}

}  // namespace

DifferentialMaps ComputeDifferentialMaps(const ComparisonInput &input) {
    DifferentialMaps maps;
    const bool tangential = input.tangential();
    // at() throws std::out_of_range when the input holds fewer than two exams.
    maps.pre = ComputeExamMap(input.exams.at(0), tangential, input.mmPerPixel);
    maps.post = ComputeExamMap(input.exams.at(1), tangential, input.mmPerPixel);
    // The difference is taken from the two finished maps, so both must be computed before it.
    maps.difference = ComputeDifferenceMap(maps.pre, maps.post, tangential, input.mmPerPixel);
    return maps;
}

QImage ScreenExamPicture(const ExamMap &map, double zoom) {
    const MapGeometry g = Zoomed(kScreenExamSize, 0.43, zoom);
    QImage image = CropToCircle(ExamRaster(g, map.grids, map.polar, 11), 0, kScreenBackground);
    ScreenMarks(image, 0.43, 95, 85, zoom);
    return image;
}

QImage PageExamPicture(const ExamMap &map) {
    const MapGeometry g{kPageExamSize.width(), kPageExamSize.height(), 0.48, 10};
    QImage image = CropToCircle(ExamRaster(g, map.grids, map.polar, 11), 10, kPageBackground);
    DrawMapMarks(image, g.cx(), g.cy(), 100, 90, g.cy(), Qt::black);
    return image;
}

QImage ScreenDifferencePicture(const DifferenceMap &map, double zoom) {
    const MapGeometry g = Zoomed(kScreenDifferenceSize, 0.59, zoom);
    QImage image = CropToCircle(DifferenceRaster(g, map.grids, map.polar, map.levels), 0, kScreenBackground);
    ScreenMarks(image, 0.59, 140, 135, zoom);
    return image;
}

QImage PageDifferencePicture(const DifferenceMap &map) {
    // The page difference map uses larger mark radii (200 and 190) than the screen version (140
    // and 135), and no zoom.
    const MapGeometry g{kPageDifferenceSize.width(), kPageDifferenceSize.height(), 0.84};
    QImage image = CropToCircle(DifferenceRaster(g, map.grids, map.polar, map.levels), 10, kPageBackground);
    DrawMapMarks(image, g.cx(), g.cy(), 200, 190, g.cy(), Qt::black);
    return image;
}

}  // namespace orvia::compare::diferencial

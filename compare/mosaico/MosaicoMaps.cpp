/*
 * Computes the Mosaico maps once and renders them as screen and page pictures. ComputeMosaicoMaps
 * builds each exam's map, then the surgical difference between exams 0 and 1, and the healing
 * difference between exam 0 and the exam that HealingExam picks. It also builds the progression
 * from the exams' keratometry. Screen pictures are rasterised at the zoomed geometry, cropped to a
 * circle on black, centred in the display bitmap and marked in yellow. Page pictures use the fixed
 * page geometry, with white outside the circle and black marks.
 */
#include "MosaicoMaps.h"

#include "ComparisonPictures.h"
#include "Rounding.h"

#include <QPainter>

namespace orvia::compare::mosaico {

namespace {

constexpr QRgb kScreenBackground = 0xFF000000u;
constexpr QRgb kPageBackground = 0xFFFFFFFFu;

// Screen: rasters of 211 x 158 at 0.33 (centre (106, 79)), cropped 10 pixels inside their
// height and copied centred into the 215 x 167 display bitmap; the marks are drawn on the
// display bitmap around (106, 79), the dotted circle around (106, 77).
constexpr MapGeometry kScreenRaster{211, 158, 0.33};
// Page: 280 x 210 at 0.43, the centre (138, 103) moved 10 pixels left and 10 up.
constexpr MapGeometry kPageRaster{280, 210, 0.43, -10, -10};

QImage ScreenPicture(const QImage &cropped, double zoom) {
    // The bitmap is the design display size scaled by zoom and rounded. The cropped raster is
    // centred with integer halving: if the crop keeps its 211 x 158 size at zoom 1, it lands at
    // (2, 4) in 215 x 167.
    QImage picture(maps::RoundToInt(kScreenMapSize.width() * zoom), maps::RoundToInt(kScreenMapSize.height() * zoom),
                   QImage::Format_RGB32);
    picture.fill(kScreenBackground);
    {
        QPainter painter(&picture);
        painter.drawImage((picture.width() - cropped.width()) / 2, (picture.height() - cropped.height()) / 2, cropped);
    }
    // The centre comes from the unzoomed design raster, and zoom is passed to DrawMapMarks
    // separately. cy - 2 is row 77, the dotted circle's centre given above.
    const int cx = kScreenRaster.cx(), cy = kScreenRaster.cy();
    DrawMapMarks(picture, cx, cy, 70, 60, cy - 2, Qt::yellow, 6, zoom);
    return picture;
}

MapGeometry Zoomed(double zoom) {
    // Sizes are rounded to whole pixels while the scale is multiplied exactly. For example, zoom 2
    // gives 422 x 316 at 0.66.
    return {maps::RoundToInt(kScreenRaster.width * zoom), maps::RoundToInt(kScreenRaster.height * zoom),
            kScreenRaster.scale * zoom};
}

QImage PagePicture(const QImage &raster) {
    QImage picture = CropToCircle(raster, 10, kPageBackground);
    DrawMapMarks(picture, kPageRaster.cx(), kPageRaster.cy(), 90, 80, kPageRaster.cy(), Qt::black);
    return picture;
}

}  // namespace

int HealingExam(const QStringList &choice, int examCount) {
    if (examCount < 4 || choice.size() <= 4) return 2;
    return choice.size() > 5 && choice.at(5) == choice.at(3) ? 2 : 3;
}

MosaicoMaps ComputeMosaicoMaps(const ComparisonInput &input) {
    MosaicoMaps maps;
    const bool tangential = input.tangential();
    std::vector<maps::KeratometryReading> readings;
    for (const ExamGrids &exam : input.exams) {
        maps.exams.push_back(ComputeExamMap(exam, tangential, input.mmPerPixel));
        readings.push_back(maps.exams.back().k);
    }
    // Needs at least two exams; vector::at throws std::out_of_range otherwise.
    maps.surgical = ComputeDifferenceMap(maps.exams.at(0), maps.exams.at(1), tangential, input.mmPerPixel);
    maps.healingExam = HealingExam(input.choice, static_cast<int>(maps.exams.size()));
    // Exam 3 is only chosen when there are four exams, so this index is in range whenever
    // HealingExam's rule holds.
    maps.healing = ComputeDifferenceMap(maps.exams.at(0), maps.exams.at(static_cast<std::size_t>(maps.healingExam)),
                                        tangential, input.mmPerPixel);
    maps.progression = KeratometricProgression(readings);
    return maps;
}

QImage ScreenExamPicture(const ExamMap &map, double zoom) {
    const MapGeometry g = Zoomed(zoom);
    // The 10-pixel crop inset is scaled by zoom along with the raster, so the circle keeps its
    // place at any zoom.
    return ScreenPicture(CropToCircle(ExamRaster(g, map.grids, map.polar, 11), maps::RoundToInt(10 * zoom), kScreenBackground),
                         zoom);
}

QImage PageExamPicture(const ExamMap &map) { return PagePicture(ExamRaster(kPageRaster, map.grids, map.polar, 11)); }

QImage ScreenDifferencePicture(const DifferenceMap &map, double zoom) {
    const MapGeometry g = Zoomed(zoom);
    return ScreenPicture(CropToCircle(DifferenceRaster(g, map.grids, map.polar, map.levels), maps::RoundToInt(10 * zoom),
                                      kScreenBackground),
                         zoom);
}

QImage PageDifferencePicture(const DifferenceMap &map) {
    return PagePicture(DifferenceRaster(kPageRaster, map.grids, map.polar, map.levels));
}

}  // namespace orvia::compare::mosaico

#include "Thumbnail.h"

#include "Canvas.h"
#include "Rasters.h"

#include <QPainter>

namespace orvia::maps {

QImage DrawThumbnail(const MapExam &exam, const MapResults &results, const ThumbnailStyle &style,
                     const SampleFilter &hasValue) {
    constexpr int cx = kThumbnailWidth / 2;
    constexpr int cy = kThumbnailHeight / 2;
    // The map is drawn around the middle of the picture at one pixel per camera pixel,
    // wherever the exam's centre lay in the camera image.
    QImage image = PowerRaster(kThumbnailWidth, kThumbnailHeight, 1.0, cx, cy, exam, results.grid,
                               {Colouring::Normalised, &results.scale, 0.0, hasValue}, 0xFFFFFFFFu);
    {
        QPainter painter(&image);
        LabelStyle labels;
        labels.fontName = QStringLiteral("Arial");
        labels.fontSize = 7;
        labels.colour = Qt::black;
        DrawAngleLabels(painter, style.labelRadius, cx, cy, labels, 10, 20);
    }
    DrawDottedCircle(image, cx, cy, Qt::black, 5, style.circleRadius);
    {
        QPainter painter(&image);
        DrawCross(painter, cx, cy, 4);
    }
    return image;
}

}  // namespace orvia::maps

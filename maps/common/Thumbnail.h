// The 640 x 480 thumbnail of a map: the normalised colour map on white, centred, with angle
// labels, the dotted reference circle and the centre cross.
#pragma once

#include "MapComputation.h"
#include "Rasters.h"

#include <QImage>

namespace orvia::maps {

struct ThumbnailStyle {
    int labelRadius;
    int circleRadius;
};
inline constexpr ThumbnailStyle kAxialThumbnail{200, 200};
inline constexpr ThumbnailStyle kTangentialThumbnail{170, 160};

inline constexpr int kThumbnailWidth = 640;
inline constexpr int kThumbnailHeight = 480;

// `hasValue` says which samples hold a value when the map's values are signed (elevations).
QImage DrawThumbnail(const MapExam &exam, const MapResults &results, const ThumbnailStyle &style,
                     const SampleFilter &hasValue = {});

}  // namespace orvia::maps

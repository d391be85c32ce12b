// Frame operations the camera sources share.
#pragma once

#include <QImage>
#include <QSize>

namespace orvia::capture {

// Each colour channel v becomes v x gain + offset x 255, rounded and clamped to 0..255; RGB32.
QImage AdjustPixels(const QImage &frame, double gain, double offset);

// The frame in RGB32 at `size`: cut to the size's aspect ratio about its centre, then scaled.
QImage FitFrame(const QImage &frame, const QSize &size);

}  // namespace orvia::capture

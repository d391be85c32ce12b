/*
 * Two frame helpers, both returning RGB32. AdjustPixels applies a per-channel linear gain and
 * offset through a 256-entry lookup table. FitFrame crops a frame about its centre to the target's
 * aspect ratio and then scales it to the target size.
 */
#include "CameraFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvia::capture {

QImage AdjustPixels(const QImage &frame, double gain, double offset) {
    QImage image = frame.convertToFormat(QImage::Format_RGB32);
    // Even with no adjustment, the frame is still converted to RGB32.
    if (gain == 1.0 && offset == 0.0) return image;
    uint32_t table[256];
    // For example, with gain 1.18 and offset 0, v = 200 gives 236. With gain 1 and offset 0.1, v =
    // 0 gives lround(25.5) = 26. Results past 255 are clamped.
    for (int v = 0; v < 256; ++v) table[v] = static_cast<uint32_t>(std::clamp(std::lround(v * gain + offset * 255.0), 0L, 255L));
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t p = row[x];
            // Alpha is forced to opaque, and each of the three channels is looked up separately.
            row[x] = 0xFF000000u | table[p >> 16 & 0xFF] << 16 | table[p >> 8 & 0xFF] << 8 | table[p & 0xFF];
        }
    }
    return image;
}

QImage FitFrame(const QImage &frame, const QSize &size) {
    if (frame.isNull() || !size.isValid()) return {};
    QImage image = frame.convertToFormat(QImage::Format_RGB32);
    if (image.size() == size) return image;
    // The largest centred part with the target's aspect ratio.
    QSize part = size.scaled(image.size(), Qt::KeepAspectRatio);
    const QRect crop(QPoint((image.width() - part.width()) / 2, (image.height() - part.height()) / 2), part);
    return image.copy(crop).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace orvia::capture

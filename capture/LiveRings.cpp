/*
 * Turns a live frontal frame into ring points for the overlay and into a quality hint.
 * FindLiveRings greys the frame with the same weights as ToGreyscale, runs the ring processing on
 * it, and converts the edge radii into image points only when the verdict is usable. QualityHint
 * maps that verdict to three checks, which QualityHintText renders as marks.
 */
#include "LiveRings.h"

#include "RingProcessing.h"

#include <cmath>
#include <numbers>

namespace orvia::capture {

RingOverlay FindLiveRings(const QImage &frame, double mmPerPixel, double z0) {
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    processing::GreyImage grey;
    grey.width = rgb.width();
    grey.height = rgb.height();
    grey.pixels.resize(static_cast<std::size_t>(grey.width) * grey.height);
    for (int y = 0; y < grey.height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < grey.width; ++x)
            grey.pixels[static_cast<std::size_t>(y) * grey.width + x] =
                float((qRed(line[x]) * 61 + qGreen(line[x]) * 174 + qBlue(line[x]) * 21) / 256);
    }
    processing::InstallationSettings settings;
    // Only z0 is set here; the other installation settings keep their defaults.
    settings.z0 = z0;
    const processing::FrameResult result = processing::ProcessFrame(grey, mmPerPixel, settings);
    RingOverlay overlay;
    overlay.code = result.code;
    overlay.usable = result.code == processing::kUsable;
    // An unusable frame gives no points but keeps its code, so the quality hint can still be
    // shown.
    if (!overlay.usable) return overlay;
    // Only every third meridian is drawn, 120 of the 360 rows.
    for (int k = 0; k < 360; k += 3) {
        // Row k holds meridian k + 1 degrees, counter-clockwise from the right, y down in the image.
        const double angle = (k + 1) * std::numbers::pi / 180.0;
        const double c = std::cos(angle), s = std::sin(angle);
        // Column 0 is the apex, not an edge: the rings are columns 1..16.
        for (int ring = 1; ring < 17 && ring <= result.counts[k]; ++ring) {
            const double r = result.m[k][ring];
            // The negated test also skips NaN radii, not just zero and negative ones.
            if (!(r > 0)) continue;
            // y is subtracted because image y points down: meridian 90° (k = 89) at radius 50 from
            // centre (320, 240) lands at (320, 190).
            overlay.points.emplace_back(result.centre.x + r * c, result.centre.y - r * s);
        }
    }
    return overlay;
}

// A usable frame passes all three checks; an unfocused one counts only as centred; any other code
// fails all three.
FrameQualityHint QualityHint(int resultCode) {
    FrameQualityHint hint;
    switch (resultCode) {
    case processing::kUsable: hint.centred = hint.focused = hint.rings = true; break;
    case processing::kUnfocused: hint.centred = true; break;
    default: break;
    }
    return hint;
}

QString QualityHintText(const FrameQualityHint &hint) {
    // Each check becomes a tick or a cross followed by its label, with three spaces between
    // checks.
    const auto mark = [](bool passed, const char *text) {
        return (passed ? QStringLiteral("✔ ") : QStringLiteral("✘ ")) + QString::fromUtf8(text);
    };
    return mark(hint.centred, "Centralizado") + QStringLiteral("   ") + mark(hint.focused, "Em foco") + QStringLiteral("   ") +
           mark(hint.rings, "Anéis detectados");
}

}  // namespace orvia::capture

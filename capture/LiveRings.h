// The rings the ring processing finds in a live frontal frame, as points to draw over it, so
// the operator sees before freezing whether the rings are complete and centred.
#pragma once

#include "Capturar.h"

#include <QImage>

namespace orvia::capture {

// Measures `frame` as the ring processing would (mm per pixel and the ring target's z0) and
// returns edge points of every ring on every third meridian; no points when the frame would
// be refused.
RingOverlay FindLiveRings(const QImage &frame, double mmPerPixel, double z0);

// What the operator needs before freezing, read from the processing's verdict on a frame
// (its result code, orvia_abi.h). The processing stops at the first check that fails, so a
// check after it counts as not passed.
struct FrameQualityHint {
    bool centred = false;
    bool focused = false;
    bool rings = false;
    bool ready() const { return centred && focused && rings; }
};
FrameQualityHint QualityHint(int resultCode);
// "✔ Centralizado  ✘ Em foco  ✘ Anéis detectados".
QString QualityHintText(const FrameQualityHint &hint);

}  // namespace orvia::capture

// The map window's entry point, shared by the single-map plug-ins.
#pragma once

#include "MapModule.h"
#include "orvia_abi.h"

#include <QImage>

#include <optional>

namespace orvia::maps {

// Copies the arrays, reads the images (used when their stream holds more than one byte) and
// the patient header, and shows the module's map window modally, owned by the host window.
// Returns the window's result, or -1 when the map cannot be computed.
int32_t ShowMap(const MapModuleKind &kind, void *hostWindow, OrviaStream *frontalImage, OrviaStream *lateralImage,
                double centreX, double centreY, OrviaStream *header, const OrviaMeridianGrid m,
                const OrviaMeridianCounts counts, const OrviaMeridianGrid d, const OrviaPupilBox pupil,
                const OrviaDeviceParams *params);

// The bitmap in a stream from position 0, when the stream holds more than one byte of one.
std::optional<QImage> ReadStreamImage(OrviaStream *stream);

}  // namespace orvia::maps

// The images the capture hands back: greyscale frames in 32-bit bitmap files.
#pragma once

#include "orvia_abi.h"

#include <QImage>

namespace orvia::capture {

// Every pixel grey with intensity (R x 61 + G x 174 + B x 21) / 256, opaque (Format_RGB32).
QImage ToGreyscale(const QImage &image);
// Nearest-neighbour scaling to `size`.
QImage ScaleNearest(const QImage &image, const QSize &size);
// Writes `image` as a complete 32-bit bitmap file from position 0 and rewinds the stream.
void WriteBitmapStream(OrviaStream *stream, const QImage &image);

}  // namespace orvia::capture

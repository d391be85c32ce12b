/*
 * Turns frames grey, resizes them by taking the nearest source pixel, and writes them into a
 * stream as bitmap files; each function first works on a Format_RGB32 copy of its input, so any
 * input format is accepted.
 */
#include "CaptureImages.h"

#include "Bmp.h"

namespace orvia::capture {

QImage ToGreyscale(const QImage &image) {
    QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage grey(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // The weights add up to 256, so white (255, 255, 255) gives 255 × 256 / 256 = 255 and
            // the value always stays within 0..255.
            const int value = (qRed(in[x]) * 61 + qGreen(in[x]) * 174 + qBlue(in[x]) * 21) / 256;
            out[x] = qRgb(value, value, value);
        }
    }
    return grey;
}

QImage ScaleNearest(const QImage &image, const QSize &size) {
    QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage scaled(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // The source row is y scaled by the ratio of the heights, clamped to the last row; for 480
        // down to 120, output row 7 reads source row 7 × 480 / 120 = 28.
        const int sy = std::min(source.height() - 1, y * source.height() / size.height());
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        auto *out = reinterpret_cast<QRgb *>(scaled.scanLine(y));
        for (int x = 0; x < size.width(); ++x) out[x] = in[std::min(source.width() - 1, x * source.width() / size.width())];
    }
    return scaled;
}

void WriteBitmapStream(OrviaStream *stream, const QImage &image) {
    if (!stream) return;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const std::vector<uint8_t> bytes = EncodeBmp(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine());
    // Seeking to 0 first makes the file start at position 0; the second seek rewinds so a reader
    // begins at the bitmap header.
    stream->seek(stream, 0);
    stream->write(stream, bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->seek(stream, 0);
}

}  // namespace orvia::capture

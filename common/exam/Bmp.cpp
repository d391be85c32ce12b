/*
 * Converts between in-memory images and Windows bitmap bytes. Encoding writes a fixed 54-byte
 * header from BmpHeader and then the pixel rows in reverse order, because the file stores rows
 * bottom-up. Decoding first runs ReadBmpLayout, which validates the headers and works out the row
 * stride and palette position. DecodeBmp then turns each row into 0xAARRGGBB pixels with the alpha
 * byte forced to opaque. SaveBmp and LoadBmp only add file I/O around these steps.
 */
#include "Bmp.h"

#include "Errors.h"
#include "FileText.h"

#include <bit>
#include <cstring>

namespace orvia {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
// Compression codes of the info header: 0 means uncompressed rows, 3 means colour masks follow the
// header.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Both writers emit the low byte first, because every header field of the format is little-endian.
void Put16(std::vector<uint8_t> &out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Little-endian readers. The top byte is widened to uint32_t before the shift by 24, so that a
// byte of 0x80 or more cannot land in the sign bit of an int.
uint32_t Get16(const std::vector<uint8_t> &in, std::size_t at) { return in[at] | (in[at + 1] << 8); }
uint32_t Get32(const std::vector<uint8_t> &in, std::size_t at) {
    return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
}

}  // namespace

// The product is formed in size_t, so large sides cannot overflow int. The default fill is opaque
// black.
Bitmap::Bitmap(int w, int h, uint32_t fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

std::vector<uint8_t> BmpHeader(int width, int height) {
    // Four bytes per pixel need no row padding. For example, 640 x 480 gives 1,228,800 bytes.
    const uint32_t imageSize = static_cast<uint32_t>(width) * 4 * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, kFileHeaderSize + kInfoHeaderSize + imageSize);
    Put32(out, 0);                                  // reserved
    Put32(out, kFileHeaderSize + kInfoHeaderSize);  // offset of the pixels
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));  // positive: bottom-up
    Put16(out, 1);                              // planes
    Put16(out, 32);                             // bits per pixel
    Put32(out, kBiRgb);
    Put32(out, imageSize);
    Put32(out, 3780);  // 96 dpi, in pixels per metre
    Put32(out, 3780);
    // Colours used and important colours: zero, because a 32-bit file has no palette.
    Put32(out, 0);
    Put32(out, 0);
    return out;
}

std::vector<uint8_t> EncodeBmp(const uint8_t *topRow, int width, int height, std::ptrdiff_t stride) {
    const uint32_t rowBytes = static_cast<uint32_t>(width) * 4;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> out = BmpHeader(width, height);
    // A pixel 0xAARRGGBB in memory on a little-endian machine is B, G, R, A: the file's order.
    static_assert(std::endian::native == std::endian::little);
    const std::size_t header = out.size();
    out.resize(header + imageSize);
    // Source row y goes to file row height-1-y. With a height of 480, the top row (y=0) becomes
    // file row 479, the last one written. Only rowBytes are copied per row, so any padding of a
    // wider stride is dropped.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + header + static_cast<std::size_t>(height - 1 - y) * rowBytes, topRow + y * stride, rowBytes);
    return out;
}

std::vector<uint8_t> EncodeBmp(const Bitmap &bitmap) {
    // A Bitmap's pixels are packed, so its stride is exactly width*4.
    return EncodeBmp(reinterpret_cast<const uint8_t *>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                     static_cast<std::ptrdiff_t>(bitmap.width) * 4);
}

std::optional<BmpLayout> ReadBmpLayout(const std::vector<uint8_t> &in) {
    // Anything shorter than both headers or without the "BM" signature is refused.
    if (in.size() < kFileHeaderSize + kInfoHeaderSize || in[0] != 'B' || in[1] != 'M') return std::nullopt;
    const uint32_t offset = Get32(in, 10);
    const uint32_t headerSize = Get32(in, 14);
    // Info headers larger than 40 bytes are accepted; the palette is then located after whatever
    // size the header declares.
    if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > in.size()) return std::nullopt;
    const int32_t width = static_cast<int32_t>(Get32(in, 18));
    const int32_t rawHeight = static_cast<int32_t>(Get32(in, 22));
    const uint32_t bits = Get16(in, 28);
    const uint32_t compression = Get32(in, 30);
    uint32_t paletteSize = Get32(in, 46);
    const bool topDown = rawHeight < 0;
    // The negation is done in 64 bits, so a height of INT32_MIN does not overflow.
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return std::nullopt;
    // The bitfields form is accepted only at 32 bits, and its masks are not read: pixels are still
    // taken as B, G, R.
    if (!(compression == kBiRgb || (compression == kBiBitfields && bits == 32))) return std::nullopt;
    if (bits != 32 && bits != 24 && bits != 8) return std::nullopt;

    // Rows are padded to a multiple of 4 bytes. For width 3 at 24 bits: (72+31)/32 = 3 words, so
    // 12 bytes (9 of pixels, 3 of padding).
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // The offset is tested first so that in.size()-offset cannot wrap around.
    if (offset > in.size() || stride * static_cast<std::size_t>(height) > in.size() - offset) return std::nullopt;

    const std::size_t paletteAt = kFileHeaderSize + headerSize;
    if (bits == 8) {
        // A palette size of 0, or one beyond 256, is taken as the full 256 entries.
        if (paletteSize == 0 || paletteSize > 256) paletteSize = 256;
        // The palette must end at or before the start of the pixels.
        if (paletteAt + paletteSize * 4 > offset) return std::nullopt;
    } else {
        paletteSize = 0;
    }
    BmpLayout layout;
    layout.width = width;
    layout.height = static_cast<int>(height);
    layout.bits = static_cast<int>(bits);
    layout.stride = stride;
    layout.paletteAt = paletteAt;
    layout.paletteSize = paletteSize;
    layout.topDown = topDown;
    layout.offset = offset;
    return layout;
}

std::optional<Bitmap> DecodeBmp(const std::vector<uint8_t> &in) {
    const std::optional<BmpLayout> layout = ReadBmpLayout(in);
    if (!layout) return std::nullopt;
    const int width = layout->width;
    const int bits = layout->bits;
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < layout->paletteSize; ++i)
        palette.push_back(0xFF000000u | (Get32(in, layout->paletteAt + 4 * i) & 0xFFFFFFu));

    Bitmap bitmap(width, layout->height);
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t *row = layout->Row(in, y);
        uint32_t *pixels = &bitmap.at(0, y);
        // One loop per depth, so that the common 32-bit rows are a plain vectorisable copy.
        if (bits == 32) {
            for (int x = 0; x < width; ++x) {
                const uint8_t *at = row + 4 * static_cast<std::size_t>(x);
                // A 32-bit file's fourth byte is discarded, so every decoded pixel is opaque.
                pixels[x] = 0xFF000000u | (uint32_t{at[2]} << 16) | (uint32_t{at[1]} << 8) | at[0];
            }
        } else if (bits == 24) {
            for (int x = 0; x < width; ++x) {
                const uint8_t *at = row + 3 * static_cast<std::size_t>(x);
                pixels[x] = 0xFF000000u | (uint32_t{at[2]} << 16) | (uint32_t{at[1]} << 8) | at[0];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const uint8_t index = row[x];
                // An index past a short palette decodes as opaque black.
                pixels[x] = index < palette.size() ? palette[index] : 0xFF000000u;
            }
        }
    }
    return bitmap;
}

void SaveBmp(const std::string &path, const Bitmap &bitmap) {
    const std::vector<uint8_t> bytes = EncodeBmp(bitmap);
    WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}

std::optional<Bitmap> LoadBmp(const std::string &path) {
    std::string text;
    // An unreadable file gives nothing rather than an exception.
    if (!ReadWholeFile(path, text)) return std::nullopt;
    return DecodeBmp(std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace orvia

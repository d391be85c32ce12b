// Windows bitmap files: the form in which images cross the library interface and are stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvia {

// Pixels top row first, each 0xAARRGGBB (the layout of QImage::Format_RGB32/ARGB32).
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, uint32_t fill = 0xFF000000u);
    uint32_t &at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Bitmap &) const = default;
};

// 14-byte file header, 40-byte info header, 32 bits per pixel, bottom-up rows.
std::vector<uint8_t> EncodeBmp(const Bitmap &bitmap);
// The 54 bytes before the pixels of a 32-bit bottom-up bitmap of that size.
std::vector<uint8_t> BmpHeader(int width, int height);
// The same from rows of 0xAARRGGBB pixels in memory, top row first, `stride` bytes apart
// (a QImage's bits), without copying them into a Bitmap first.
std::vector<uint8_t> EncodeBmp(const uint8_t *topRow, int width, int height, std::ptrdiff_t stride);

// Where the rows and the palette of an uncompressed 32-, 24- or 8-bit bitmap are, once its
// headers passed the checks every decoder here makes (sizes within the bytes, palette before the
// pixels). The decoders share it, so they accept and refuse the same files.
struct BmpLayout {
    int width = 0;
    int height = 0;
    int bits = 0;             // 32, 24 or 8
    std::size_t stride = 0;   // bytes per row in the file
    std::size_t paletteAt = 0;
    uint32_t paletteSize = 0; // entries of the palette (8-bit only)
    bool topDown = false;
    std::size_t offset = 0;   // of the pixels
    // The file's bytes of image row `y`, top row first.
    const uint8_t *Row(const std::vector<uint8_t> &bytes, int y) const {
        const int fileRow = topDown ? y : height - 1 - y;
        return bytes.data() + offset + static_cast<std::size_t>(fileRow) * stride;
    }
};
std::optional<BmpLayout> ReadBmpLayout(const std::vector<uint8_t> &bytes);

// Reads uncompressed 32-, 24- and 8-bit (palette) bitmaps, bottom-up or top-down.
// Nothing when the bytes are not such a bitmap.
std::optional<Bitmap> DecodeBmp(const std::vector<uint8_t> &bytes);

// File forms of the above; SaveBmp throws FileError when the file cannot be written.
void SaveBmp(const std::string &path, const Bitmap &bitmap);
std::optional<Bitmap> LoadBmp(const std::string &path);

}  // namespace orvia

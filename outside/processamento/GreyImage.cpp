#include "GreyImage.h"

#include <algorithm>
#include <array>

namespace orvia::processing {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

uint32_t Get16(const std::vector<uint8_t> &in, std::size_t at) { return in[at] | (in[at + 1] << 8); }
uint32_t Get32(const std::vector<uint8_t> &in, std::size_t at) {
    return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
}

}  // namespace

GreyImage ToGrey(const Bitmap &bitmap) {
    GreyImage image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    image.pixels.resize(bitmap.pixels.size());
    std::transform(bitmap.pixels.begin(), bitmap.pixels.end(), image.pixels.begin(),
                   [](uint32_t pixel) { return static_cast<float>((pixel >> 8) & 0xFFu); });
    return image;
}

// The bitmaps DecodeBmp reads (the same checks), with each row's green bytes written straight
// into the grey image: no intermediate colour bitmap of the whole frame.
std::optional<GreyImage> DecodeGrey(const std::vector<uint8_t> &in) {
    if (in.size() < kFileHeaderSize + kInfoHeaderSize || in[0] != 'B' || in[1] != 'M') return std::nullopt;
    const uint32_t offset = Get32(in, 10);
    const uint32_t headerSize = Get32(in, 14);
    if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > in.size()) return std::nullopt;
    const int32_t width = static_cast<int32_t>(Get32(in, 18));
    const int32_t rawHeight = static_cast<int32_t>(Get32(in, 22));
    const uint32_t bits = Get16(in, 28);
    const uint32_t compression = Get32(in, 30);
    uint32_t paletteSize = Get32(in, 46);
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return std::nullopt;
    if (!(compression == kBiRgb || (compression == kBiBitfields && bits == 32))) return std::nullopt;
    if (bits != 32 && bits != 24 && bits != 8) return std::nullopt;

    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (offset > in.size() || stride * static_cast<std::size_t>(height) > in.size() - offset) return std::nullopt;

    // Green level of each palette index (indices past the palette are black).
    std::array<float, 256> paletteGreen{};
    if (bits == 8) {
        if (paletteSize == 0 || paletteSize > 256) paletteSize = 256;
        const std::size_t paletteAt = kFileHeaderSize + headerSize;
        if (paletteAt + paletteSize * 4 > offset) return std::nullopt;
        for (uint32_t i = 0; i < paletteSize; ++i) paletteGreen[i] = static_cast<float>(in[paletteAt + 4 * i + 1]);
    }

    GreyImage image;
    image.width = width;
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < image.height; ++y) {
        const int fileRow = topDown ? y : image.height - 1 - y;
        const uint8_t *row = in.data() + offset + static_cast<std::size_t>(fileRow) * stride;
        float *grey = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // Bytes B, G, R(, A) per pixel: the green one. One loop per depth, so that each has a
        // fixed step the compiler can turn into vector code.
        const uint8_t *green = row + 1;
        if (bits == 32) {
            for (int x = 0; x < width; ++x) grey[x] = static_cast<float>(green[4 * static_cast<std::size_t>(x)]);
        } else if (bits == 24) {
            for (int x = 0; x < width; ++x) grey[x] = static_cast<float>(green[3 * static_cast<std::size_t>(x)]);
        } else {
            for (int x = 0; x < width; ++x) grey[x] = paletteGreen[row[x]];
        }
    }
    return image;
}

}  // namespace orvia::processing

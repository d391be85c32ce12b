#include "GreyImage.h"

#include <algorithm>
#include <array>

namespace orvia::processing {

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
    const std::optional<BmpLayout> layout = ReadBmpLayout(in);
    if (!layout) return std::nullopt;
    const int width = layout->width;
    const int bits = layout->bits;

    // Green level of each palette index (indices past the palette are black).
    std::array<float, 256> paletteGreen{};
    for (uint32_t i = 0; i < layout->paletteSize; ++i)
        paletteGreen[i] = static_cast<float>(in[layout->paletteAt + 4 * i + 1]);

    GreyImage image;
    image.width = width;
    image.height = layout->height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t *row = layout->Row(in, y);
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

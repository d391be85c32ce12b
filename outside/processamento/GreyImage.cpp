#include "GreyImage.h"

#include <algorithm>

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

std::optional<GreyImage> DecodeGrey(const std::vector<uint8_t> &bytes) {
    const std::optional<Bitmap> bitmap = DecodeBmp(bytes);
    if (!bitmap) return std::nullopt;
    return ToGrey(*bitmap);
}

}  // namespace orvia::processing

#include "GreyImage.h"

#include <algorithm>

namespace orvia::processing {

float GreyImage::Sample(double x, double y) const {
    const int x0 = std::min(static_cast<int>(x), width - 2);
    const int y0 = std::min(static_cast<int>(y), height - 2);
    const float fx = static_cast<float>(x - x0);
    const float fy = static_cast<float>(y - y0);
    const float *row = pixels.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(width) + x0;
    const float top = row[0] + (row[1] - row[0]) * fx;
    const float bottom = row[width] + (row[width + 1] - row[width]) * fx;
    return top + (bottom - top) * fy;
}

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

// Decoding a bitmap file straight to grey levels gives what decoding it to colour and taking
// the green channel gives, and refuses the same files.
#include "GreyImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orvia::processing {
namespace {

void Put(std::vector<uint8_t> &out, std::size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A bitmap file of `bits` per pixel: headers, `paletteEntries` palette entries, then rows of
// bytes that vary from pixel to pixel and channel to channel.
std::vector<uint8_t> File(int width, int height, int bits, uint32_t compression = 0, uint32_t paletteEntries = 0,
                          uint32_t paletteField = 0) {
    const std::size_t stride = ((static_cast<std::size_t>(width > 0 ? width : 1) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    const std::size_t offset = 54 + 4 * paletteEntries;
    std::vector<uint8_t> out(offset + stride * rows);
    out[0] = 'B';
    out[1] = 'M';
    Put(out, 2, static_cast<uint32_t>(out.size()), 4);
    Put(out, 10, static_cast<uint32_t>(offset), 4);
    Put(out, 14, 40, 4);
    Put(out, 18, static_cast<uint32_t>(width), 4);
    Put(out, 22, static_cast<uint32_t>(height), 4);
    Put(out, 26, 1, 2);
    Put(out, 28, static_cast<uint32_t>(bits), 2);
    Put(out, 30, compression, 4);
    Put(out, 46, paletteField, 4);
    for (std::size_t i = 54; i < out.size(); ++i) out[i] = static_cast<uint8_t>((i * 37 + i / 7) % 251);
    return out;
}

TEST(GreyImage, DecodesAsTheColourBitmapsGreenChannel) {
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"32-bit bottom-up", File(7, 5, 32)},
        {"32-bit top-down", File(7, -5, 32)},
        {"32-bit bit fields", File(4, 3, 32, 3)},
        {"24-bit with padded rows", File(5, 4, 24)},
        {"24-bit top-down", File(3, -6, 24)},
        {"8-bit, full palette", File(9, 4, 8, 0, 256, 0)},
        {"8-bit, short palette (indices past it are black)", File(9, 4, 8, 0, 16, 16)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Bitmap> colour = DecodeBmp(c.bytes);
        ASSERT_TRUE(colour);
        const GreyImage expected = ToGrey(*colour);
        const std::optional<GreyImage> grey = DecodeGrey(c.bytes);
        ASSERT_TRUE(grey);
        EXPECT_EQ(grey->width, expected.width);
        EXPECT_EQ(grey->height, expected.height);
        EXPECT_EQ(grey->pixels, expected.pixels);
    }
    // A frame as the camera gives it.
    Bitmap frame(640, 480);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const uint32_t level = static_cast<uint32_t>((i * 13) % 256);
        frame.pixels[i] = 0xFF000000u | level << 16 | level << 8 | level;
    }
    const std::optional<GreyImage> grey = DecodeGrey(EncodeBmp(frame));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixels, ToGrey(frame).pixels);
}

TEST(GreyImage, RefusesWhatIsNoBitmap) {
    std::vector<uint8_t> badMagic = File(4, 4, 32);
    badMagic[0] = 'P';
    std::vector<uint8_t> truncated = File(4, 4, 24);
    truncated.pop_back();
    std::vector<uint8_t> pixelsBeforeOffset = File(4, 4, 32);
    Put(pixelsBeforeOffset, 10, static_cast<uint32_t>(pixelsBeforeOffset.size() + 1), 4);
    std::vector<uint8_t> shortHeader = File(4, 4, 32);
    Put(shortHeader, 14, 12, 4);
    const std::vector<std::vector<uint8_t>> files = {
        {},
        std::vector<uint8_t>(53, 'B'),
        badMagic,
        truncated,
        pixelsBeforeOffset,
        shortHeader,
        File(0, 4, 32),
        File(4, 0, 32),
        File(4, 4, 16),
        File(4, 4, 32, 1),
        File(4, 4, 24, 3),
        File(4, 4, 8, 0, 2, 200),  // a palette running into the pixels
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_FALSE(DecodeBmp(files[i])) << i;  // the cases are no bitmaps to the colour decoder either
        EXPECT_FALSE(DecodeGrey(files[i])) << i;
    }
}

}  // namespace
}  // namespace orvia::processing

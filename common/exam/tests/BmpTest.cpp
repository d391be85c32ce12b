#include "Bmp.h"
#include "Errors.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace orvia {
namespace {

uint32_t Le32(const std::vector<uint8_t> &b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

Bitmap Sample() {
    Bitmap bitmap(3, 2);
    bitmap.at(0, 0) = 0xFFFF0000u;  // top left red
    bitmap.at(2, 0) = 0xFF00FF00u;  // top right green
    bitmap.at(0, 1) = 0xFF0000FFu;  // bottom left blue
    bitmap.at(2, 1) = 0xFFFF00FFu;  // bottom right magenta
    return bitmap;
}

TEST(Bmp, WritesA32BitBottomUpFile) {
    const std::vector<uint8_t> bytes = EncodeBmp(Sample());
    ASSERT_EQ(bytes.size(), 14u + 40u + 3u * 2u * 4u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Le32(bytes, 2), bytes.size());  // file size
    EXPECT_EQ(Le32(bytes, 10), 54u);          // pixel offset
    EXPECT_EQ(Le32(bytes, 14), 40u);          // info header size
    EXPECT_EQ(Le32(bytes, 18), 3u);
    EXPECT_EQ(Le32(bytes, 22), 2u);  // positive height: bottom-up
    EXPECT_EQ(bytes[28], 32);
    EXPECT_EQ(Le32(bytes, 30), 0u);  // uncompressed
    // The first row in the file is the bottom row of the picture, pixels as B, G, R, A.
    EXPECT_EQ(Le32(bytes, 54), 0xFF0000FFu);
    EXPECT_EQ(Le32(bytes, 54 + 3 * 4), 0xFFFF0000u);
}

TEST(Bmp, ReadsBackWhatItWrites) {
    const Bitmap original = Sample();
    const auto decoded = DecodeBmp(EncodeBmp(original));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, original);

    testing::TempDir dir;
    SaveBmp(dir / "x.bmp", original);
    EXPECT_EQ(LoadBmp(dir / "x.bmp"), original);
    EXPECT_FALSE(LoadBmp(dir / "missing.bmp"));
}

TEST(Bmp, Reads24BitTopDownRowsWithPadding) {
    // 3 x 2, 24 bits: rows of 9 bytes padded to 12; negative height: top row first.
    std::vector<uint8_t> bytes(54 + 24, 0);
    auto put32 = [&](std::size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 3);
    put32(22, static_cast<uint32_t>(-2));
    bytes[26] = 1;
    bytes[28] = 24;
    bytes[54 + 2] = 0xFF;           // top left: red (B, G, R)
    bytes[54 + 12 + 6 + 1] = 0xFF;  // bottom right: green
    const auto decoded = DecodeBmp(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(decoded->at(2, 1), 0xFF00FF00u);
    EXPECT_EQ(decoded->at(1, 0), 0xFF000000u);
}

TEST(Bmp, RefusesWhatIsNoBitmap) {
    std::vector<uint8_t> good = EncodeBmp(Sample());
    std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] = 'X';
    std::vector<uint8_t> compressed = good;
    compressed[30] = 1;  // run-length encoded
    for (const auto &bytes : {truncated, wrongMagic, compressed, std::vector<uint8_t>{}})
        EXPECT_FALSE(DecodeBmp(bytes));
}

}  // namespace
}  // namespace orvia

// The bitmap decoder (DecodeBmp) on any bytes: no crash, no undefined behaviour, no huge
// allocation, and a decoded bitmap encodes and decodes back to itself.
#include "Bmp.h"
#include "FuzzSupport.h"

using namespace orvia;

// Seeds are written only when ORVIA_FUZZ_SEEDS is set, and WriteSeedsIfAsked then ends the
// program, so a normal fuzzing run returns 0 here at once.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::WriteSeedsIfAsked([](const auto &seed) {
        // Small bitmaps of the three depths the decoder reads, from a grey ramp.
        Bitmap ramp(7, 5);
        for (int y = 0; y < ramp.height; ++y)
            for (int x = 0; x < ramp.width; ++x) {
                // A ramp from grey 0 at (0,0) up to 30*6 + 10*4 = 220 at (6,4); the mask keeps the
                // value within one byte.
                const uint32_t v = static_cast<uint32_t>(30 * x + 10 * y) & 0xFF;
                ramp.at(x, y) = 0xFF000000u | v << 16 | v << 8 | v;
            }
        const std::vector<uint8_t> bytes32 = EncodeBmp(ramp);
        seed(std::string(bytes32.begin(), bytes32.end()));
        // The same as 24 and 8 bits (palette), written by hand as older programs do.
        const auto header = [](int width, int height, int bits, int paletteEntries) {
            // Each row is padded to a multiple of 4 bytes. For width 7, 24 bits gives 168 bits, so
            // (168+31)/32 = 6 words, or 24 bytes; 8 bits gives 56 bits, so 2 words, or 8 bytes.
            const int rowBytes = ((width * bits + 31) / 32) * 4;
            // The pixels start after the 14-byte file header, the 40-byte info header and 4 bytes
            // per palette entry, so an 8-bit file has offset 54 + 1024 = 1078.
            const int offset = 54 + 4 * paletteEntries;
            const int total = offset + rowBytes * height;
            std::string h(54, '\0');
            // Writes the n low bytes of the value in little-endian order at offset `at`.
            const auto put = [&](int at, uint32_t value, int n) {
                for (int i = 0; i < n; ++i) h[static_cast<std::size_t>(at + i)] = static_cast<char>(value >> (8 * i));
            };
            h[0] = 'B';
            h[1] = 'M';
            put(2, static_cast<uint32_t>(total), 4);
            put(10, static_cast<uint32_t>(offset), 4);
            put(14, 40, 4);
            put(18, static_cast<uint32_t>(width), 4);
            // A positive height means the rows are stored bottom-up, which is why the loop at 169
            // starts from the last row.
            put(22, static_cast<uint32_t>(height), 4);
            put(26, 1, 2);
            put(28, static_cast<uint32_t>(bits), 2);
            put(34, static_cast<uint32_t>(rowBytes * height), 4);
            put(46, static_cast<uint32_t>(paletteEntries), 4);
            return h;
        };
        for (const int bits : {24, 8}) {
            std::string file = header(ramp.width, ramp.height, bits, bits == 8 ? 256 : 0);
            // Entry i is grey i, so each pixel's palette index equals its grey.
            if (bits == 8)
                for (int i = 0; i < 256; ++i) file += std::string{char(i), char(i), char(i), '\0'};
            for (int y = ramp.height - 1; y >= 0; --y) {
                std::string row;
                for (int x = 0; x < ramp.width; ++x) {
                    const char v = static_cast<char>(ramp.at(x, y) & 0xFF);
                    if (bits == 24) row += std::string{v, v, v};
                    else row += v;
                }
                while (row.size() % 4) row += '\0';
                file += row;
            }
            seed(file);
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const std::optional<Bitmap> bitmap = DecodeBmp(bytes);
    // Input that does not decode is accepted; only bitmaps the decoder returns are checked.
    if (!bitmap) return 0;
    if (bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height))
        fuzz::Finding("decoded bitmap with a size that does not match its pixels");
    const std::optional<Bitmap> again = DecodeBmp(EncodeBmp(*bitmap));
    if (!again || again->width != bitmap->width || again->height != bitmap->height)
        fuzz::Finding("a decoded bitmap does not encode and decode back");
    // Finding never returns, so `again` is known to be present here. Only the colour bits are
    // compared; alpha may differ after the round trip.
    for (std::size_t i = 0; i < bitmap->pixels.size(); ++i)
        if ((again->pixels[i] & 0xFFFFFFu) != (bitmap->pixels[i] & 0xFFFFFFu))
            fuzz::Finding("a decoded bitmap's pixels change through encoding");
    return 0;
}

// ProcessaImagem (the ring-processing library's entry point) on whole frames. The input
// decodes into a frame: its first byte picks one of a few frames of the virtual instrument
// (spheres, a toric, a cone, an irregular cornea, an eye out of place, a dark frame), each
// further 6 bytes damage it (a filled or brightened block, a bright ring of its own, a global
// gain, a shift, noise); an input that starts with "BM" is handed over as the bitmap file it
// is. No crash, no hang, no undefined behaviour; every exam the library gives passes the
// exam check its readers apply.
#include "Bmp.h"
#include "ExamCheck.h"
#include "FuzzSupport.h"
#include "MemoryStream.h"
#include "VirtualInstrument.h"
#include "orvia_abi.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace orvia;

namespace {

const std::vector<Bitmap> &BaseFrames() {
    static const std::vector<Bitmap> frames = [] {
        std::vector<Bitmap> made;
        const struct {
            const char *cornea;
            instrument::HeadOffset offset;
        } kinds[] = {
            {"sphere:7.8", {}},
            {"toric:7.4,8.0,30", {}},
            {"keratoconus:7.5,-0.3,1,1,1,1", {}},
            {"irregular:7.8,0.06,3", {}},
            {"sphere:6.2", {1.2, -0.8, 0.2}},
            {"conic:8.6,-0.6", {}},
        };
        for (const auto &kind : kinds) {
            instrument::CameraSettings camera;
            made.push_back(instrument::RenderFrontal(*instrument::ParseCornea(kind.cornea), kind.offset, camera));
        }
        made.emplace_back(640, 480, 0xFF000000u);  // no light at all
        return made;
    }();
    return frames;
}

uint8_t Grey(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8 & 0xFF); }
uint32_t Pixel(int grey) {
    const uint32_t v = static_cast<uint32_t>(std::clamp(grey, 0, 255));
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// The frame the input describes.
Bitmap DecodeFrame(const uint8_t *data, size_t size) {
    const std::vector<Bitmap> &frames = BaseFrames();
    Bitmap frame = frames[size > 0 ? data[0] % frames.size() : 0];
    for (size_t at = 1; at + 6 <= size; at += 6) {
        const uint8_t kind = data[at], a = data[at + 1], b = data[at + 2], c = data[at + 3], d = data[at + 4], v = data[at + 5];
        const int x0 = a * 640 / 256, y0 = b * 480 / 256;
        const int w = c % 96 + 1, h = d % 96 + 1;
        switch (kind % 6) {
        case 0:  // a block of one grey
        case 1:  // a block brightened or darkened
            for (int y = y0; y < std::min(480, y0 + h); ++y)
                for (int x = x0; x < std::min(640, x0 + w); ++x)
                    frame.at(x, y) = Pixel(kind % 6 == 0 ? v : Grey(frame.at(x, y)) + v - 128);
            break;
        case 2: {  // a bright ring of its own, centred anywhere
            const double radius = c * 1.5, width = d % 6 + 1;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (std::fabs(std::hypot(x - x0, y - y0) - radius) < width) frame.at(x, y) = Pixel(v);
            break;
        }
        case 3: {  // a gain
            const double gain = v / 64.0;
            for (uint32_t &p : frame.pixels) p = Pixel(static_cast<int>(Grey(p) * gain));
            break;
        }
        case 4: {  // a shift
            const int dx = (a - 128) / 4, dy = (b - 128) / 4;
            Bitmap shifted(640, 480, 0xFF000000u);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (x - dx >= 0 && x - dx < 640 && y - dy >= 0 && y - dy < 480) shifted.at(x, y) = frame.at(x - dx, y - dy);
            frame = std::move(shifted);
            break;
        }
        case 5: {  // noise in a block
            uint32_t state = v * 2654435761u + 1;
            for (int y = y0; y < std::min(480, y0 + h * 3); ++y)
                for (int x = x0; x < std::min(640, x0 + w * 3); ++x) {
                    state = state * 1664525u + 1013904223u;
                    frame.at(x, y) = Pixel(Grey(frame.at(x, y)) + static_cast<int>(state >> 24) % (c / 4 + 1) - c / 8);
                }
            break;
        }
        }
    }
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::WriteSeedsIfAsked([](const auto &seed) {
        for (char base = 0; base < 7; ++base) seed(std::string(1, base));
        seed(std::string("\x00\x00\x10\x10\x20\x20\xff", 7));              // a white block on the sphere
        seed(std::string("\x02\x02\xa0\x78\x40\x02\xf0", 7));              // a bright ring off the centre
        seed(std::string("\x03\x03\x00\x00\x00\x00\xa0", 7));              // the irregular cornea, brighter
        seed(std::string("\x01\x05\x80\x80\xff\x60\x40", 7));              // noise on the toric
    });
    BaseFrames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    MemoryStream stream;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') stream.SetBytes(std::vector<uint8_t>(data, data + size));
    else stream.SetBytes(EncodeBmp(DecodeFrame(data, size)));
    auto exam = std::make_unique<ExamData>();
    const int32_t result = ProcessaImagem(nullptr, stream.stream(), &exam->centre.x, &exam->centre.y, exam->m.rows,
                                          exam->counts.values, exam->d.rows, exam->pupil.values, 0.024);
    if (result == 1) {
        if (const std::optional<ExamFault> fault = FindExamFault(*exam)) {
            std::fprintf(stderr, "%s (meridiano %d)\n", fault->problem.c_str(), fault->meridianRow + 1);
            fuzz::Finding("the processing gave an exam that fails the check");
        }
    } else if (result < 2 || result > 7) {
        fuzz::Finding("ProcessaImagem returned a code it does not document");
    }
    return 0;
}

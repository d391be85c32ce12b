// Stand-ins for the capture and ring-processing libraries, built three times with different
// sets of entry points. They answer at once and write what they were called with to the file
// named by ORVIA_FAKE_LOG, one line per call:
//   Digitalizar|eye|caption|window given (0/1)
//   ProcessaEsfera|radius text|correction factor|bytes of the sphere image
// ORVIA_FAKE_CAPTURE=cancel makes Digitalizar hand back nothing. ORVIA_FAKE_SPHERE=fail makes
// ProcessaEsfera return 0, =empty return 1 with no text, =N (a number) write N measured
// values; by default it writes 10: value i is the radius minus i/100.
#include "orvia_abi.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Setting(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

void Log(const std::string &line) {
    const std::string path = Setting("ORVIA_FAKE_LOG");
    if (path.empty()) return;
    if (FILE *file = std::fopen(path.c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

#ifdef FAKE_SPHERE
// Numbers with "." whatever the process's C locale says.
std::string Number(double value, int decimals) {
    char buffer[32];
    const auto end = decimals < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                  : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, end.ptr);
}
#endif

void Write(OrviaStream *stream, const std::string &bytes) {
    stream->seek(stream, 0);
    stream->write(stream, bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->seek(stream, 0);
}

}  // namespace

extern "C" {

#ifdef FAKE_CAPTURE
ORVIA_EXPORT int32_t Digitalizar(void *hostWindow, OrviaStream *frontal, OrviaStream *lateral, int32_t eye,
                                 const char *caption) {
    Log("Digitalizar|" + std::to_string(eye) + "|" + (caption ? caption : "") + "|" + (hostWindow ? "1" : "0"));
    if (Setting("ORVIA_FAKE_CAPTURE") == "cancel") return 0;
    Write(frontal, "BM frontal image stand-in");
    Write(lateral, "BM lateral");
    return 1;
}
#endif

#ifdef FAKE_IMAGE
ORVIA_EXPORT int32_t ProcessaImagem(void *, OrviaStream *, double *, double *, OrviaMeridianGrid, OrviaMeridianCounts,
                                    OrviaMeridianGrid, OrviaPupilBox, double) {
    return 0;
}
#endif

#ifdef FAKE_SPHERE
ORVIA_EXPORT int32_t ProcessaEsfera(void *, OrviaStream *sphereImage, const char *radiusText, OrviaStream *result,
                                    double correctionFactor) {
    Log("ProcessaEsfera|" + std::string(radiusText) + "|" + Number(correctionFactor, -1) + "|" +
        std::to_string(sphereImage->size(sphereImage)));
    const std::string mode = Setting("ORVIA_FAKE_SPHERE");
    if (mode == "fail") return 0;
    if (mode == "empty") return 1;
    const int count = mode.empty() ? 10 : std::atoi(mode.c_str());
    double radius = 0;
    std::from_chars(radiusText, radiusText + std::char_traits<char>::length(radiusText), radius);
    std::string text = std::string(radiusText) + "\r\n";
    for (int i = 1; i <= count; ++i) text += Number(radius - i / 100.0, 6) + "\r\n";
    Write(result, text);
    return 1;
}
#endif

}  // extern "C"

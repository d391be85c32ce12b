// A capture module for the new-exam tests: Digitalizar logs the eye and caption it got and
// hands back, as the frontal image, the file named by ORVIA_TEST_CAPTURE_FILE, or else
// ORVIA_TEST_CAPTURE_BYTES zero bytes.
#include "PluginLog.h"

#include <fstream>
#include <iterator>

using namespace orvia::testplugin;

extern "C" ORVIA_EXPORT int32_t Digitalizar(void *, OrviaStream *frontal, OrviaStream *lateral, int32_t eye,
                                            const char *caption) {
    Log(Format("capture eye=%d caption=%s", eye, caption ? caption : ""));
    std::string bytes;
    if (const char *file = std::getenv("ORVIA_TEST_CAPTURE_FILE"); file && *file) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    } else if (const char *count = std::getenv("ORVIA_TEST_CAPTURE_BYTES")) {
        bytes.assign(static_cast<std::size_t>(std::atoi(count)), '\0');
    }
    if (!bytes.empty()) frontal->write(frontal, bytes.data(), static_cast<int64_t>(bytes.size()));
    lateral->write(lateral, "BM", 2);
    return 1;
}

// A map plug-in for the scan tests: InfoMapa answers the lines it was built with.
#include "orvia_abi.h"

#include <cstring>

extern "C" int32_t InfoMapa(OrviaStream *info) {
    const char *text = ORVIA_TEST_INFO;
    info->seek(info, 0);
    info->write(info, text, static_cast<int64_t>(std::strlen(text)));
    return 0;
}

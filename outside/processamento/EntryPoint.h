// How the library's entry points fail: every exception is caught, its text goes to an error
// box owned by the host window (stderr without one, or without a graphical application), and
// the entry point returns -1.
#pragma once

#include <cstdint>
#include <functional>

namespace orvia::processing {

int32_t RunEntryPoint(void *hostWindow, const std::function<int32_t()> &body);

}  // namespace orvia::processing

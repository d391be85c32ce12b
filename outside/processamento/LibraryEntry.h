// How the library's entry points fail: the shared entry-point guard, naming this library in
// the line it writes to stderr.
#pragma once

#include "EntryPoint.h"

#include <cstdint>
#include <functional>

namespace orvia::processing {

inline int32_t RunEntryPoint(void *hostWindow, const std::function<int32_t()> &body) {
    return ui::RunEntryPoint(hostWindow, body, "Processamento");
}

}  // namespace orvia::processing

// Why the ring processing refused a frame, in the operator's words.
#pragma once

#include <cstdint>

namespace orvia {

// One line for a result of ProcessaImagem (orvia_abi.h): empty for a usable frame.
const char *FrameRefusalText(int32_t result);

}  // namespace orvia

// Some libraries that come with Qt leave the upper halves of the processor's AVX registers in
// use. Until they are cleared, every scalar floating-point instruction of the map code carries
// a false dependency on them and runs many times slower (measured: ten times, on the
// interpolation and the surface grid). Clearing them costs a few cycles; the heavy
// computations call this as they start.
#pragma once

namespace orvia::maps {

void ClearUpperVectorState();

}  // namespace orvia::maps

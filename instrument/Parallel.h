// Splits a loop over rows (or lines) among a few threads. Every row is computed exactly as a
// single thread would, so the result does not depend on the number of threads.
#pragma once

#include <functional>

namespace orvia::instrument {

// The threads the renderers use when asked for 0: the processor's, at most 4.
int DefaultThreads();

// Runs body(begin, end) over consecutive parts of 0 .. count - 1, on `threads` threads (the
// calling one among them; 0 means DefaultThreads()), and returns when all are done.
void ParallelFor(int count, int threads, const std::function<void(int begin, int end)> &body);

}  // namespace orvia::instrument

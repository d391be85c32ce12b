/*
 * Splits 0 .. count - 1 into `threads` consecutive parts, where part k runs from count * k /
 * threads to count * (k + 1) / threads. Part 0 runs on the caller and each other part on a new
 * thread, and the call returns once every thread is joined.
 */
#include "Parallel.h"

#include "VectorState.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace orvia::instrument {

int DefaultThreads() {
    static const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    return threads;
}

void ParallelFor(int count, int threads, const std::function<void(int, int)> &body) {
    if (threads <= 0) threads = DefaultThreads();
    // Capping threads at count means no part is empty. A count of 0 or less leaves one thread, and
    // body is then never called.
    threads = std::clamp(threads, 1, std::max(1, count));
    if (threads == 1) {
        if (count > 0) body(0, count);
        return;
    }
    const auto part = [&](int k) {
        // Each thread starts its floating-point work with clean vector registers.
        maps::ClearUpperVectorState();
        // The bounds are computed in long so that count * k cannot overflow int. For example,
        // count 10 with 3 threads gives the parts 0..3, 3..6 and 6..10.
        body(static_cast<int>(static_cast<long>(count) * k / threads), static_cast<int>(static_cast<long>(count) * (k + 1) / threads));
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    for (int k = 1; k < threads; ++k) workers.emplace_back(part, k);
    part(0);
    for (std::thread &worker : workers) worker.join();
}

}  // namespace orvia::instrument

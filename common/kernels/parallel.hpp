// Splitting independent work items (spectrum bins, grid frequencies) over a
// few threads. Plain C++: callers release the GIL before entering.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace zuvo::kernels {

// Processors this process may run on: its CPU affinity where the system
// has one (a process pinned by taskset or a container's cpuset must not
// start more threads than it has processors), else the hardware's count.
inline std::size_t usableProcessors() {
#if defined(__linux__) && defined(CPU_COUNT)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<std::size_t>(n);
    }
#endif
    const std::size_t hw = std::thread::hardware_concurrency();
    return hw ? hw : 1;
}

// Calls body(begin, end) on disjoint ranges covering [0, count). Work below
// `minPerThread` items per extra thread stays on the calling thread, where
// thread start-up would cost more than it saves; with one usable processor
// no thread is started. Each item must be independent of the others:
// results never depend on the split. What a range throws (a scratch buffer
// that memory cannot hold) is thrown on the calling thread once every
// thread has ended: an exception leaving a thread, or a thread left
// unjoined, would end the process.
template <class Body>
void parallelRanges(std::size_t count, std::size_t minPerThread, Body&& body) {
    const std::size_t byWork = minPerThread ? count / minPerThread : count;
    const std::size_t threads = std::max<std::size_t>(1, std::min({usableProcessors(), byWork, std::size_t(16)}));
    if (threads <= 1) {
        body(std::size_t(0), count);
        return;
    }
    const std::size_t step = (count + threads - 1) / threads;
    std::vector<std::exception_ptr> failed(threads);
    auto run = [&body, &failed](std::size_t t, std::size_t b, std::size_t e) {
        try {
            body(b, e);
        } catch (...) {
            failed[t] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) {
        const std::size_t b = std::min(count, t * step), e = std::min(count, b + step);
        if (b >= e) continue;
        try {
            pool.emplace_back(run, t, b, e);
        } catch (...) {  // no thread (or no room to keep one) to be had: do the range here
            run(t, b, e);
        }
    }
    run(0, 0, std::min(count, step));
    for (auto& th : pool) th.join();
    for (const auto& e : failed)
        if (e) std::rethrow_exception(e);
}

}  // namespace zuvo::kernels

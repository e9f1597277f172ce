// Splitting independent work over a few threads. The merge is one command
// that returns only when all of it is done; the threads never outlive a call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#include "base/ThreadStart.h"

namespace lanxi {

// How many threads are worth starting for `items` pieces of work.
inline unsigned WorkerCount(std::size_t items) {
    constexpr std::size_t kItemsPerThread = 50000;
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    return static_cast<unsigned>(std::min<std::size_t>(cores, items / kItemsPerThread + 1));
}

// Calls work(begin, end, worker) for `workers` consecutive slices of [0, n),
// the first on the calling thread. The first exception thrown is rethrown
// after every slice has ended.
template <class Work>
void ForEachSlice(std::size_t n, unsigned workers, Work work) {
    workers = std::max(1u, workers);
    std::vector<std::exception_ptr> errors(workers);
    auto run = [&](unsigned worker) {
        try {
            work(n * worker / workers, n * (worker + 1) / workers, worker);
        } catch (...) {
            errors[worker] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);  // a started thread must never be dropped unjoined
    for (unsigned worker = 1; worker < workers; ++worker) {
        std::thread thread = TryStartThread([&run, worker] { run(worker); });
        if (thread.joinable()) {
            threads.push_back(std::move(thread));
        } else {
            run(worker);  // no thread to be had: the slice is done here instead
        }
    }
    run(0);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

}  // namespace lanxi

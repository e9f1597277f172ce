#include "ThreadStart.h"

#include <atomic>

namespace lanxi {
namespace {

std::atomic<int> allowed{-1};

}  // namespace

bool ThreadStartAllowed() {
    int left = allowed.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0) return false;
        if (allowed.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return true;
    }
    return true;
}

void AllowThreadStarts(int count) {
    allowed.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

}  // namespace lanxi

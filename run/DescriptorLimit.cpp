#include "DescriptorLimit.h"

#include <sys/resource.h>

#include <algorithm>

namespace lanxi {
namespace {

// The program's own needs, and a worker's at most.
constexpr std::size_t kReserved = 32;
constexpr std::size_t kPerWorker = 8;

// What is left once the program's own needs are set aside.
std::size_t Spare() {
    static const std::size_t spare = [] {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
            return std::size_t{1024} - kReserved;
        }
        const auto open = static_cast<std::size_t>(limit.rlim_cur);
        return open > kReserved ? open - kReserved : std::size_t{0};
    }();
    return spare;
}

}  // namespace

// Workers get at most half of the spare descriptors, waiting results a quarter.
int WorkersWithinDescriptorLimit(int wanted) {
    const std::size_t fit = Spare() / 2 / kPerWorker;
    return static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(wanted, fit)));
}

std::size_t WaitingResultDescriptors() {
    return Spare() / 4;
}

}  // namespace lanxi

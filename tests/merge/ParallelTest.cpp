#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/ThreadStart.h"
#include "merge/Parallel.h"

namespace lanxi {
namespace {

// With fewer threads to be had than slices (none, one), the calling thread
// does the rest: every item once, and a slice's error still reaches the caller.
TEST(ForEachSlice, SlicesWithoutAThreadAreDoneByTheCaller) {
    for (int allowed : {0, 1, -1}) {
        AllowThreadStarts(allowed);
        std::vector<int> visits(1000);
        ForEachSlice(visits.size(), 4, [&](std::size_t begin, std::size_t end, unsigned) {
            for (std::size_t i = begin; i < end; ++i) ++visits[i];
        });
        EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), 1000) << allowed;
        EXPECT_THROW(ForEachSlice(8, 4,
                                  [](std::size_t, std::size_t, unsigned worker) {
                                      if (worker == 3) throw std::runtime_error("slice 3");
                                  }),
                     std::runtime_error);
    }
    AllowThreadStarts(-1);
}

}  // namespace
}  // namespace lanxi

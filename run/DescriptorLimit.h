// What a run may spend of the descriptors the process may open
// (RLIMIT_NOFILE, `ulimit -n`). A result waiting to be put in place holds
// one while it is an unnamed file; a worker holds a few while it reads a
// file and writes its result (the input, the result, a workbook's reader);
// the rest of the program keeps some (standard streams, folders). A run
// under a small limit works with fewer workers, and its waiting results
// take temporary names instead of descriptors, so that no file fails for
// want of one ("打开的文件太多").
#pragma once

#include <cstddef>

namespace lanxi {

// How many of `wanted` workers fit under the limit; never fewer than one.
int WorkersWithinDescriptorLimit(int wanted);

// How many descriptors the waiting results of the process may hold in all
// (zero under a small limit).
std::size_t WaitingResultDescriptors();

}  // namespace lanxi

// Cutting sorted runs by key range, so that each range of all the runs can
// be merged on its own and the merged ranges, one after the other, make the
// merge of the whole runs.
//
// The runs are cut at key prefixes: each range holds, of every run, the
// lines whose key prefix lies between two bounds. Lines of one identity have
// one sort key, so twins never fall in two ranges, and the first of them is
// kept within its range as in the whole merge. The bounds are taken from the
// prefixes of the runs' marks, so that the ranges hold about `rangeBytes` of
// the runs each; many lines sharing a prefix make a larger range instead.
#pragma once

#include <cstdint>
#include <vector>

#include "SortedRun.h"

namespace lanxi {

// The ranges in key order, each with one span (maybe empty) for each run, in
// the order of `runs`. `marks` are all the marks of `file`, in its order;
// a run without a mark is read from its start to find where it is cut.
// Throws as RunReader does when the file cannot be read.
std::vector<std::vector<RunSpan>> CutRunsByKey(const SpillFile& file,
                                               const std::vector<RunSpan>& runs,
                                               const std::vector<RunMark>& marks,
                                               std::uint64_t rangeBytes);

}  // namespace lanxi

// The merge of lists that are each already a merge's result (sorted by the
// same collation and locale, without duplicates): one streaming pass over
// all of them at once, holding a few buffers per input and nothing on disk.
// This is the last step of a merge spread over machines: each merges its
// share of the lists, and the results are joined here.
//
// The result is the one MergeFiles gives for the original lists (the same
// order, the first of each group of equal lines, the same encoding rules
// and the same output writing), as long as the lists were cut into the
// inputs in their order: of equal lines in several inputs, the first
// input's is kept.
//
// Caveat: lines of one identity almost always sort together; the few that
// hold a character whose case-folded form the collation puts elsewhere
// (KeyFoldCheck) may meet their twin of another input nowhere, and then both
// are kept.
#pragma once

#include <string>
#include <vector>

#include "MergeFiles.h"

namespace lanxi {

// Merges the merge results `inputs`, in this order, into `output`, with the
// failures of MergeFiles (the output is left as it was) and one more: a
// line that does not sort after the line before it in its input (a list
// that is not a merge's result, or one merged in another locale's order)
// throws MergeError naming that input and the line's number.
// `options.memory` only bounds the longest line (SpillingMerge::LongestLine).
MergeResult MergeSortedFiles(const std::vector<std::string>& inputs, const std::string& output,
                             const MergeOptions& options = {});

}  // namespace lanxi

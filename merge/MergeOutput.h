// The output side that every merge of files shares: the output is written
// whole or not at all, every input is opened before any is read, and each
// failure is a MergeError naming what to blame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "MergeError.h"
#include "base/AtomicFile.h"

namespace lanxi {

// Checks that `output` can be written and that every input opens (a typo in
// the last name fails at once, not after the others are read), then calls
// `write` with the output's writer; `write` commits it when the merge is
// whole. An IoError (not a MergeError) thrown on the way names the output,
// and so does memory running out; a MergeError passes as it is.
void WriteMergeOutput(const std::vector<std::string>& inputs, const std::string& output,
                      const std::function<void(AtomicFileWriter&)>& write);

}  // namespace lanxi

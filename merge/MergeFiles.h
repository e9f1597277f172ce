// The merge: joins text files, sorts their lines by the locale's collation
// with letter case ignored, keeps the first of each group of equal lines
// with its own bytes (unless the result's one encoding needs others, see
// MergeOptions::outputEncoding), and writes the result, each line followed
// by CR LF.
//
// Each input is read in its own encoding (DetectTextEncoding): its lines are
// compared as the text they spell there, so a UTF-8 list sorts as its GBK
// twin does, and a line and its twin in the other encoding are the same
// line. A line that a join glued together from the end of one input and the
// start of the next is read in the encoding of the input it begins in. A
// UTF-8 byte order mark at an input's start is no part of its first line and
// is not written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MergeError.h"
#include "MergeProgress.h"
#include "base/TextEncoding.h"

namespace lanxi {

struct MergeOptions {
    // The ICU locale of the collation; empty: CollationLocaleFromEnvironment().
    std::string locale;
    // Set: every line is written in this encoding (LineConverter). Unset:
    // the inputs' encoding when they all have one (every line keeps its own
    // bytes), UTF-8 when they do not, so that the result is always in one
    // encoding and merging it again reads every line right.
    std::optional<TextEncoding> outputEncoding = std::nullopt;
    // The memory the merge may use, in bytes; unset: DefaultMergeMemory().
    // Inputs that would need more in memory (MergesInMemory) are sorted in
    // runs kept in a temporary file (see SpillingMerge), with the same result.
    std::optional<std::uint64_t> memory = std::nullopt;
    // Told how far the merge has come; may be empty.
    MergeProgress progress = nullptr;
};

struct MergeResult {
    std::int64_t lines = 0;  // written
    // Set when some line was written in other bytes than its input's, to
    // bring the result into this one encoding.
    std::optional<TextEncoding> convertedTo = std::nullopt;
};

// Merges `inputs`, in this order, into `output`. The output is written whole or not at all (a
// temporary file beside it is renamed over it), so it may be one of the inputs: every input is read
// before it is replaced. Only regular files are read (see JoinedInputs).
//
// Every failure throws MergeError and leaves the output as it was (or
// absent):
// - the output cannot be written (checked before any input is read, and
//   again when it is written): the error names the output;
// - an input cannot be opened (every input is opened before any is read) or
//   read, or it ends before the size it had when opened (kInputShrank): the
//   error names the input;
// - the output is one of the inputs and the merged text would not hold its
//   whole text (ReasonToKeepOutput): the error names the output;
// - the temporary file of a merge larger than its memory cannot be made or
//   written (a full or missing $TMPDIR): the error names its folder;
// - memory runs out: the error names the output.
// The temporary file lies beside the output when its disk has room for it,
// else in $TMPDIR (SpillFolder); it has no name and is gone when the merge
// ends, however it ends.
// A collation that ICU cannot provide throws std::runtime_error.
MergeResult MergeFiles(const std::vector<std::string>& inputs, const std::string& output,
                       const MergeOptions& options = {});

// The merge of texts in memory, each taken as an input file's bytes: the
// bytes that MergeFiles writes, in the same encoding.
std::string MergeTexts(const std::vector<std::string_view>& inputs, const MergeOptions& options,
                       std::int64_t* lineCount = nullptr);

}  // namespace lanxi

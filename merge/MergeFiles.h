// The merge: joins text files, sorts their lines by the locale's collation
// with letter case ignored, keeps the first of each group of equal lines
// with its own bytes, and writes the result, each line followed by CR LF.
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

#include "MergeProgress.h"
#include "base/IoError.h"
#include "base/TextEncoding.h"

namespace lanxi {

// A file of the merge that failed. what() is the reason (UTF-8, without the
// path of file(), though it may quote another input's path, as its bytes);
// file() is the path as given.
class MergeError : public IoError {
public:
    MergeError(std::string file, const std::string& reason,
               std::optional<std::int64_t> linesWritten = std::nullopt)
        : IoError(reason), file_(std::move(file)), linesWritten_(linesWritten) {}

    const std::string& file() const { return file_; }

    // Set when an input failed and the inputs joined before it (with the
    // failed input's readable part) were still merged and written: the
    // number of lines written. Unset when the output was left as it was.
    std::optional<std::int64_t> linesWritten() const { return linesWritten_; }

private:
    std::string file_;
    std::optional<std::int64_t> linesWritten_;
};

struct MergeOptions {
    // The ICU locale of the collation; empty: CollationLocaleFromEnvironment().
    std::string locale;
    // Unset: every line is written with its own bytes. Set: every line is
    // written in this encoding (LineConverter), so that the result is in one
    // encoding even when its inputs were not.
    std::optional<TextEncoding> outputEncoding = std::nullopt;
    // The memory the merge may use, in bytes; unset: DefaultMergeMemory().
    // Inputs that would need more in memory (MergesInMemory) are sorted in
    // runs kept in a temporary file (see SpillingMerge), with the same result.
    std::optional<std::uint64_t> memory = std::nullopt;
    // Told how far the merge has come; may be empty.
    MergeProgress progress = nullptr;
};

// Merges `inputs`, in this order, into `output`; returns the number of lines
// written. The output is written whole or not at all (a temporary file beside
// it is renamed over it), so it may be one of the inputs: every input is read
// before it is replaced. Only regular files are read (see JoinedInputs).
//
// Failures throw MergeError:
// - the output cannot be written (checked before any input is read, and
//   again when it is written): the output is left as it was;
// - the output is one of the inputs and the merged text would not hold its
//   whole text (ReasonToKeepOutput): nothing is written, the output is left
//   as it was, and the error names the output with the reason;
// - otherwise, an input cannot be opened or read: the inputs before it are
//   merged and written all the same, then the error names the input
//   (linesWritten set); when writing fails too, the output's error is the
//   one thrown;
// - memory runs out, or the temporary file of a merge larger than its
//   memory cannot be written (a full disk): the output is left as it was.
// The temporary file lies beside the output when its disk has room for it,
// else in $TMPDIR (SpillFolder); it has no name and is gone when the merge
// ends, however it ends.
// A collation that ICU cannot provide throws std::runtime_error.
std::int64_t MergeFiles(const std::vector<std::string>& inputs, const std::string& output,
                        const MergeOptions& options = {});

// The merge of texts in memory, each taken as an input file's bytes: the
// bytes that MergeFiles writes.
std::string MergeTexts(const std::vector<std::string_view>& inputs, const MergeOptions& options,
                       std::int64_t* lineCount = nullptr);

}  // namespace lanxi

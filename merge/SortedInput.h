// One input of a merge of merge results: its lines one after another, each
// with its sort key, read through a few buffers of its own (a JoinedStream
// of this input alone, so that its encoding, byte order mark and zero byte
// are read as the merge reads them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "JoinedStream.h"
#include "LineCollator.h"
#include "LineDecoder.h"
#include "LineEntry.h"
#include "LineIdentity.h"
#include "SimpleTextKeys.h"

namespace lanxi {

class SortedInput {
public:
    // Nothing is read before the first Next().
    SortedInput(std::string path, std::size_t chunkBytes, std::size_t longestLine);

    // Loads the next line and its key; false at the input's end. Throws
    // MergeError naming the input when it cannot be read.
    bool Next(const LineCollator& collator, SimpleTextKeys& simpleKeys);

    // The line loaded (valid until the next Next()) and its 1-based number.
    EncodedLine line() const { return line_; }
    std::uint64_t number() const { return number_; }
    // Its whole key: a SimpleTextKeys key when simple(), else the
    // collation's sort key; empty for a long line (IsLongLine), which is
    // compared without one. CollationKey() is the collation's key in
    // either case, made when first asked for.
    std::string_view key() const { return current_.key; }
    bool simple() const { return current_.simple; }
    std::string_view CollationKey(const LineCollator& collator) const;

    // The line before the current one and its keys, as copies: the order
    // within the input is checked against them.
    EncodedLine previous() const { return {previous_, previousEncoding_}; }
    std::string_view previousKey() const { return previousKeys_.key; }
    bool previousSimple() const { return previousKeys_.simple; }
    std::string_view PreviousCollationKey(const LineCollator& collator) const;

    // The encoding the input is read in, known after the first Next().
    TextEncoding encoding() const;
    const JoinOutcome& outcome() const { return stream_.outcome(); }
    std::uint64_t bytesRead() const { return bytesRead_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    JoinedStream stream_;
    std::vector<LineEntry> lines_;  // of the current chunk
    std::size_t at_ = 0;
    EncodedLine line_{};  // lines_[at_], found once
    std::uint64_t number_ = 0;
    std::uint64_t bytesRead_ = 0;
    struct Keys {
        std::string key;
        bool simple = false;
        // The collation's key of a simple line, once asked for.
        mutable std::string collationKey;
        mutable bool hasCollationKey = false;
    };
    std::string_view CollationKeyOf(EncodedLine line, const Keys& keys,
                                    const LineCollator& collator) const;

    mutable LineDecoder decoder_;
    mutable std::u16string text_;
    Keys current_;
    std::string previous_;
    TextEncoding previousEncoding_ = TextEncoding::CodePage936;
    Keys previousKeys_;
};

}  // namespace lanxi

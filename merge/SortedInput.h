// One input of a merge of merge results: its lines one after another, each
// with its key, taken from the batches a SortedReadAhead makes of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "KeyedLineOrder.h"
#include "LineCollator.h"
#include "LineDecoder.h"
#include "LineIdentity.h"
#include "SortedBatch.h"
#include "SortedReadAhead.h"

namespace lanxi {

class SortedInput {
public:
    // The input's batches are taken from `batches` as `index`; nothing is
    // taken before the first Next().
    SortedInput(SortedReadAhead& batches, std::size_t index, std::string path);

    // Loads the next line; false at the input's end. Throws MergeError
    // naming the input when it cannot be read.
    bool Next();

    // The line loaded (valid until the next Next()) and its 1-based number.
    EncodedLine line() const { return {batch_.LineBytes(*line_), line_->encoding}; }
    std::uint64_t number() const { return number_; }
    // Whether kMergedLineEnd follows the line in memory.
    bool EndFollows() const;
    // Its whole key: a SimpleTextKeys key when simple(), else the
    // collation's sort key; empty for a long line (IsLongLine), which is
    // compared without one. prefix() is the key's first 8 bytes as a
    // number. CollationKey() is the collation's key in either case, made
    // when first asked for.
    std::string_view key() const { return batch_.Key(*line_); }
    std::uint64_t prefix() const { return line_->prefix; }
    bool simple() const { return line_->simple; }
    std::string_view CollationKey(const LineCollator& collator) const;
    KeyedLine Current() const { return {line(), key(), prefix(), simple()}; }

    // The line before the current one and its keys: the order within the
    // input is checked against them.
    EncodedLine previous() const { return previous_; }
    std::string_view previousKey() const { return previousKey_; }
    std::uint64_t previousPrefix() const { return previousPrefix_; }
    bool previousSimple() const { return previousSimple_; }
    std::string_view PreviousCollationKey(const LineCollator& collator) const;
    KeyedLine Previous() const {
        return {previous_, previousKey_, previousPrefix_, previousSimple_};
    }

    // The encoding the input is read in, known after the first Next().
    TextEncoding encoding() const { return batch_.encoding; }
    std::uint64_t bytesRead() const { return bytesRead_; }
    const std::string& path() const { return path_; }

private:
    // The collation's key of a simple line, once asked for.
    struct LazyKey {
        std::string key;
        bool made = false;
    };
    std::string_view CollationKeyOf(EncodedLine line, std::string_view key, bool simple,
                                    LazyKey& lazy, const LineCollator& collator) const;

    SortedReadAhead& batches_;
    std::size_t index_;
    std::string path_;
    SortedBatch batch_;
    const SortedBatch::Line* line_ = nullptr;
    std::size_t at_ = 0;
    std::uint64_t number_ = 0;
    std::uint64_t bytesRead_ = 0;
    EncodedLine previous_{};
    std::string_view previousKey_;
    std::uint64_t previousPrefix_ = 0;
    bool previousSimple_ = false;
    // The previous line and key when their batch is gone.
    std::string previousBytes_;
    std::string previousKeyBytes_;
    mutable LineDecoder decoder_;
    mutable std::u16string text_;
    mutable LazyKey currentLazy_;
    mutable LazyKey previousLazy_;
};

}  // namespace lanxi

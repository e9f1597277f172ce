/*
 * Serves the merge one line at a time from batches taken from SortedReadAhead, keeping the line
 * before it for order checks. When a batch runs out, Next copies the previous line and key out of
 * it before recycling it and taking the next. A simple line's collation key is made on first
 * request and cached. The current and previous caches swap on each step.
 */
#include "SortedInput.h"

#include <exception>
#include <utility>

#include "LineWriter.h"
#include "MergeError.h"
#include "base/WorkControl.h"

namespace lanxi {
namespace {

// The line is the out-of-order one's 1-based number and the one before it is number - 1. Order 0
// picks one wording and any other order the other.
std::string OutOfOrderReason(std::uint64_t number, int order) {
    const std::string line = std::to_string(number);
    const std::string before = std::to_string(number - 1);
    return "无法合并：第 " + line + " 行顺序不对（" +
           (order == 0 ? "与第 " + before + " 行重复" : "应排在第 " + before + " 行之前") +
           "；--sorted 的每个输入都须是同一区域设置下合并的结果）";
}

}  // namespace

SortedInput::SortedInput(SortedReadAhead& batches, std::size_t index, std::string path)
    : batches_(batches), index_(index), path_(std::move(path)) {}

bool SortedInput::Next() {
    // On the first call there is no line yet, so nothing becomes previous and at_ stays 0.
    if (line_ != nullptr) {
        previous_ = line();
        previousKey_ = key();
        previousPrefix_ = prefix();
        previousSimple_ = simple();
        std::swap(previousLazy_, currentLazy_);
        ++at_;
    }
    currentLazy_.made = false;
    // A taken batch may hold no lines, so taking repeats until one has a line or is the end batch.
    while (at_ >= batch_.lines.size()) {
        if (batch_.end) return false;
        PollWork();
        if (line_ != nullptr) {
            // The batch the previous line lies in goes now.
            previousBytes_.assign(previous_.bytes);
            previous_.bytes = previousBytes_;
            previousKeyBytes_.assign(previousKey_);
            previousKey_ = previousKeyBytes_;
            line_ = nullptr;
        }
        batches_.Recycle(std::move(batch_));
        batch_ = batches_.Take(index_);
        if (batch_.failure) std::rethrow_exception(batch_.failure);
        bytesRead_ += batch_.bytesRead;
        at_ = 0;
    }
    line_ = &batch_.lines[at_];
    ++number_;
    // outOfOrderAt is npos in an in-order batch. The error comes only when the merge reaches that
    // line, after the lines before it were served.
    if (at_ == batch_.outOfOrderAt) {
        throw MergeError(path_, OutOfOrderReason(number_, batch_.outOfOrderBy));
    }
    return true;
}

// A line cut off at the chunk's end has fewer than 2 bytes after it and yields false.
bool SortedInput::EndFollows() const {
    static_assert(kMergedLineEnd == "\r\n");
    const std::size_t end = line_->start + line_->length;
    return batch_.bytes.size() - end >= 2 && batch_.bytes[end] == '\r' &&
           batch_.bytes[end + 1] == '\n';
}

std::string_view SortedInput::CollationKey(const LineCollator& collator) const {
    return CollationKeyOf(line(), key(), simple(), currentLazy_, collator);
}

std::string_view SortedInput::PreviousCollationKey(const LineCollator& collator) const {
    return CollationKeyOf(previous_, previousKey_, previousSimple_, previousLazy_, collator);
}

std::string_view SortedInput::CollationKeyOf(EncodedLine line, std::string_view key, bool simple,
                                             LazyKey& lazy, const LineCollator& collator) const {
    if (!simple) return key;
    // The cached key is built once per line and reused by later comparisons.
    if (!lazy.made) {
        decoder_.DecodeAll(line.bytes, line.encoding, LineDecoder::Form::Text, text_);
        collator.SortKey(text_, lazy.key);
        lazy.made = true;
    }
    return lazy.key;
}

}  // namespace lanxi

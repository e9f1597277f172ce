#include "SortedInput.h"

#include <exception>
#include <utility>

#include "base/WorkControl.h"

namespace lanxi {

SortedInput::SortedInput(SortedReadAhead& batches, std::size_t index, std::string path)
    : batches_(batches), index_(index), path_(std::move(path)) {}

bool SortedInput::Next() {
    if (line_ != nullptr) {
        previous_ = line();
        previousKey_ = key();
        previousPrefix_ = prefix();
        previousSimple_ = simple();
        std::swap(previousLazy_, currentLazy_);
        ++at_;
    }
    currentLazy_.made = false;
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
    return true;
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
    if (!lazy.made) {
        decoder_.DecodeAll(line.bytes, line.encoding, LineDecoder::Form::Text, text_);
        collator.SortKey(text_, lazy.key);
        lazy.made = true;
    }
    return lazy.key;
}

}  // namespace lanxi

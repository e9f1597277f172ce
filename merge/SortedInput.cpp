#include "SortedInput.h"

#include "LongLineComparer.h"
#include "MergeError.h"

namespace lanxi {

SortedInput::SortedInput(std::string path, std::size_t chunkBytes, std::size_t longestLine)
    : path_(path), stream_({std::move(path)}, chunkBytes) {
    stream_.SetLongestLine(
        longestLine,
        "无法合并：有一行长于 " + std::to_string(longestLine >> 20) + " MiB，合并可用的内存容不下");
}

bool SortedInput::Next(const LineCollator& collator, SimpleTextKeys& simpleKeys) {
    if (number_ > 0) {
        const EncodedLine current = line();
        previous_.assign(current.bytes);
        previousEncoding_ = current.encoding;
        std::swap(previousKeys_, current_);
        ++at_;
    }
    while (at_ >= lines_.size()) {
        if (!stream_.Next()) {
            if (const auto& failure = stream_.outcome().failure) {
                throw MergeError(failure->path, failure->reason);
            }
            lines_.clear();
            at_ = 0;
            return false;
        }
        bytesRead_ += stream_.chunk().size();
        lines_ = CutLines(stream_.chunk(), stream_.parts());
        at_ = 0;
    }
    ++number_;
    line_ = lines_[at_].Encoded(stream_.chunk());
    const EncodedLine current = line_;
    current_.key.clear();
    current_.simple = false;
    current_.hasCollationKey = false;
    if (!IsLongLine(current)) {
        decoder_.DecodeAll(current.bytes, current.encoding, LineDecoder::Form::Text, text_);
        current_.simple = simpleKeys.Make(text_, current_.key);
        if (!current_.simple) collator.SortKey(text_, current_.key);
    }
    return true;
}

std::string_view SortedInput::CollationKey(const LineCollator& collator) const {
    return CollationKeyOf(line(), current_, collator);
}

std::string_view SortedInput::PreviousCollationKey(const LineCollator& collator) const {
    return CollationKeyOf(previous(), previousKeys_, collator);
}

std::string_view SortedInput::CollationKeyOf(EncodedLine line, const Keys& keys,
                                             const LineCollator& collator) const {
    if (!keys.simple) return keys.key;
    if (!keys.hasCollationKey) {
        decoder_.DecodeAll(line.bytes, line.encoding, LineDecoder::Form::Text, text_);
        collator.SortKey(text_, keys.collationKey);
        keys.hasCollationKey = true;
    }
    return keys.collationKey;
}

TextEncoding SortedInput::encoding() const {
    const std::vector<TextEncoding>& encodings = stream_.outcome().encodings;
    return encodings.empty() ? TextEncoding::CodePage936 : encodings.front();
}

}  // namespace lanxi

#include "LongLineComparer.h"

#include <algorithm>

#include "base/TextEncoding.h"

namespace lanxi {
namespace {

// Whether the line's text is its bytes read as UTF-8: ASCII in either
// encoding, or well-formed UTF-8. Such lines are compared without decoding.
bool TextIsUtf8(EncodedLine line) {
    if (line.encoding == TextEncoding::Utf8)
        return ValidUtf8Length(line.bytes) == line.bytes.size();
    return std::all_of(line.bytes.begin(), line.bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

int LongLineComparer::Compare(EncodedLine a, EncodedLine b) {
    if (TextIsUtf8(a) && TextIsUtf8(b)) return collator_.CompareUtf8(a.bytes, b.bytes);
    decoder_.DecodeAll(a.bytes, a.encoding, LineDecoder::Form::Text, a_);
    decoder_.DecodeAll(b.bytes, b.encoding, LineDecoder::Form::Text, b_);
    const int order = collator_.Compare(a_, b_);
    // Long texts are not kept between comparisons.
    if (a_.size() > kLongLineBytes) std::u16string().swap(a_);
    if (b_.size() > kLongLineBytes) std::u16string().swap(b_);
    return order;
}

}  // namespace lanxi

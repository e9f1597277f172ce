// Very long lines are compared by collation without sort keys: a key is
// larger than its line, and two lines that tie on their key prefix (a long
// common beginning) would need both keys whole at once. They are compared
// by one collation call over their decoded texts instead, which stops at
// the first difference that decides.
#pragma once

#include <cstddef>
#include <string>

#include "LineCollator.h"
#include "LineDecoder.h"
#include "LineIdentity.h"

namespace lanxi {

// Lines longer than this are compared without keys.
inline constexpr std::size_t kLongLineBytes = std::size_t{1} << 20;

inline bool IsLongLine(EncodedLine line) {
    return line.bytes.size() > kLongLineBytes;
}

class LongLineComparer {
public:
    explicit LongLineComparer(const LineCollator& collator) : collator_(collator) {}

    // The order of the lines' sort keys (<0, 0, >0).
    int Compare(EncodedLine a, EncodedLine b);

private:
    const LineCollator& collator_;
    LineDecoder decoder_;
    std::u16string a_;
    std::u16string b_;
};

}  // namespace lanxi

// The order of a merge (SortByCollation's) for lines that carry their keys
// (a SimpleTextKeys key or the collation's sort key): the key, then the
// identity form; 0 for the same line. Two keys of one kind compare as they
// are; a simple line met with the other kind is compared by its collation
// key, which the caller makes (or has kept) when asked.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "LineCollator.h"
#include "LineIdentity.h"
#include "LongLineComparer.h"

namespace lanxi {

struct KeyedLine {
    EncodedLine line;
    std::string_view key;  // empty for a long line (IsLongLine): compared without one
    std::uint64_t prefix;  // the key's first 8 bytes, big-endian
    bool simple;
};

class KeyedLineOrder {
public:
    explicit KeyedLineOrder(const LineCollator& collator) : longLines_(collator) {}

    // `collationKeys()` returns the pair of both lines' collation keys; it
    // is called only for a simple line beside a line of the other kind.
    template <class CollationKeys>
    int Compare(const KeyedLine& a, const KeyedLine& b, CollationKeys&& collationKeys) {
        const bool keyed = !a.key.empty() && !b.key.empty();
        // Keys of one kind whose first bytes differ decide at once.
        if (keyed && a.simple == b.simple && a.prefix != b.prefix) {
            return a.prefix < b.prefix ? -1 : 1;
        }
        const EncodedLine x = a.line;
        const EncodedLine y = b.line;
        int byKey = 0;
        if (!keyed) {
            if (x.encoding == y.encoding && x.bytes == y.bytes) return 0;
            byKey = longLines_.Compare(x, y);
        } else if (a.simple == b.simple) {
            byKey = a.key.compare(b.key);
        } else {
            const std::pair<std::string_view, std::string_view> keys = collationKeys();
            byKey = keys.first.compare(keys.second);
        }
        if (byKey != 0) return byKey;
        if (x.encoding == y.encoding && x.bytes == y.bytes) return 0;
        return identity_.Compare(x, y);
    }

private:
    LongLineComparer longLines_;
    LineIdentity identity_;
};

}  // namespace lanxi

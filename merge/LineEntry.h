// The lines of a joined text as positions, not copies: a merge of gigabytes
// keeps one copy of the bytes and a small fixed record per line.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "LineIdentity.h"
#include "base/TextEncoding.h"
#include "base/TextLines.h"

namespace lanxi {

// The first 11 bytes of a sort key, as the two numbers LineEntry keeps them
// in (zeros past a shorter key's end: keys hold no zero byte but their last).
struct KeyPrefix {
    std::uint64_t order = 0;  // bytes 0..7, big-endian
    std::uint64_t more = 0;   // bytes 8..10
    bool operator==(const KeyPrefix&) const = default;
    auto operator<=>(const KeyPrefix&) const = default;
};
inline constexpr std::size_t kKeyPrefixBytes = 11;
KeyPrefix KeyPrefixOf(std::string_view key);

// Sixteen bytes a line, since lists of short lines (addresses, numbers) are
// what is merged most: a line's end is found again from its start when it is
// needed, which is a few times per line.
struct LineEntry {
    static constexpr int kStartBits = 39;  // texts up to half a terabyte
    static constexpr std::uint64_t kStartMask = (std::uint64_t{1} << kStartBits) - 1;
    static constexpr std::uint64_t kUtf8Bit = std::uint64_t{1} << kStartBits;
    static constexpr int kMoreShift = kStartBits + 1;

    // Working space of the merge: first the line's identity hash, then the
    // first 8 bytes of its sort key, read as a big-endian number.
    std::uint64_t order;
    // The line's start in the low 39 bits, then whether it is read as UTF-8;
    // above them, more working space (the next 3 bytes of the sort key).
    std::uint64_t startAndMore;

    std::uint64_t Start() const { return startAndMore & kStartMask; }
    TextEncoding Encoding() const {
        return (startAndMore & kUtf8Bit) != 0 ? TextEncoding::Utf8 : TextEncoding::CodePage936;
    }
    std::uint64_t More() const { return startAndMore >> kMoreShift; }
    void SetPrefix(KeyPrefix prefix) {
        order = prefix.order;
        SetMore(prefix.more);
    }
    void SetMore(std::uint64_t more) {
        startAndMore = (startAndMore & (kStartMask | kUtf8Bit)) | more << kMoreShift;
    }

    // The line's bytes, without its line end. `text` is the text it was cut
    // from, ending where CutLines ended it.
    std::string_view In(std::string_view text) const;
    EncodedLine Encoded(std::string_view text) const { return {In(text), Encoding()}; }
};

// Where a joined text changes its encoding: from byte `start` on, lines that
// begin there or later (up to the next change) are read in `encoding`.
struct EncodedPart {
    std::uint64_t start;
    TextEncoding encoding;
};

// The lines of `text` by the text model: the text ends at its first zero
// byte (and `text` should be cut there before lines are read back); a line ends at CR LF, a lone CR
// or a lone LF; a last line without a line end counts; a line end at the very end adds no empty
// line. Each line is read in the encoding of the part it begins in (`parts` in ascending order of
// start; code page 936 before the first and when there are none). Throws std::length_error for a
// text of half a terabyte or more.
std::vector<LineEntry> CutLines(std::string_view text, const std::vector<EncodedPart>& parts = {});

}  // namespace lanxi

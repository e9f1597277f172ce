// The lines of a joined text as positions, not copies: a merge of gigabytes
// keeps one copy of the bytes and a small fixed record per line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lanxi {

struct LineEntry {
    // Working space of the merge: first the line's identity hash, then the
    // first 16 bytes of its sort key, as two big-endian words.
    std::uint64_t order[2];
    std::uint64_t start;
    std::uint64_t length;

    std::string_view In(std::string_view text) const { return text.substr(start, length); }
};

// The lines of `text` by the text model: the text ends at its first zero
// byte; a line ends at CR LF, a lone CR or a lone LF; a last line without a
// line end counts; a line end at the very end adds no empty line.
std::vector<LineEntry> CutLines(std::string_view text);

}  // namespace lanxi

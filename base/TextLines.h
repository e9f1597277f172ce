// The program's text model, which every reader of lines follows: files are
// bytes; the text ends at the first zero byte; lines are cut at CR LF, a lone
// CR and a lone LF; a last line without a line end counts, and a line end at
// the very end adds no empty line.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi {

// Inline: the merge asks it of every byte of gigabytes.
inline bool IsLineBreak(unsigned char c) {
    // One compare rejects almost every byte of text.
    return c <= '\r' && (c == '\r' || c == '\n');
}

// The first line break at or after `from`, or the text's size when there is none.
inline std::size_t NextLineBreak(std::string_view text, std::size_t from) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time: lines of addresses and numbers are short, but
    // a byte loop still spends most of a merge's time finding their ends.
    using Bytes16 = char __attribute__((vector_size(16)));
    const Bytes16 lf = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                        '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
    const Bytes16 cr = lf + ('\r' - '\n');
    for (; from + 16 <= n; from += 16) {
        Bytes16 block;
        std::memcpy(&block, bytes + from, 16);
        const auto found = __builtin_ia32_pmovmskb128((block == lf) | (block == cr));
        if (found != 0) return from + static_cast<std::size_t>(__builtin_ctz(found));
    }
#endif
    while (from < n && !IsLineBreak(bytes[from])) ++from;
    return from;
}

// Where the text goes on after the line break at `at` (CR LF is one break).
inline std::size_t AfterLineBreak(std::string_view text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}

// `text` up to its first zero byte.
std::string_view TextBeforeZero(std::string_view text);

// Calls `onLine(start, length)` for each line of `text` (zero bytes are not
// looked for: cut the text with TextBeforeZero first); returns the count.
template <class OnLine>
std::size_t ForEachLine(std::string_view text, OnLine onLine) {
    const std::size_t n = text.size();
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; (i = NextLineBreak(text, i)) < n; ++i) {
        onLine(start, i - start);
        ++count;
        i = AfterLineBreak(text, i) - 1;
        start = i + 1;
    }
    if (start < n) {
        onLine(start, n - start);
        ++count;
    }
    return count;
}

// The lines of `bytes`, copied: the plain reading that the streaming readers
// are checked against.
using SourceLines = std::vector<std::string>;
SourceLines SplitLines(std::string_view bytes);

}  // namespace lanxi

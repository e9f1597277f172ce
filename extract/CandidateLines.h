// The shared hot loop of both extractors: jump from one candidate byte to the
// next with a vector search, and hand over only the lines that hold one.
// Lines without a candidate cannot yield an item, so they are never looked at
// byte by byte.
#pragma once

#include <cstddef>

#include "ByteSearch.h"

namespace lanxi {

using CandidateFinder = std::size_t (*)(const char* data, std::size_t from, std::size_t n);

// Calls onLine(char* line, size_t length) for each line of the block
// [data, data + n) that holds a candidate, in order.
template <class OnLine>
void ForEachCandidateLine(char* data, std::size_t n, CandidateFinder find, OnLine&& onLine) {
    std::size_t cursor = 0;
    while (cursor < n) {
        const std::size_t hit = find(data, cursor, n);
        if (hit >= n) return;
        const std::size_t start = LineStartBefore(data, cursor, hit);
        const std::size_t end = FindLineBreak(data, hit, n);
        onLine(data + start, end - start);
        cursor = end;
    }
}

}  // namespace lanxi

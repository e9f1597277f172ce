// Growing a text that a limit bounds without its memory passing the limit.
//
// A std::string left to grow by itself doubles: just past 1 GiB it asks for
// 2 GiB and copies the first into it, so a text stopped at a 1 GiB limit has
// held three by then. Growing through RoomFor instead, a text never asks for
// more than its limit, and a regrowth never copies more than half of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lanxi::workbook {

// Asks for huge pages for the untouched buffer [data, data + bytes) when it
// is large: each first touch of a fresh page is a fault, thousands of them
// for a sheet's text.
void AdviseHugePages(void* data, std::size_t bytes);

// Makes `text` hold at least `needed` bytes without reallocating; `needed`
// is at most `limit`. It doubles, as a string does, until doubling would
// pass half the limit; then it goes to the limit at once. Untouched
// capacity costs address space, not memory. Any buffer with capacity and
// reserve grows so, counted in its elements (instantiated for std::string
// and std::vector<std::uint32_t>).
// RoomFor's growing, for when `text` has less room than `needed`.
template <typename Buffer>
void GrowFor(Buffer& text, std::uint64_t needed, std::uint64_t limit);

// Called for every cell laid out: the check is inline, the growing not.
template <typename Buffer>
inline void RoomFor(Buffer& text, std::uint64_t needed, std::uint64_t limit) {
    if (text.capacity() < needed) GrowFor(text, needed, limit);
}

}  // namespace lanxi::workbook

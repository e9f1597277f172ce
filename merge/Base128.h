// Numbers as little-endian base-128 digits, seven bits a byte, the high bit
// set on all but the last: the lengths in the records of a merge, which are
// mostly short.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lanxi {

// The most bytes a 64-bit number takes.
inline constexpr std::size_t kMaxBase128 = 10;

// Writes `number` at `out`; returns how many bytes it took.
inline std::size_t PutBase128(char* out, std::uint64_t number) {
    std::size_t n = 0;
    while (number >= 0x80) {
        out[n++] = static_cast<char>(number | 0x80);
        number >>= 7;
    }
    out[n++] = static_cast<char>(number);
    return n;
}

// Reads the number at `bytes + n` and moves `n` past it.
inline std::uint64_t GetBase128(const unsigned char* bytes, std::size_t& n) {
    std::uint64_t number = 0;
    for (int shift = 0;; shift += 7) {
        number |= std::uint64_t{bytes[n] & 0x7fu} << shift;
        if (bytes[n++] < 0x80) return number;
    }
}

}  // namespace lanxi

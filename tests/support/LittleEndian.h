// Little-endian fields of the binary formats that tests write by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace lanxi::testing::bytes {

inline std::string U8(std::uint8_t v) {
    return std::string(1, static_cast<char>(v));
}
inline std::string U16(std::uint16_t v) {
    return U8(static_cast<std::uint8_t>(v & 0xFF)) + U8(static_cast<std::uint8_t>(v >> 8));
}
inline std::string U32(std::uint32_t v) {
    return U16(static_cast<std::uint16_t>(v & 0xFFFF)) + U16(static_cast<std::uint16_t>(v >> 16));
}
inline std::string F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(static_cast<std::uint32_t>(bits)) + U32(static_cast<std::uint32_t>(bits >> 32));
}
}  // namespace lanxi::testing::bytes

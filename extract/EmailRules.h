// The rules that make one e-mail candidate out of the runs of address
// characters on both sides of its sign. Shared by the scan of runs held
// whole and by AddressRun, which keeps only what the rules need of a run that
// a cut between pieces of the text divides.
//
// The line is never rewritten: "#" and the whole-character "＃" are read as
// "@", and capitals count as address characters and are lowered only where
// an item is formed. The runs come out the same as on a rewritten line,
// since none of the signs is an address character.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace lanxi::email {

constexpr int kTurnsPerLine = 10;
constexpr int kTrimPasses = 10;
constexpr std::size_t kMinDomain = 5;
constexpr std::size_t kMaxDomain = 39;
constexpr std::size_t kMinFirstDotIndex = 2;  // position 3 counted from 1

namespace detail {
constexpr std::array<bool, 256> MakeTable(std::string_view members) {
    std::array<bool, 256> table{};
    for (char c : members) table[static_cast<unsigned char>(c)] = true;
    return table;
}
inline constexpr auto kAddressChar =
    MakeTable("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_&.");
inline constexpr auto kEdgeChar = MakeTable("-_&.");
}  // namespace detail

inline bool IsAddress(char c) {
    return detail::kAddressChar[static_cast<unsigned char>(c)];
}
inline bool IsEdge(char c) {
    return detail::kEdgeChar[static_cast<unsigned char>(c)];
}
inline char Lower(char c) {
    return static_cast<unsigned>(c - 'A') < 26u ? static_cast<char>(c + ('a' - 'A')) : c;
}
inline void LowerInto(const char* from, std::size_t n, char* to) {
    for (std::size_t i = 0; i < n; ++i) to[i] = Lower(from[i]);
}

// Ten passes, each removing the first byte and then the last if it is an
// edge character.
void Trim(std::string_view& part);

// After trimming: a local part becomes what follows its first "..", a
// domain what precedes it.
void CutLocal(std::string_view& local);
void CutDomain(std::string_view& domain);

// 5 to 39 bytes, a "." with at least two bytes before the first one, no ".htm".
bool PlausibleDomain(std::string_view domain);

}  // namespace lanxi::email

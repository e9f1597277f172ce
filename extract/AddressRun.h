// A run of address characters that a cut between two pieces of the text
// divides, kept in bounded memory whatever its length: its first kKept
// bytes, its last bytes, its length and where its first ".." lies beyond the
// kept bytes. That is all the rules need to find the run's local part or its
// domain: trimming takes at most ten bytes from each end, and a domain of a
// long run is either cut short by a ".." among its first bytes or refused.
//
// A run of at most kKept bytes is held whole. Bytes are kept as they are in
// the text; lowering is left to whoever forms an item.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanxi {

class AddressRun {
public:
    static constexpr std::size_t kKept = 64;

    AddressRun() = default;
    // An empty run that begins at `start` (an offset in the text).
    explicit AddressRun(std::uint64_t start) : start_(start) {}

    // The run goes on with these bytes (all address characters).
    void Append(const char* bytes, std::size_t n);

    std::uint64_t start() const { return start_; }
    std::uint64_t length() const { return length_; }
    bool Whole() const { return length_ <= kKept; }
    // The first min(length, kKept) bytes; the whole run when Whole().
    std::string_view Kept() const;

    // The local part the rules make of this run (trimmed, then cut after its
    // first ".."), as offsets counted from the run's start; empty when
    // begin == end.
    struct Span {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };
    Span LocalPart() const;

    // The domain the rules make of this run, lowered; empty when refused.
    std::string Domain() const;

private:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    static constexpr std::size_t kTail = 10;  // the trim passes

    // Index of the first ".." whose first dot is at `from` or later.
    std::uint64_t FirstDotDot(std::size_t from) const;

    std::uint64_t start_ = 0;
    std::uint64_t length_ = 0;
    std::array<char, kKept> head_{};
    std::array<char, kTail> tail_{};  // the last min(length, kTail) bytes
    std::size_t tailSize_ = 0;
    // The first ".." not wholly among the kept bytes (first dot at kKept - 1 or later).
    std::uint64_t dotDot_ = kNone;
};

}  // namespace lanxi

// The turns of one line for the seven prefixes "13".."19", taken in the order
// of the occurrences in the line rather than prefix by prefix: each prefix
// keeps its own W (as an offset in the text) and turn count, and the numbers
// are handed over prefix by prefix when the line is done, which gives the
// same items in the same order as seven passes would.
//
// A line may arrive in pieces cut anywhere. What goes across a cut is
// bounded: per prefix its W, turn count and at most five numbers found, and
// the digit run in progress (its last eleven digits, and the occurrences
// that began it and wait for its end).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ItemSink.h"

namespace lanxi {

class MobileTurns {
public:
    static constexpr int kTurnsPerPrefix = 5;
    static constexpr std::size_t kDigits = 11;
    static constexpr int kPrefixes = 7;

    // A new line.
    void Reset();

    // An occurrence of "1" + ('3' + prefix) at text[at]; the line's part in
    // this piece ends at text[end], and goes on after it when `open`. `base`
    // is the offset of text[0] in the text. text[at + 1] may be the piece's
    // lookahead byte.
    void Occurrence(const char* text, std::size_t at, std::size_t end, bool open,
                    std::uint64_t base);

    // First in a piece that continues the line: ends the digit run that went
    // on across the cut, if it stops before `lineEnd` or the line does.
    void ContinueRun(const char* text, std::size_t lineEnd, bool open, std::uint64_t base);

    // Last in a piece that ends inside the line: keeps the digit run that
    // ends at the cut. `continued`: the line was open at the piece's start.
    void SaveCut(const char* text, std::size_t n, bool continued);

    // The numbers found, prefix by prefix; then none are held.
    void Flush(ItemBatch& batch);

private:
    static constexpr std::uint64_t kUntilRunEnds = ~std::uint64_t{0};

    static bool IsDigit(char c);
    void Found(int prefix, const char* digits);

    std::array<std::uint64_t, kPrefixes> w_{};
    std::array<int, kPrefixes> turns_{};
    std::array<int, kPrefixes> found_{};
    std::array<std::array<std::array<char, kDigits>, kTurnsPerPrefix>, kPrefixes> numbers_{};
    // Occurrences whose digit run reaches the cut, by prefix (at most one each).
    unsigned waiting_ = 0;
    std::array<std::uint64_t, kPrefixes> waitingAt_{};
    // The last digits of the run that ends at the cut.
    std::array<char, kDigits> runTail_{};
    std::size_t runTailSize_ = 0;
};

// The members below run once per occurrence or line: kept inline.

inline bool MobileTurns::IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10u;
}

inline void MobileTurns::Reset() {
    w_.fill(0);
    turns_.fill(0);
    found_.fill(0);
    waiting_ = 0;
    runTailSize_ = 0;
}

inline void MobileTurns::Occurrence(const char* text, std::size_t at, std::size_t end, bool open,
                                    std::uint64_t base) {
    const int prefix = text[at + 1] - '3';
    if (turns_[prefix] == kTurnsPerPrefix || base + at < w_[prefix]) return;
    ++turns_[prefix];
    // The prefix's second digit may be the lookahead, past `end`.
    std::size_t runEnd = std::min(at + 2, end);
    while (runEnd < end && IsDigit(text[runEnd])) ++runEnd;
    if (runEnd == end && open) {
        waiting_ |= 1u << prefix;
        waitingAt_[prefix] = base + at;
        w_[prefix] = kUntilRunEnds;
        return;
    }
    w_[prefix] = base + runEnd;
    if (runEnd - at == kDigits) Found(prefix, text + at);
}

inline void MobileTurns::Flush(ItemBatch& batch) {
    for (int prefix = 0; prefix < kPrefixes; ++prefix) {
        for (int i = 0; i < found_[prefix]; ++i)
            batch.Add(std::string_view(numbers_[prefix][i].data(), kDigits));
    }
    found_.fill(0);
}

inline void MobileTurns::Found(int prefix, const char* digits) {
    std::memcpy(numbers_[prefix][found_[prefix]++].data(), digits, kDigits);
}

}  // namespace lanxi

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

}  // namespace lanxi

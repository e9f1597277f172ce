#include "MobileTurns.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace lanxi {
namespace {

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10u;
}

}  // namespace

void MobileTurns::Reset() {
    w_.fill(0);
    turns_.fill(0);
    found_.fill(0);
    waiting_ = 0;
    runTailSize_ = 0;
}

void MobileTurns::Occurrence(const char* text, std::size_t at, std::size_t end, bool open,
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

void MobileTurns::ContinueRun(const char* text, std::size_t lineEnd, bool open,
                              std::uint64_t base) {
    if (waiting_ == 0) return;
    std::size_t runEnd = 0;
    while (runEnd < lineEnd && IsDigit(text[runEnd])) ++runEnd;
    if (runEnd == lineEnd && open) return;
    // A number taken here is the run's last eleven digits.
    std::array<char, kDigits> last{};
    const std::size_t fromHere = std::min(runEnd, kDigits);
    const std::size_t fromTail = std::min(runTailSize_, kDigits - fromHere);
    std::memcpy(last.data(), runTail_.data() + runTailSize_ - fromTail, fromTail);
    std::memcpy(last.data() + fromTail, text + runEnd - fromHere, fromHere);
    for (int prefix = 0; prefix < kPrefixes; ++prefix) {
        if ((waiting_ & (1u << prefix)) == 0) continue;
        w_[prefix] = base + runEnd;
        if (base + runEnd - waitingAt_[prefix] == kDigits) Found(prefix, last.data());
    }
    waiting_ = 0;
}

void MobileTurns::SaveCut(const char* text, std::size_t n, bool continued) {
    std::size_t runStart = n;
    while (runStart > 0 && IsDigit(text[runStart - 1])) --runStart;
    if (!continued || runStart > 0) runTailSize_ = 0;
    const std::size_t add = std::min(n - runStart, kDigits);
    const std::size_t keep = std::min(runTailSize_, kDigits - add);
    std::memmove(runTail_.data(), runTail_.data() + runTailSize_ - keep, keep);
    std::memcpy(runTail_.data() + keep, text + n - add, add);
    runTailSize_ = keep + add;
}

void MobileTurns::Flush(ItemBatch& batch) {
    for (int prefix = 0; prefix < kPrefixes; ++prefix) {
        for (int i = 0; i < found_[prefix]; ++i)
            batch.Add(std::string_view(numbers_[prefix][i].data(), kDigits));
    }
    found_.fill(0);
}

void MobileTurns::Found(int prefix, const char* digits) {
    std::memcpy(numbers_[prefix][found_[prefix]++].data(), digits, kDigits);
}

}  // namespace lanxi

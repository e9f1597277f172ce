#include "MobileTurns.h"

#include <algorithm>
#include <cstring>

namespace lanxi {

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

}  // namespace lanxi

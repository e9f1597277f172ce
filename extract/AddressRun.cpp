#include "AddressRun.h"

#include <algorithm>
#include <cstring>

#include "EmailRules.h"

namespace lanxi {

void AddressRun::Append(const char* bytes, std::size_t n) {
    if (n == 0) return;
    std::size_t kept = 0;
    if (length_ < kKept) {
        kept = std::min<std::size_t>(n, kKept - static_cast<std::size_t>(length_));
        std::memcpy(head_.data() + length_, bytes, kept);
    }
    if (dotDot_ == kNone && kept < n) {
        // The byte before the first one not kept: in `bytes`, or the run's last.
        const char before = kept > 0 ? bytes[kept - 1] : tail_[tailSize_ - 1];
        const std::string_view rest(bytes + kept, n - kept);
        if (before == '.' && rest.front() == '.') {
            dotDot_ = length_ + kept - 1;
        } else if (const std::size_t at = rest.find(".."); at != std::string_view::npos) {
            dotDot_ = length_ + kept + at;
        }
    }
    if (n >= kTail) {
        std::memcpy(tail_.data(), bytes + n - kTail, kTail);
        tailSize_ = kTail;
    } else {
        const std::size_t keep = std::min(tailSize_, kTail - n);
        std::memmove(tail_.data(), tail_.data() + tailSize_ - keep, keep);
        std::memcpy(tail_.data() + keep, bytes, n);
        tailSize_ = keep + n;
    }
    length_ += n;
}

std::string_view AddressRun::Kept() const {
    return {head_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(length_, kKept))};
}

std::uint64_t AddressRun::FirstDotDot(std::size_t from) const {
    const std::size_t at = Kept().find("..", from);
    return at != std::string_view::npos ? at : dotDot_;
}

// Beyond kKept (> 20) bytes the two ends are trimmed independently: each
// loses its edge characters, at most ten.
AddressRun::Span AddressRun::LocalPart() const {
    if (Whole()) {
        std::string_view part = Kept();
        email::Trim(part);
        email::CutLocal(part);
        const auto begin = static_cast<std::uint64_t>(part.data() - head_.data());
        return {begin, begin + part.size()};
    }
    std::size_t front = 0;
    while (front < email::kTrimPasses && email::IsEdge(head_[front])) ++front;
    std::size_t back = 0;
    while (back < email::kTrimPasses && email::IsEdge(tail_[kTail - 1 - back])) ++back;
    const std::uint64_t end = length_ - back;
    const std::uint64_t dotDot = FirstDotDot(front);
    const std::uint64_t begin = dotDot != kNone && dotDot + 1 < end ? dotDot + 2 : front;
    return {begin, std::max(begin, end)};
}

std::string AddressRun::Domain() const {
    std::string_view part = Kept();
    if (Whole()) {
        email::Trim(part);
        email::CutDomain(part);
    } else {
        // Only a ".." among the kept bytes can make the domain short enough:
        // without one it keeps at least length - 20 > 39 bytes.
        std::size_t front = 0;
        while (front < email::kTrimPasses && email::IsEdge(head_[front])) ++front;
        const std::size_t cut = part.find("..", front);
        if (cut == std::string_view::npos) return {};
        part = part.substr(front, cut - front);
    }
    std::string domain(part.size(), '\0');
    email::LowerInto(part.data(), part.size(), domain.data());
    if (!email::PlausibleDomain(domain)) domain.clear();
    return domain;
}

}  // namespace lanxi

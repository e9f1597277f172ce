#include "TextGrowth.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace lanxi::workbook {

void AdviseHugePages(void* data, std::size_t bytes) {
    // Below a few huge pages the advice saves little and may waste memory.
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    if (bytes < 4 * kHuge) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    // Advice only: where the kernel declines, pages come as before.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

template <typename Buffer>
void GrowFor(Buffer& text, std::uint64_t needed, std::uint64_t limit) {
    std::uint64_t grown = std::max<std::uint64_t>(needed, 2 * std::uint64_t{text.capacity()});
    if (grown > limit / 2) grown = std::max(needed, limit);
    text.reserve(static_cast<std::size_t>(grown));
    AdviseHugePages(text.data(), text.capacity() * sizeof(*text.data()));
}

template void GrowFor(std::string&, std::uint64_t, std::uint64_t);
template void GrowFor(std::vector<std::uint32_t>&, std::uint64_t, std::uint64_t);

}  // namespace lanxi::workbook

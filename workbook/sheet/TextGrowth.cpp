#include "TextGrowth.h"

#include <algorithm>

namespace lanxi::workbook {

template <typename Buffer>
void GrowFor(Buffer& text, std::uint64_t needed, std::uint64_t limit) {
    std::uint64_t grown = std::max<std::uint64_t>(needed, 2 * std::uint64_t{text.capacity()});
    if (grown > limit / 2) grown = std::max(needed, limit);
    text.reserve(static_cast<std::size_t>(grown));
}

template void GrowFor(std::string&, std::uint64_t, std::uint64_t);
template void GrowFor(std::vector<std::uint32_t>&, std::uint64_t, std::uint64_t);

}  // namespace lanxi::workbook

#include "TextGrowth.h"

#include <algorithm>

namespace lanxi::workbook {

void GrowFor(std::string& text, std::uint64_t needed, std::uint64_t limit) {
    std::uint64_t grown = std::max<std::uint64_t>(needed, 2 * std::uint64_t{text.capacity()});
    if (grown > limit / 2) grown = std::max(needed, limit);
    text.reserve(static_cast<std::size_t>(grown));
}

}  // namespace lanxi::workbook

#include "UniqueLines.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "LineIdentity.h"
#include "Parallel.h"

namespace lanxi {
namespace {

constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void KeepFirstOfEachLine(std::string_view text, std::vector<LineEntry>& lines) {
    const std::size_t n = lines.size();
    if (n < 2) return;
    // Hashing decodes every line, which is the bulk of the work: do it in parallel.
    ForEachSlice(n, WorkerCount(n), [&](std::size_t begin, std::size_t end, unsigned) {
        LineIdentity identity;
        for (std::size_t i = begin; i < end; ++i)
            lines[i].order[0] = identity.Hash(lines[i].In(text));
    });

    // Open addressing over the kept lines' indexes; the table holds at most
    // about two thirds of its slots.
    const std::size_t slots = std::bit_ceil(n + n / 2 + 1);
    if (n >= kEmpty) throw std::length_error("不同的行太多");
    std::vector<std::uint32_t> table(slots, kEmpty);
    const std::size_t mask = slots - 1;
    LineIdentity identity;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const LineEntry line = lines[i];
        std::size_t slot = line.order[0] & mask;
        bool seen = false;
        while (table[slot] != kEmpty) {
            const LineEntry& other = lines[table[slot]];
            if (other.order[0] == line.order[0] &&
                identity.Compare(other.In(text), line.In(text)) == 0) {
                seen = true;
                break;
            }
            slot = (slot + 1) & mask;
        }
        if (seen) continue;
        table[slot] = static_cast<std::uint32_t>(kept);
        lines[kept++] = line;
    }
    lines.resize(kept);
}

}  // namespace lanxi

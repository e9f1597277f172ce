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
constexpr std::uint64_t kEmptySlot = kEmpty;  // no index is kEmpty, whatever the tag
constexpr std::size_t kLookAhead = 16;

}  // namespace

void KeepFirstOfEachLine(std::string_view text, std::vector<LineEntry>& lines) {
    const std::size_t n = lines.size();
    if (n < 2) return;
    // Hashing decodes every line, which is the bulk of the work: do it in parallel.
    ForEachSlice(n, WorkerCount(n), [&](std::size_t begin, std::size_t end, unsigned) {
        LineIdentity identity;
        for (std::size_t i = begin; i < end; ++i) lines[i].order = identity.Hash(lines[i].In(text));
    });

    // Open addressing over the kept lines: a slot holds the upper half of
    // the line's hash over its index, so that most probes are settled
    // without reading the line's entry. The table holds at most about two
    // thirds of its slots.
    if (n >= kEmpty) throw std::length_error("不同的行太多");
    const std::size_t slots = std::bit_ceil(n + n / 2 + 1);
    const std::size_t mask = slots - 1;
    std::vector<std::uint64_t> table(slots, kEmptySlot);
    auto slotOf = [mask](std::uint64_t hash) { return static_cast<std::size_t>(hash) & mask; };
    LineIdentity identity;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kLookAhead < n) __builtin_prefetch(&table[slotOf(lines[i + kLookAhead].order)]);
        const LineEntry line = lines[i];
        const std::uint64_t tag = line.order & ~std::uint64_t{kEmpty};
        std::size_t slot = slotOf(line.order);
        bool seen = false;
        for (; table[slot] != kEmptySlot; slot = (slot + 1) & mask) {
            if ((table[slot] & ~std::uint64_t{kEmpty}) != tag) continue;
            const LineEntry& other = lines[table[slot] & kEmpty];
            if (other.order == line.order && identity.Compare(other.In(text), line.In(text)) == 0) {
                seen = true;
                break;
            }
        }
        if (seen) continue;
        table[slot] = tag | kept;
        lines[kept++] = line;
    }
    lines.resize(kept);
}

}  // namespace lanxi

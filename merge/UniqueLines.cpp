#include "UniqueLines.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "LineIdentity.h"
#include "Parallel.h"

namespace lanxi {
namespace {

constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kLookAhead = 16;
__extension__ typedef unsigned __int128 Wide;

}  // namespace

void KeepFirstOfEachLine(std::string_view text, std::vector<LineEntry>& lines) {
    const std::size_t n = lines.size();
    if (n < 2) return;
    // Hashing decodes every line, which is the bulk of the work: do it in parallel.
    ForEachSlice(n, WorkerCount(n), [&](std::size_t begin, std::size_t end, unsigned) {
        LineIdentity identity;
        for (std::size_t i = begin; i < end; ++i)
            lines[i].order = identity.Hash(lines[i].Encoded(text));
    });

    // Open addressing over the kept lines' indexes, the table at most two
    // thirds full. Its size need not be a power of two: a slot is picked by
    // scaling the hash, which keeps the table at 6 bytes a line.
    if (n >= kEmpty) throw std::length_error("不同的行太多");
    const std::size_t slots = n + n / 2 + 1;
    std::vector<std::uint32_t> table(slots, kEmpty);
    auto slotOf = [slots](std::uint64_t hash) {
        return static_cast<std::size_t>((static_cast<Wide>(hash) * slots) >> 64);
    };
    LineIdentity identity;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kLookAhead < n) __builtin_prefetch(&table[slotOf(lines[i + kLookAhead].order)]);
        const LineEntry line = lines[i];
        std::size_t slot = slotOf(line.order);
        bool seen = false;
        for (; table[slot] != kEmpty; slot = slot + 1 == slots ? 0 : slot + 1) {
            const LineEntry& other = lines[table[slot]];
            if (other.order == line.order &&
                identity.Compare(other.Encoded(text), line.Encoded(text)) == 0) {
                seen = true;
                break;
            }
        }
        if (seen) continue;
        table[slot] = static_cast<std::uint32_t>(kept);
        lines[kept++] = line;
    }
    lines.resize(kept);
}

}  // namespace lanxi

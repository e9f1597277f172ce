/*
 * Packs each line's kept sort key into shared 1 MiB blocks and records where it lies as one 64-bit
 * word beside the line's start. Prepare must come first: it copies the ascending starts, zeroes
 * the places and builds the stretch index Find uses. Keep may run on several threads, each with
 * its own Filling, locking only to add a block.
 */
#include "SortKeys.h"

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace lanxi {
namespace {

// Length needs 21 bits because a key may fill a whole 2^20-byte block; offsets stay below 2^20, so
// 20 bits hold them.
constexpr int kLengthBits = 21;  // up to the block's size
constexpr int kOffsetBits = 20;
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;

}  // namespace

void SortKeys::Prepare(const std::vector<LineEntry>& lines, unsigned threads) {
    // firstIn_ stores line indices in 32 bits.
    if (lines.size() >= UINT32_MAX) throw std::length_error("不同的行太多");
    starts_.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) starts_[i] = lines[i].Start();
    places_.assign(lines.size(), 0);
    const std::uint64_t stretches = lines.empty() ? 0 : (starts_.back() >> kStretchBits) + 1;
    firstIn_.resize(static_cast<std::size_t>(stretches));
    std::size_t line = 0;
    // Example: starts 0, 70 and 200 give four stretches whose first lines are 0, 1, 2 and 2; the
    // loop cannot run past the end because the last line lies in the last stretch.
    for (std::size_t stretch = 0; stretch < firstIn_.size(); ++stretch) {
        while (starts_[line] >> kStretchBits < stretch) ++line;
        firstIn_[stretch] = static_cast<std::uint32_t>(line);
    }
    blocks_.clear();
    // Each Filling starts full, so a thread's first Keep opens a new block.
    filling_.assign(threads, Filling{});
}

void SortKeys::Keep(std::size_t index, unsigned thread, std::string_view key) {
    // Keys longer than a block are simply not kept: they are made again.
    if (key.empty() || key.size() > kBlockBytes) return;
    Filling& filling = filling_[thread];
    // The rest of a block too full for this key is left unused.
    if (kBlockBytes - filling.used < key.size()) {
        auto block = std::make_unique_for_overwrite<char[]>(kBlockBytes);
        filling.data = block.get();
        filling.used = 0;
        const std::lock_guard lock(blocksMutex_);
        filling.block = blocks_.size();
        blocks_.push_back(std::move(block));
    }
    std::memcpy(filling.data + filling.used, key.data(), key.size());
    // Block 2, offset 100 and length 30 pack as 2<<41 | 100<<21 | 30; a kept key is never empty,
    // so a kept place is never 0.
    places_[index] = std::uint64_t{filling.block} << (kOffsetBits + kLengthBits) |
                     std::uint64_t{filling.used} << kLengthBits | key.size();
    filling.used += key.size();
}

std::size_t SortKeys::bytes() const {
    return blocks_.size() * kBlockBytes + starts_.capacity() * sizeof starts_[0] +
           places_.capacity() * sizeof places_[0] + firstIn_.capacity() * sizeof firstIn_[0];
}

void SortKeys::Clear() {
    // Swapping with empty vectors frees their capacity, which clear() would keep.
    std::vector<std::uint64_t>().swap(starts_);
    std::vector<std::uint64_t>().swap(places_);
    std::vector<std::uint32_t>().swap(firstIn_);
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
}

std::string_view SortKeys::Find(std::uint64_t start) const {
    const std::uint64_t stretch = start >> kStretchBits;
    if (stretch >= firstIn_.size()) return {};
    std::size_t at = firstIn_[static_cast<std::size_t>(stretch)];
    while (at < starts_.size() && starts_[at] < start) ++at;
    if (at == starts_.size() || starts_[at] != start) return {};
    const std::uint64_t place = places_[at];
    if (place == 0) return {};
    const char* const block = blocks_[place >> (kOffsetBits + kLengthBits)].get();
    return std::string_view(block + ((place >> kLengthBits) & kOffsetMask), place & kLengthMask);
}

}  // namespace lanxi

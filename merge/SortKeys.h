// The whole sort keys of a chunk's lines, kept from their sorting until the
// chunk is written as a run, so that the runs are merged by comparing bytes
// instead of making every key again.
//
// Keys are kept in blocks, each filled by one sorting thread, and found
// again by the line's start, since sorting moves the lines. A key is kept
// only when it was made whole and is shorter than a block: the keys of long
// lines are made from their beginning (CollationSort), and theirs are made
// again when the runs are merged.
//
// Memory: 16 bytes a line and the keys, in blocks of 1 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "LineEntry.h"

namespace lanxi {

class SortKeys {
public:
    // Before the lines are keyed: `lines` in the order of their starts (as
    // CutLines and KeepFirstOfEachLine leave them), by up to `threads`
    // threads. Frees the keys kept before.
    void Prepare(const std::vector<LineEntry>& lines, unsigned threads);

    // Keeps the whole key of lines[index] (of the lines given to Prepare).
    // Each thread keeps keys with its own number only, below `threads`.
    void Keep(std::size_t index, unsigned thread, std::string_view key);

    // The whole key of the line that starts at `start`, or empty when none
    // was kept; valid until the next Prepare or Clear.
    std::string_view Find(std::uint64_t start) const;

    // The memory held, and its release.
    std::size_t bytes() const;
    void Clear();

private:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    static constexpr int kStretchBits = 6;

    std::vector<std::uint64_t> starts_;
    // Per line: the key's block, its offset in it and its length; 0 for none.
    std::vector<std::uint64_t> places_;
    // The index of the first line that starts in each stretch of
    // 2^kStretchBits bytes of text or later: a line is found in a few steps.
    std::vector<std::uint32_t> firstIn_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::mutex blocksMutex_;  // threads add blocks at once
    // Per thread: its block and how much of it is used.
    struct Filling {
        std::size_t block = 0;
        char* data = nullptr;
        std::size_t used = kBlockBytes;
    };
    std::vector<Filling> filling_;
};

}  // namespace lanxi

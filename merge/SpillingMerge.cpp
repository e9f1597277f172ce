#include "SpillingMerge.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <unordered_map>

#include "CollationSort.h"
#include "KeyFoldCheck.h"
#include "LineIdentity.h"
#include "MergeMemory.h"
#include "RangedRunMerge.h"
#include "RunMerger.h"
#include "RunRanges.h"
#include "UniqueLines.h"

namespace lanxi {
namespace {

constexpr std::size_t kLeastReaderBuffer = 4096;
constexpr std::size_t kMostReaderBuffer = 1 << 20;
// The share of the memory for a chunk and its work; the rest is the
// program's own and the slack of the allocator.
constexpr double kChunkShare = 0.85;
// What the first chunk is assumed to take per byte of its text: short
// lines with their records and sort keys.
constexpr std::uint64_t kFirstChunkPeak = 6;
// Marks in the runs every so many bytes: a few thousand per memory's worth,
// so that finding where a run is cut reads little past a mark.
constexpr std::uint64_t kMarksPerMemory = 4096;
constexpr std::uint64_t kMostMarkSpacing = 16 * 1024;
// How many places the runs are cut at in all (ranges times runs), at most.
constexpr std::uint64_t kMostRunCuts = 1 << 16;

unsigned MergeThreads() {
    return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

}  // namespace

SpillingMerge::SpillingMerge(const std::string& locale, std::uint64_t memory,
                             const std::string& spillFolder)
    : collator_(locale),
      memory_(memory),
      chunkBytes_(static_cast<std::size_t>(std::max<std::uint64_t>(1, memory / kFirstChunkPeak))),
      file_(spillFolder),
      marker_(std::clamp<std::uint64_t>(memory / kMarksPerMemory, 1, kMostMarkSpacing)),
      locale_(locale) {}

std::size_t SpillingMerge::LongestLine(std::uint64_t memory) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    return static_cast<std::size_t>(std::max(4 * kMiB, memory / 8 / kMiB * kMiB));
}

std::size_t SpillingMerge::ReaderBuffer(std::size_t runs) const {
    const std::uint64_t share = memory_ / (2 * std::max<std::size_t>(1, runs));
    return static_cast<std::size_t>(
        std::clamp<std::uint64_t>(share, kLeastReaderBuffer, kMostReaderBuffer));
}

void SpillingMerge::MakeRuns(JoinedStream& stream,
                             const std::function<void(std::uint64_t bytesRead)>& read) {
    const std::size_t longest = LongestLine(memory_);
    stream.SetLongestLine(longest, "无法合并：有一行长于 " + std::to_string(longest >> 20) +
                                       " MiB，合并可用的内存容不下");
    KeyFoldCheck check(locale_);
    std::uint64_t bytesRead = 0;
    while (stream.Next()) {
        const std::string_view text = stream.chunk();
        std::vector<LineEntry> lines = CutLines(text, stream.parts());
        const std::size_t cutBytes = lines.capacity() * sizeof(LineEntry);
        KeepFirstOfEachLine(text, lines);
        const std::size_t run = runs_.size();
        // Before sorting, while the lines are still in the order of the text.
        std::erase_if(lines, [&](const LineEntry& entry) {
            const EncodedLine line = entry.Encoded(text);
            if (!check.MaySortApartFromTwins(line)) return false;
            held_.push_back(HeldLine{std::string(line.bytes), line.encoding, run});
            return true;
        });
        SortByCollation(text, collator_, lines, &keys_);
        runs_.push_back(WriteRun(file_, text, lines, &keys_, &marker_));
        linesInRuns_ += lines.size();
        // What a chunk takes beside its text depends on its lines' lengths:
        // the next chunk is sized by what this one took.
        if (!text.empty()) {
            const double taken = static_cast<double>(text.size() + cutBytes + keys_.bytes());
            const double perByte = std::max(2.0, taken / static_cast<double>(text.size()));
            chunkBytes_ = static_cast<std::size_t>(
                std::max(1.0, static_cast<double>(memory_) * kChunkShare / perByte));
            stream.SetChunkBytes(chunkBytes_);
        }
        keys_.Clear();
        bytesRead += text.size();
        if (read) read(bytesRead);
    }
    file_.Flush();
    linesInRuns_ += held_.size();
}

std::int64_t SpillingMerge::Merge(const std::function<void(EncodedLine)>& emit) {
    if (!held_.empty()) return MergeWithHeldLines(emit);
    return MergeRuns(runs_, emit);
}

// Each thread merges its ranges with readers of its own, and the lines
// waiting to be written take a quarter of the memory: a range is sized so
// that one thread's lines ahead of the writer fit in its share of that.
std::int64_t SpillingMerge::MergeRuns(const std::vector<RunSpan>& runs,
                                      const std::function<void(EncodedLine)>& emit) {
    const unsigned threads = MergeThreads();
    const std::uint64_t waiting = std::max<std::uint64_t>(1, memory_ / 4);
    // Each range reads a piece of every run, and each cut is looked for in
    // every run: with many runs (a small memory), fewer and larger ranges.
    std::uint64_t runBytes = 0;
    for (const RunSpan& run : runs) runBytes += run.end - run.begin;
    const std::uint64_t mostRanges =
        std::max<std::uint64_t>(4 * threads, kMostRunCuts / std::max<std::size_t>(1, runs.size()));
    const std::uint64_t rangeBytes =
        std::max<std::uint64_t>({1, waiting / threads, runBytes / mostRanges});
    std::vector<std::vector<RunSpan>> ranges =
        threads > 1 ? CutRunsByKey(file_, runs, marker_.marks(), rangeBytes)
                    : std::vector<std::vector<RunSpan>>{runs};
    if (ranges.size() < 2) {
        RunMerger merger(file_, runs, collator_, ReaderBuffer(runs.size()));
        return merger.Merge([&emit](const RunReader& from, std::size_t) { emit(from.line()); });
    }
    RangedRunMerge merge(file_, std::move(ranges), collator_, ReaderBuffer(runs.size() * threads),
                         static_cast<std::size_t>(waiting));
    return merge.Merge(threads, emit);
}

// The held lines meet their twins by identity instead of by place: a twin in
// the runs that came first in the text drops the held line, and the other
// way round. The lines of the runs that stay are kept as one more run, the
// held lines that stay are sorted as another, and the two are merged.
std::int64_t SpillingMerge::MergeWithHeldLines(const std::function<void(EncodedLine)>& emit) {
    LineIdentity identity;
    std::unordered_multimap<std::uint64_t, std::size_t> byIdentity;
    std::vector<bool> dropped(held_.size(), false);
    auto twinOf = [&](EncodedLine line, std::uint64_t hash) -> std::optional<std::size_t> {
        const auto [first, last] = byIdentity.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            const HeldLine& held = held_[it->second];
            if (identity.Compare({held.bytes, held.encoding}, line) == 0) return it->second;
        }
        return std::nullopt;
    };
    // Held lines come in text order: the first of twins stays.
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const EncodedLine line{held_[i].bytes, held_[i].encoding};
        const std::uint64_t hash = identity.Hash(line);
        if (twinOf(line, hash)) {
            dropped[i] = true;
        } else {
            byIdentity.emplace(hash, i);
        }
    }

    const RunSpan keptFromRuns = [&] {
        const std::uint64_t begin = file_.size();
        RunMerger merger(file_, runs_, collator_, ReaderBuffer(runs_.size()));
        merger.Merge([&](const RunReader& from, std::size_t run) {
            const std::optional<std::size_t> twin = twinOf(from.line(), identity.Hash(from.line()));
            if (twin && !dropped[*twin]) {
                if (held_[*twin].run < run) return;
                dropped[*twin] = true;
            }
            marker_.Note(file_, from.prefix());
            AppendToRun(file_, from.line(), from.prefix(), from.wholeKey());
        });
        return RunSpan{begin, file_.size()};
    }();

    std::string text;
    std::vector<LineEntry> lines;
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (dropped[i]) continue;
        const std::uint64_t utf8 =
            held_[i].encoding == TextEncoding::Utf8 ? LineEntry::kUtf8Bit : 0;
        lines.push_back(LineEntry{0, text.size() | utf8});
        text += held_[i].bytes;
        text += '\n';
    }
    SortByCollation(text, collator_, lines, &keys_);
    const RunSpan keptHeld = WriteRun(file_, text, lines, &keys_, &marker_);
    file_.Flush();
    return MergeRuns({keptFromRuns, keptHeld}, emit);
}

}  // namespace lanxi

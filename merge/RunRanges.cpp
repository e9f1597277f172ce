#include "RunRanges.h"

#include <algorithm>

namespace lanxi {
namespace {

// A few records past a mark in one read; the marks are at most 16 KiB apart.
constexpr std::size_t kScanBuffer = 4096;

// Where the first record of `run` with a key prefix of `bound` or more
// begins; `marks` are the run's own.
std::uint64_t CutAt(const SpillFile& file, RunSpan run, const RunMark* marks, std::size_t count,
                    KeyPrefix bound) {
    // The last mark below the bound: the cut lies after it.
    const RunMark* first = std::partition_point(
        marks, marks + count, [&](const RunMark& mark) { return mark.prefix < bound; });
    const std::uint64_t from =
        first == marks ? run.begin : std::max(run.begin, (first - 1)->offset);
    RunReader reader(file, {from, run.end}, kScanBuffer);
    for (;;) {
        const std::uint64_t at = reader.position();
        if (!reader.Next() || !(reader.prefix() < bound)) return at;
    }
}

}  // namespace

std::vector<std::vector<RunSpan>> CutRunsByKey(const SpillFile& file,
                                               const std::vector<RunSpan>& runs,
                                               const std::vector<RunMark>& marks,
                                               std::uint64_t rangeBytes) {
    std::uint64_t total = 0;
    for (const RunSpan& run : runs) total += run.end - run.begin;
    if (marks.empty() || total <= rangeBytes) return {runs};

    // Each mark stands for about the same share of the runs.
    std::vector<KeyPrefix> prefixes;
    prefixes.reserve(marks.size());
    for (const RunMark& mark : marks) prefixes.push_back(mark.prefix);
    std::sort(prefixes.begin(), prefixes.end());
    const std::size_t step =
        static_cast<std::size_t>(std::max<std::uint64_t>(1, rangeBytes * prefixes.size() / total));
    std::vector<KeyPrefix> bounds;
    for (std::size_t i = step; i < prefixes.size(); i += step) {
        if (bounds.empty() || bounds.back() < prefixes[i]) bounds.push_back(prefixes[i]);
    }

    std::vector<std::vector<RunSpan>> ranges(bounds.size() + 1, std::vector<RunSpan>(runs.size()));
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const RunSpan run = runs[r];
        auto byOffset = [](const RunMark& mark, std::uint64_t offset) {
            return mark.offset < offset;
        };
        const RunMark* first =
            std::lower_bound(marks.data(), marks.data() + marks.size(), run.begin, byOffset);
        const RunMark* last =
            std::lower_bound(first, marks.data() + marks.size(), run.end, byOffset);
        std::uint64_t begin = run.begin;
        for (std::size_t b = 0; b < bounds.size(); ++b) {
            const std::uint64_t cut =
                std::max(begin, CutAt(file, {begin, run.end}, first,
                                      static_cast<std::size_t>(last - first), bounds[b]));
            ranges[b][r] = {begin, cut};
            begin = cut;
        }
        ranges[bounds.size()][r] = {begin, run.end};
    }
    return ranges;
}

}  // namespace lanxi

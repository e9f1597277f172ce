#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "merge/CollationSort.h"
#include "merge/LineCollator.h"
#include "merge/RangedRunMerge.h"
#include "merge/RunMerger.h"
#include "merge/RunRanges.h"
#include "merge/SortedRun.h"
#include "merge/UniqueLines.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using Merged = std::vector<std::pair<std::string, TextEncoding>>;

// Runs as SpillingMerge writes them: each text de-duplicated, sorted and
// appended to `file`, its marks noted by `marker`.
std::vector<RunSpan> WriteRuns(SpillFile& file, RunMarker& marker, const LineCollator& collator,
                               const std::vector<std::pair<std::string, TextEncoding>>& texts) {
    std::vector<RunSpan> runs;
    for (const auto& [text, encoding] : texts) {
        std::vector<LineEntry> lines = CutLines(text, {{0, encoding}});
        KeepFirstOfEachLine(text, lines);
        SortKeys keys;
        SortByCollation(text, collator, lines, &keys);
        runs.push_back(WriteRun(file, text, lines, &keys, &marker));
    }
    file.Flush();
    return runs;
}

// Lines of a few letters in both cases, many sharing a long key prefix, with
// twins across runs in other case and other encoding: the cuts fall among
// twins and ties, and which twin is kept shows in the bytes.
std::vector<std::pair<std::string, TextEncoding>> TwinHeavyTexts() {
    std::mt19937 random(7);
    const std::string gbk[] = {"\xD5\xC5\xC8\xFD", "\xC0\xEE\xCB\xC4"};  // 张三, 李四
    const std::string utf8[] = {"张三", "李四"};
    std::vector<std::pair<std::string, TextEncoding>> texts;
    for (int run = 0; run < 7; ++run) {
        const bool isUtf8 = run % 2 == 1;
        std::string text;
        for (int i = 0; i < 120; ++i) {
            // Few lines of the long prefix in each run, so that each run's
            // first of them is another line.
            const bool tie = random() % 10 == 0;
            std::string line = tie ? "qqqqqqqqqqqqqqqq" : "";
            for (int n = static_cast<int>(random() % 4); n >= 0; --n) {
                const char letter = static_cast<char>('a' + random() % (tie ? 6 : 3));
                line += random() % 2 ? letter : static_cast<char>(letter - 'a' + 'A');
            }
            if (random() % 5 == 0) line += (isUtf8 ? utf8 : gbk)[random() % 2];
            text += line + "\r\n";
        }
        texts.emplace_back(text, isUtf8 ? TextEncoding::Utf8 : TextEncoding::CodePage936);
    }
    return texts;
}

// Merged by key range, on any number of threads and with any room for the
// lines waiting, the runs give the lines of one merge of them whole, the
// first of each group of twins kept.
TEST(RangedRunMerge, SameLinesAsOneMergeOfTheWholeRuns) {
    const LineCollator collator("zh");
    const auto texts = TwinHeavyTexts();
    for (const std::uint64_t markSpacing : {1, 50, 1 << 20}) {
        testing::TempDir dir;
        SpillFile file(dir.path());
        RunMarker marker(markSpacing);
        const std::vector<RunSpan> runs = WriteRuns(file, marker, collator, texts);

        Merged whole;
        RunMerger merger(file, runs, collator, 64);
        const std::int64_t wholeCount = merger.Merge([&](const RunReader& from, std::size_t) {
            whole.emplace_back(std::string(from.line().bytes), from.line().encoding);
        });
        ASSERT_EQ(wholeCount, static_cast<std::int64_t>(whole.size()));

        for (const std::uint64_t rangeBytes : {1, 30, 700, 1 << 20}) {
            const auto ranges = CutRunsByKey(file, runs, marker.marks(), rangeBytes);
            if (markSpacing == 1 && rangeBytes == 1) {
                EXPECT_GT(ranges.size(), 50u);
            }
            for (const unsigned workers : {0u, 1u, 3u}) {
                for (const std::size_t held : {1, 100, 1 << 20}) {
                    Merged split;
                    RangedRunMerge ranged(file, ranges, collator, 32, held);
                    const std::int64_t count = ranged.Merge(workers, [&](EncodedLine line) {
                        split.emplace_back(std::string(line.bytes), line.encoding);
                    });
                    const std::string where = "marks every " + std::to_string(markSpacing) +
                                              ", ranges of " + std::to_string(rangeBytes) + ", " +
                                              std::to_string(workers) + " threads, held " +
                                              std::to_string(held);
                    EXPECT_EQ(count, wholeCount) << where;
                    EXPECT_TRUE(split == whole) << where;
                }
            }
        }
    }
}

// A failure while lines are handed on stops the threads and reaches the caller.
TEST(RangedRunMerge, WhatTheWriterThrowsReachesTheCaller) {
    const LineCollator collator("zh");
    testing::TempDir dir;
    SpillFile file(dir.path());
    RunMarker marker(1);
    const std::vector<RunSpan> runs = WriteRuns(file, marker, collator, TwinHeavyTexts());
    RangedRunMerge ranged(file, CutRunsByKey(file, runs, marker.marks(), 10), collator, 32, 50);
    int lines = 0;
    EXPECT_THROW(ranged.Merge(2,
                              [&](EncodedLine) {
                                  if (++lines == 100) throw std::runtime_error("disk full");
                              }),
                 std::runtime_error);
}

}  // namespace
}  // namespace lanxi

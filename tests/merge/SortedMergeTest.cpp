#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/TextEncoder.h"
#include "merge/JoinedStream.h"
#include "merge/MergeFiles.h"
#include "merge/SortedMerge.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const MergeOptions kChinese{"zh_CN"};

std::string Gbk(const std::string& utf8) {
    std::string gbk;
    TextEncoder().Append(utf8, gbk);
    return gbk;
}

// The lists cut into shards, in their order.
using Shards = std::vector<std::vector<std::string>>;

// Merges each shard on its own, then the shards' results with --sorted, and
// returns that beside one merge of all the lists.
struct Outcome {
    std::string sorted;
    std::string whole;
    MergeResult sortedResult;
    MergeResult wholeResult;
};
Outcome MergeInShards(const Shards& shards) {
    const TempDir dir;
    std::vector<std::string> all;
    std::vector<std::string> results;
    for (std::size_t s = 0; s < shards.size(); ++s) {
        std::vector<std::string> lists;
        for (std::size_t l = 0; l < shards[s].size(); ++l) {
            lists.push_back(dir / ("list" + std::to_string(s) + "-" + std::to_string(l)));
            WriteFile(lists.back(), shards[s][l]);
        }
        all.insert(all.end(), lists.begin(), lists.end());
        results.push_back(dir / ("shard" + std::to_string(s)));
        MergeFiles(lists, results.back(), kChinese);
    }
    Outcome outcome;
    outcome.sortedResult = MergeSortedFiles(results, dir / "sorted", kChinese);
    outcome.wholeResult = MergeFiles(all, dir / "whole", kChinese);
    outcome.sorted = ReadFile(dir / "sorted");
    outcome.whole = ReadFile(dir / "whole");
    return outcome;
}

struct ShardCase {
    const char* name;
    Shards shards;
    friend void PrintTo(const ShardCase& c, std::ostream* os) { *os << c.name; }
};

class SortedMergeTable : public ::testing::TestWithParam<ShardCase> {};

TEST_P(SortedMergeTable, EqualsOneMergeOfAllTheLists) {
    const Outcome outcome = MergeInShards(GetParam().shards);
    EXPECT_EQ(outcome.sorted, outcome.whole);
    EXPECT_EQ(outcome.sortedResult.lines, outcome.wholeResult.lines);
    EXPECT_EQ(outcome.sortedResult.convertedTo.has_value(),
              outcome.wholeResult.convertedTo.has_value());
}

const std::string kLong(1100 * 1024, 'q');

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedMergeTable,
    ::testing::Values(
        ShardCase{"DuplicatesAcrossShardsKeepTheFirstShards",
                  {{"Apple\nbanana\n张三\n", "cherry\r\n"},
                   {"apple\nBanana\ndate\n张三\n"},
                   {"APPLE\n李四\r\n"}}},
        ShardCase{"GbkAndUtf8Shards",
                  {{Gbk("张三\n李四\nab\n")}, {"王五\n张三\nAB\n"}, {Gbk("赵六\n"), "钱七\n"}}},
        ShardCase{"AllGbkKeepsItsBytes", {{Gbk("张三\n")}, {Gbk("李四\n张三\n")}}},
        ShardCase{"OneInput", {{"b\na\nB\n"}}}, ShardCase{"EmptyInputs", {{""}, {"x\n"}, {""}}},
        ShardCase{"OnlyEmptyInputs", {{""}, {""}}},
        // A list without a last line end glues onto the next in one merge, so
        // only the last list may lack it.
        ShardCase{"MarkAndNoLastLineEnd", {{"\xEF\xBB\xBFz\ny\n"}, {"Y\n\n", "x"}}},
        ShardCase{"LongLines", {{kLong + "\nb\n"}, {kLong + "b\n", kLong + "\n"}}}));

// Lines of a few letters and characters in both cases, in lists of random
// lengths cut into shards: many ties, twins and shard edges.
TEST(SortedMerge, RandomListsInShardsEqualOneMerge) {
    std::mt19937 random(29);
    const std::vector<std::string> pieces = {"a", "B", "b", "张", "三", " ", "-", "é", "E", "1"};
    Shards shards(5);
    for (int list = 0; list < 20; ++list) {
        std::string text;
        for (int line = 0; line < 150; ++line) {
            for (int n = random() % 4; n >= 0; --n) text += pieces[random() % pieces.size()];
            text += line % 7 == 0 ? "\r\n" : "\n";
        }
        shards[random() % shards.size()].push_back(list % 3 == 0 ? Gbk(text) : text);
    }
    const Outcome outcome = MergeInShards(shards);
    EXPECT_EQ(outcome.sorted, outcome.whole);
}

// Inputs of many read-ahead batches each: lines are carried, keyed and
// checked across the batches' edges as within them.
std::vector<std::string> ManyLines(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    const std::vector<std::string> pieces = {"a", "B", "张", "三", "李", "0", "5", ".", "é", "亨"};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        for (auto n = 3 + random() % 12; n > 0; --n) line += pieces[random() % pieces.size()];
        lines.push_back(line);
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(SortedMerge, InputsOfManyBatchesEqualOneMerge) {
    const Outcome outcome = MergeInShards({{Joined(ManyLines(30000, 1))},
                                           {Gbk(Joined(ManyLines(30000, 2)))},
                                           {Joined(ManyLines(20000, 3))}});
    EXPECT_EQ(outcome.sorted, outcome.whole);
}

TEST(SortedMerge, FindsALineTwiceWhereverItLies) {
    const TempDir dir;
    WriteFile(dir / "list", Joined(ManyLines(40000, 4)));
    MergeFiles({dir / "list"}, dir / "merged", kChinese);
    std::vector<std::string> merged;
    {
        const std::string text = ReadFile(dir / "merged");
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
             at = end + 2) {
            merged.push_back(text.substr(at, end - at));
        }
    }
    // The merge reads in pieces of 128 KiB or more; the line twice far from
    // a piece's end, then at the end of the first piece with its copy
    // beginning the second (found by reading so, dropping lines from the
    // start until the copy falls there).
    auto firstPieceLines = [&](const std::string& path) {
        JoinedStream stream({path}, std::size_t{128} << 10);
        EXPECT_TRUE(stream.Next());
        return static_cast<std::size_t>(
            std::count(stream.chunk().begin(), stream.chunk().end(), '\n'));
    };
    auto expectFound = [&](const std::vector<std::string>& lines, std::size_t twice) {
        std::vector<std::string> bad = lines;
        bad.insert(bad.begin() + static_cast<std::ptrdiff_t>(twice) + 1, bad[twice]);
        WriteFile(dir / "bad", Joined(bad));
        WriteFile(dir / "good", Joined(lines));
        const bool straddles = firstPieceLines(dir / "bad") == twice + 1;
        try {
            MergeSortedFiles({dir / "good", dir / "bad"}, dir / "out", kChinese);
            ADD_FAILURE() << "merged with line " << twice + 1 << " twice";
        } catch (const MergeError& error) {
            EXPECT_NE(std::string(error.what())
                          .find("第 " + std::to_string(twice + 2) + " 行顺序不对（与第 " +
                                std::to_string(twice + 1) + " 行重复"),
                      std::string::npos)
                << error.what();
        }
        return straddles;
    };
    expectFound(merged, 5);
    bool straddled = false;
    for (std::size_t dropped = 0; dropped < 200 && !straddled; ++dropped) {
        const std::vector<std::string> lines(merged.begin() + static_cast<std::ptrdiff_t>(dropped),
                                             merged.end());
        WriteFile(dir / "good", Joined(lines));
        const std::size_t edge = firstPieceLines(dir / "good");
        std::vector<std::string> bad = lines;
        bad.insert(bad.begin() + static_cast<std::ptrdiff_t>(edge), bad[edge - 1]);
        WriteFile(dir / "bad", Joined(bad));
        if (firstPieceLines(dir / "bad") == edge) straddled = expectFound(lines, edge - 1);
    }
    EXPECT_TRUE(straddled) << "no copy began the second piece";
}

struct DisorderCase {
    const char* name;
    std::string input;  // the second of two inputs
    std::string reason;
    friend void PrintTo(const DisorderCase& c, std::ostream* os) { *os << c.name; }
};

class SortedMergeDisorder : public ::testing::TestWithParam<DisorderCase> {};

TEST_P(SortedMergeDisorder, FailsNamingTheInputAndLineAndKeepsTheOutput) {
    const TempDir dir;
    WriteFile(dir / "first", "a\r\nb\r\n");
    WriteFile(dir / "second", GetParam().input);
    WriteFile(dir / "out", "kept");
    try {
        MergeSortedFiles({dir / "first", dir / "second"}, dir / "out", kChinese);
        FAIL() << "merged";
    } catch (const MergeError& error) {
        EXPECT_EQ(error.file(), dir / "second");
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadFile(dir / "out"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedMergeDisorder,
    ::testing::Values(
        DisorderCase{"LineBeforeTheOneBefore", "a\r\nc\r\nb\r\n",
                     "第 3 行顺序不对（应排在第 2 行之前"},
        DisorderCase{"SameLineInOtherCase", "a\r\nb\r\nB\r\n", "第 3 行顺序不对（与第 2 行重复"},
        DisorderCase{"GbkLineInPinyinDisorder", Gbk("李四\r\n张三\r\n阿\r\n"), "第 3 行顺序不对"},
        DisorderCase{"UnsortedList", "z\nA\n", "第 2 行顺序不对"}));

// A shard merged under another locale is out of order under this one.
TEST(SortedMerge, ShardOfAnotherLocalesOrderFails) {
    const TempDir dir;
    WriteFile(dir / "list", "阿\n波\n");  // pinyin a, bo; in code point order 波 comes first
    MergeFiles({dir / "list"}, dir / "shard", MergeOptions{"en"});
    ASSERT_EQ(ReadFile(dir / "shard"), "波\r\n阿\r\n");
    EXPECT_THROW(MergeSortedFiles({dir / "shard"}, dir / "out", kChinese), MergeError);
    EXPECT_FALSE(testing::Exists(dir / "out"));
}

TEST(SortedMerge, OutputMayBeOneOfTheInputs) {
    const TempDir dir;
    WriteFile(dir / "a", "b\r\nd\r\n");
    WriteFile(dir / "b", "a\r\nc\r\nD\r\n");
    EXPECT_EQ(MergeSortedFiles({dir / "a", dir / "b"}, dir / "a", kChinese).lines, 4);
    EXPECT_EQ(ReadFile(dir / "a"), "a\r\nb\r\nc\r\nd\r\n");
}

TEST(SortedMerge, MissingInputFailsBeforeAnythingIsWritten) {
    const TempDir dir;
    WriteFile(dir / "a", "a\r\n");
    try {
        MergeSortedFiles({dir / "a", dir / "missing"}, dir / "out", kChinese);
        FAIL() << "merged";
    } catch (const MergeError& error) {
        EXPECT_EQ(error.file(), dir / "missing");
    }
    EXPECT_FALSE(testing::Exists(dir / "out"));
}

}  // namespace
}  // namespace lanxi

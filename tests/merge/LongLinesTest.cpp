// A merge larger than its memory holds each line whole: a line longer than
// that memory allows fails its input with the reason, instead of taking
// memory by the gigabyte.
#include <gtest/gtest.h>

#include <string>

#include "merge/MergeFiles.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(MergeFiles, ALineLongerThanTheMemoryAllowsFailsItsInput) {
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "line" + std::to_string(i) + "\r\n";
    WriteFile(dir / "lines.txt", lines);
    // A line of 3 MiB is taken; one of 5 MiB is past the least limit, 4 MiB,
    // even cut across two reads that each hold less than a chunk.
    WriteFile(dir / "taken.txt", "b\r\n" + std::string(3 << 20, 'a') + "\r\nc\r\n");
    WriteFile(dir / "refused.txt", "b\r\n" + std::string(5 << 20, 'a') + "\r\nc\r\n");
    const MergeOptions small{"zh_CN", std::nullopt, std::uint64_t{1} << 20};

    EXPECT_EQ(MergeFiles({dir / "lines.txt", dir / "taken.txt"}, dir / "out.txt", small).lines,
              20003);
    try {
        MergeFiles({dir / "lines.txt", dir / "refused.txt"}, dir / "out.txt", small);
        ADD_FAILURE() << "merged";
    } catch (const MergeError& error) {
        EXPECT_EQ(error.file(), dir / "refused.txt");
        EXPECT_STREQ(error.what(), "无法合并：有一行长于 4 MiB，合并可用的内存容不下");
    }
}

// Regression: a line a little longer than the limit was taken whenever one
// read brought in its end with its middle. The limit is exact, its line
// break not counted, whatever the size of the chunks.
TEST(MergeFiles, TheLongestLineIsExactWhateverTheReads) {
    TempDir dir;
    WriteFile(dir / "exact.txt", "b\r\n" + std::string(4 << 20, 'a') + "\r\nc\r\n");
    WriteFile(dir / "over.txt", "b\n" + std::string((4 << 20) + 1, 'a') + "\nc\n");
    for (const std::uint64_t memory : {std::uint64_t{1} << 20, std::uint64_t{8} << 20}) {
        const MergeOptions options{"zh_CN", std::nullopt, memory};
        EXPECT_EQ(MergeFiles({dir / "exact.txt"}, dir / "out.txt", options).lines, 3) << memory;
        EXPECT_THROW(MergeFiles({dir / "over.txt"}, dir / "out.txt", options), MergeError)
            << memory;
    }
}

}  // namespace
}  // namespace lanxi

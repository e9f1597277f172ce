#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ExtractTestSupport.h"
#include "TestFiles.h"
#include "extract/IoError.h"
#include "extract/LineBlockReader.h"
#include "extract/TextModel.h"

namespace lanxi {
namespace {

using SplitCase = testing::TextCase;

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, CutsAsTheTextModelSays) {
    EXPECT_EQ(SplitLines(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoLineEnd", "a", {"a"}},
                      SplitCase{"TrailingLineEndAddsNothing", "a\r\n", {"a"}},
                      SplitCase{"AllThreeEnds", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                      SplitCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      SplitCase{"LfCr", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"BlankLines", "\n\n", {"", ""}},
                      SplitCase{"ZeroByteEndsText", std::string("a\nb\0c\nd", 7), {"a", "b"}},
                      SplitCase{"ZeroByteFirst", std::string("\0a", 2), {}},
                      SplitCase{"Utf16SavedFile", std::string("a\0b\0", 4), {"a"}}),
    testing::CaseName);

// Reads `bytes` through a LineBlockReader with a tiny starting block.
std::vector<std::string> Blocks(const std::string& bytes, std::size_t blockSize) {
    testing::TempDir dir;
    testing::WriteFile(dir / "f", bytes);
    int fd = ::open((dir / "f").c_str(), O_RDONLY);
    LineBlockReader reader(fd, blockSize);
    std::vector<std::string> blocks;
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
        blocks.emplace_back(block.data(), block.size());
    }
    ::close(fd);
    return blocks;
}

TEST(LineBlockReader, HandsOutWholeLinesAndStopsAtZeroByte) {
    const std::string longLine(1000, 'x');
    const std::vector<std::string> inputs = {
        "",
        "abc",
        "a\nb\r\nc\rd",
        "line one\r\nline two\r\n",
        longLine + "\r\n" + "short\n" + longLine,
        std::string("abc\ndef\0ghi\njkl", 15),
        std::string("\0abc", 4),
    };
    for (const std::string& input : inputs) {
        for (std::size_t blockSize : {4u, 16u, 4096u}) {
            const auto blocks = Blocks(input, blockSize);
            std::string joined;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                ASSERT_FALSE(blocks[i].empty());
                if (i + 1 < blocks.size()) {
                    const char last = blocks[i].back();
                    EXPECT_TRUE(last == '\n' || last == '\r') << "block " << i << " cuts a line";
                }
                joined += blocks[i];
            }
            EXPECT_EQ(joined, input.substr(0, input.find('\0'))) << "block size " << blockSize;
        }
    }
}

TEST(LineBlockReader, ReadErrorIsReported) {
    testing::TempDir dir;
    int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    LineBlockReader reader(fd);
    EXPECT_THROW(reader.Next(), IoError);
    ::close(fd);
}

}  // namespace
}  // namespace lanxi

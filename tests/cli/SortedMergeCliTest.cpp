// lanxi merge --sorted, run as a user runs it: merge results joined, and
// lists that are not results refused with the output left alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/LanxiProcess.h"

namespace lanxi::testing {
namespace {

// Four raw bytes that the cases pair with kZhangSan. EncodingAskedFor expects them as the gbk
// output for kZhangSan, and GbkAndUtf8ResultsBecomeUtf8 expects them merged as kZhangSan.
const std::string kZhangSanGbk = "\xd5\xc5\xc8\xfd";
const std::string kZhangSan = "张三";

struct SortedCase {
    const char* name;
    std::map<std::string, std::string> files;  // "stdin" is read as standard input
    std::vector<std::string> args;             // after "merge --sorted --output out.txt"
    int status;
    // out.txt is written with "kept" before each case, so a refused merge must leave it exactly as
    // it was.
    std::string output;       // out.txt afterwards (it holds "kept" before)
    std::string errFragment;  // found in stderr
    friend void PrintTo(const SortedCase& c, std::ostream* os) { *os << c.name; }
};

class SortedMergeCommand : public ::testing::TestWithParam<SortedCase> {};

TEST_P(SortedMergeCommand, JoinsResultsOrRefusesAndKeepsTheOutput) {
    const SortedCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "out.txt", "kept");
    for (const auto& [name, bytes] : c.files) WriteFile(dir / name, bytes);
    std::vector<std::string> args = {"merge", "--sorted", "--output", "out.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcessOptions options;
    // Standard input comes through a pipe, so lanxi cannot seek or reopen it.
    if (c.files.contains("stdin")) {
        options.input = dir / "stdin";
        options.inputThroughPipe = true;
    }
    // Default options give a 60-second limit.
    const Outcome r = RunLanxi(args, dir.path(), options);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(ReadFile(dir / "out.txt"), c.output);
    EXPECT_NE(r.err.find(c.errFragment), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedMergeCommand,
    ::testing::Values(
        SortedCase{"DuplicatesAcrossInputsKeepTheFirst",
                   {{"r1", "Apple\r\nb\r\n"}, {"r2", "apple\r\nc\r\n"}, {"r3", "APPLE\r\n"}},
                   {"r1", "r2", "r3"},
                   0,
                   "Apple\r\nb\r\nc\r\n",
                   ""},
        SortedCase{"OutOfOrderNamesFileAndLine",
                   {{"r1", "a\r\nb\r\n"}, {"r2", "a\r\nc\r\nb\r\n"}},
                   {"r1", "r2"},
                   1,
                   "kept",
                   "r2: 无法合并：第 3 行顺序不对（应排在第 2 行之前"},
        SortedCase{"StandardInputAmongInputs",
                   {{"r1", "a\r\nz\r\n"}, {"stdin", "b\r\nc\r\n"}},
                   {"r1", "-"},
                   0,
                   "a\r\nb\r\nc\r\nz\r\n",
                   ""},
        SortedCase{"StandardInputOutOfOrderIsNamedAsSuch",
                   {{"stdin", "b\r\nB\r\n"}},
                   {"-"},
                   1,
                   "kept",
                   "-: 无法合并：第 2 行顺序不对（与第 1 行重复"},
        SortedCase{"GbkAndUtf8ResultsBecomeUtf8",
                   {{"r1", kZhangSanGbk + "\r\n"}, {"r2", "李四\r\n" + kZhangSan + "\r\n"}},
                   {"r1", "r2"},
                   0,
                   "李四\r\n" + kZhangSan + "\r\n",
                   ""},
        SortedCase{"EncodingAskedFor",
                   {{"r1", kZhangSan + "\r\n"}},
                   {"--encoding", "gbk", "r1"},
                   0,
                   kZhangSanGbk + "\r\n",
                   ""},
        SortedCase{"EmptyInputs",
                   {{"e1", ""}, {"r1", "x\r\n"}, {"e2", ""}},
                   {"e1", "r1", "e2"},
                   0,
                   "x\r\n",
                   ""},
        SortedCase{"MissingInput", {{"r1", "x\r\n"}}, {"r1", "nope"}, 1, "kept", "nope: "}));

// The option is refused on the command line with status 2.
TEST(SortedMergeCommand, OnlyMergeTakesTheOption) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a@example.com\n");
    const Outcome r = RunLanxi({"email", "--sorted", "a.txt"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--sorted"), std::string::npos) << r.err;
}

// A host merging in another locale's order makes a result that the merge
// here refuses, instead of a result out of order.
TEST(SortedMergeCommand, ResultOfAnotherLocaleIsRefused) {
    TempDir dir;
    WriteFile(dir / "list", "阿\n波\nb\nA\n");
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    const Outcome shard = RunLanxi({"merge", "--output", "shard", "list"}, dir.path());
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    const Outcome joined = RunLanxi({"merge", "--sorted", "--output", "out", "shard"}, dir.path());
    ::unsetenv("LC_ALL");
    // The checks come only after LC_ALL is unset, so a failed ASSERT cannot leave the locale set
    // for later tests.
    ASSERT_EQ(shard.status, 0) << shard.err;
    EXPECT_EQ(joined.status, 1);
    EXPECT_NE(joined.err.find("shard: 无法合并：第 "), std::string::npos) << joined.err;
    // The refused merge does not create its output.
    EXPECT_FALSE(Exists(dir / "out"));
}

}  // namespace
}  // namespace lanxi::testing

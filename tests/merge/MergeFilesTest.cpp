#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/TextLines.h"
#include "merge/LineCollator.h"
#include "merge/LineDecoder.h"
#include "merge/LineIdentity.h"
#include "merge/MergeFiles.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::ListDir;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const MergeOptions kChinese{"zh_CN"};

// Writes `contents` as in0.txt, in1.txt, ... and returns their paths.
std::vector<std::string> WriteInputs(const TempDir& dir, const std::vector<std::string>& contents) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        paths.push_back(dir / ("in" + std::to_string(i) + ".txt"));
        WriteFile(paths.back(), contents[i]);
    }
    return paths;
}

std::int64_t CountLines(const std::string& bytes) {
    std::int64_t count = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at + 2))
        ++count;
    return count;
}

struct MergeCase {
    const char* name;
    std::vector<std::string> inputs;
    std::string expected;
    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

class MergeTable : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTable, WritesTheSortedFirstOfEachLine) {
    const MergeCase& c = GetParam();
    TempDir dir;
    const std::int64_t count =
        MergeFiles(WriteInputs(dir, c.inputs), dir / "out.txt", kChinese).lines;
    const std::string written = ReadFile(dir / "out.txt");
    EXPECT_EQ(written, c.expected);
    EXPECT_EQ(count, CountLines(written));
}

INSTANTIATE_TEST_SUITE_P(
    Merges, MergeTable,
    ::testing::Values(
        MergeCase{"LastLineJoinsNextInputsFirst", {"b\r\nc", "a\r\nd"}, "b\r\nca\r\nd\r\n"},
        MergeCase{"LoneCrThenLoneLfIsOneLineEnd", {"b\r", "\na"}, "a\r\nb\r\n"},
        MergeCase{"CrOnlyAndLfOnly", {"c\rb\r", "a\nd\n"}, "a\r\nb\r\nc\r\nd\r\n"},
        MergeCase{"EarlierCapitalsWin",
                  {"HELLO\r\nWorld\r\n", "hello\r\nworld\r\nHello\r\n"},
                  "HELLO\r\nWorld\r\n"},
        // Greek Α α and full-width Ａ ａ
        MergeCase{"CaseOfLettersBeyondAscii",
                  {"\xA6\xA1\r\n\xA3\xC1\r\n", "\xA6\xC1\r\n\xA3\xE1\r\n"},
                  "\xA3\xC1\r\n\xA6\xA1\r\n"},
        MergeCase{
            "LeadingAndTrailingSpacesCount", {"x\r\n x\r\nx \r\n", " x\r\n"}, " x\r\nx\r\nx \r\n"},
        MergeCase{
            "BlankLinesCollapseAndSortFirst", {"b\r\n\r\n\r\na\r\n", "\r\n"}, "\r\na\r\nb\r\n"},
        MergeCase{"EndingLineEndAddsNoEmptyLine", {"b\r\na\r\n"}, "a\r\nb\r\n"},
        MergeCase{"ZeroByteEndsTheJoinedText",
                  {"b\r\nc", std::string("a\0z\r\n", 5), "d\r\n"},
                  "b\r\nca\r\n"},
        MergeCase{"AllInputsEmpty", {"", ""}, ""}, MergeCase{"NoInputs", {}, ""},
        // 中 zhōng, 上海 shàng, 亍 chù (its bytes sort after 中's), 北京 běi, 广州 guǎng, 阿 ā
        MergeCase{"PinyinOrder",
                  {"\xD6\xD0\r\n\xC9\xCF\xBA\xA3\r\n\xD8\xA1\r\n",
                   "\xB1\xB1\xBE\xA9\r\n\xB9\xE3\xD6\xDD\r\n\xB0\xA2\r\n"},
                  "\xB0\xA2\r\n\xB1\xB1\xBE\xA9\r\n\xD8\xA1\r\n\xB9\xE3\xD6\xDD\r\n"
                  "\xC9\xCF\xBA\xA3\r\n\xD6\xD0\r\n"},
        // Lone lead bytes decode to U+FFFD, which sorts after letters; bytes stay as they were.
        MergeCase{"InvalidGbkKeepsItsBytes",
                  {"\x81\r\nb\r\n", "\x82\r\n\x81\r\n"},
                  "b\r\n\x81\r\n\x82\r\n"},
        MergeCase{"WidthAccentsAndPunctuationCount",
                  {"a\r\n\xA3\xE1\r\n", "e\r\n\xA8\xA6\r\na-b\r\nab\r\na b\r\n"},
                  // pinyin puts é (A8A6) before e
                  "a\r\n\xA3\xE1\r\na b\r\na-b\r\nab\r\n\xA8\xA6\r\ne\r\n"}),
    [](const ::testing::TestParamInfo<MergeCase>& param) { return std::string(param.param.name); });

TEST(MergeFiles, OutputMayBeOneOfTheInputs) {
    TempDir dir;
    WriteFile(dir / "a.txt", "b\r\na\r\n");
    WriteFile(dir / "b.txt", "c\r\nA\r\n");
    EXPECT_EQ(MergeFiles({dir / "b.txt", dir / "a.txt"}, dir / "a.txt", kChinese).lines, 3);
    EXPECT_EQ(ReadFile(dir / "a.txt"), "A\r\nb\r\nc\r\n");
    EXPECT_EQ(ListDir(dir.path()), "a.txt b.txt ");
}

// An input that fails, wherever it stands, fails the whole merge: the output
// keeps its bytes, the error names the input, and nothing is left behind.
TEST(MergeFiles, FailedInputWritesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> inputs;  // names in the folder
        std::string failed;
        std::string reason;
    };
    const std::string missing = "无法打开文件：文件或目录不存在";
    const std::vector<Case> cases = {
        {"MissingAfterOthers", {"a.txt", "gone.txt", "c.txt"}, "gone.txt", missing},
        {"MissingLast", {"a.txt", "c.txt", "gone.txt"}, "gone.txt", missing},
        {"Directory", {"a.txt", "sub"}, "sub", "无法打开文件：是目录，不是文件"},
        // Not read after the zero byte that ends the text, but still opened.
        {"MissingAfterTheZeroByte", {"u16.txt", "gone.txt"}, "gone.txt", missing},
        {"OutputAfterAMissingInput", {"gone.txt", "out.txt"}, "gone.txt", missing},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "a.txt", "z\r\ny");
        WriteFile(dir / "c.txt", "c\r\n");
        WriteFile(dir / "u16.txt", std::string("a\0", 2));
        WriteFile(dir / "out.txt", "old");
        ::mkdir((dir / "sub").c_str(), 0755);
        std::vector<std::string> inputs;
        for (const std::string& name : c.inputs) inputs.push_back(dir / name);
        for (const std::optional<std::uint64_t> memory : {std::optional<std::uint64_t>(), {24}}) {
            try {
                MergeFiles(inputs, dir / "out.txt", {"zh", std::nullopt, memory});
                ADD_FAILURE() << c.name << ": no error";
            } catch (const MergeError& error) {
                EXPECT_EQ(error.file(), dir / c.failed) << c.name;
                EXPECT_EQ(error.what(), c.reason) << c.name;
            }
            EXPECT_EQ(ReadFile(dir / "out.txt"), "old") << c.name;
            EXPECT_EQ(ListDir(dir.path()), "a.txt c.txt out.txt sub u16.txt ") << c.name;
        }
    }
}

// Regression: an input cut short by another program while a merge too large
// for its memory read it gave a result without its end, and success.
TEST(MergeInRuns, InputThatShrinksWhileReadFailsTheMerge) {
    TempDir dir;
    std::string lines;
    // More than the first chunk, which holds at least the part that decides the encoding.
    for (int i = 0; i < 60000; ++i) lines += "line " + std::to_string(i) + "\r\n";
    WriteFile(dir / "in.txt", lines);
    WriteFile(dir / "out.txt", "old");
    MergeOptions options{"zh", std::nullopt, 128 << 10};
    bool cut = false;
    options.progress = [&](int) {
        if (!cut) cut = ::truncate((dir / "in.txt").c_str(), 300000) == 0;
    };
    try {
        MergeFiles({dir / "in.txt"}, dir / "out.txt", options);
        ADD_FAILURE() << "no error";
    } catch (const MergeError& error) {
        EXPECT_EQ(error.file(), dir / "in.txt");
        EXPECT_STREQ(error.what(), "读取文件失败：文件在读取时变短了");
    }
    EXPECT_TRUE(cut);
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old");
    EXPECT_EQ(ListDir(dir.path()), "in.txt out.txt ");
}

// A missing temporary folder is named as what failed, not the output.
TEST(MergeInRuns, MissingTemporaryFolderIsNamed) {
    const char* previous = std::getenv("TMPDIR");
    const std::string kept = previous != nullptr ? previous : "";
    ::setenv("TMPDIR", "/nonexistent-lanxi-tmp", 1);
    try {
        MergeTexts({"b\r\na\r\nc\r\n"}, {"zh", std::nullopt, 24});
        ADD_FAILURE() << "no error";
    } catch (const MergeError& error) {
        EXPECT_EQ(error.file(), "/nonexistent-lanxi-tmp");
        EXPECT_STREQ(error.what(), "无法写入临时文件：文件或目录不存在");
    }
    if (previous != nullptr) {
        ::setenv("TMPDIR", kept.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

// Where the output among the inputs is written over and where it is kept:
// the cases that turn on its own bytes.
TEST(MergeFiles, OutputAmongInputsIsKeptOnlyWhenItsTextIsLeftOut) {
    struct Case {
        const char* name;
        std::string output;                // out.txt's bytes before
        std::vector<std::string> inputs;   // names in the folder
        std::optional<std::string> after;  // out.txt's bytes after a merge; unset: kept
    };
    const std::vector<Case> cases = {
        // The text ends at out.txt's own zero byte: what comes before it is merged, as for any
        // input, and the rest of the file goes with the zero.
        {"ZeroInsideTheOutput",
         std::string("b\r\na\0tail", 9),
         {"out.txt", "new.txt"},
         "a\r\nb\r\n"},
        // An empty output holds nothing to lose, but is named after the cut all the same.
        {"EmptyOutputAfterTheZero", "", {"u16.txt", "out.txt"}, std::nullopt},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "out.txt", c.output);
        WriteFile(dir / "new.txt", "c\r\n");
        WriteFile(dir / "u16.txt", std::string("a\0", 2));
        std::vector<std::string> inputs;
        for (const std::string& name : c.inputs) inputs.push_back(dir / name);
        try {
            MergeFiles(inputs, dir / "out.txt", kChinese);
            EXPECT_TRUE(c.after) << c.name << ": no error";
        } catch (const MergeError& error) {
            EXPECT_FALSE(c.after) << c.name << ": " << error.what();
            EXPECT_EQ(error.file(), dir / "out.txt") << c.name;
        }
        EXPECT_EQ(ReadFile(dir / "out.txt"), c.after.value_or(c.output)) << c.name;
    }
}

TEST(MergeFiles, OutputThatCannotBeReadIsKept) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads anything";
    TempDir dir;
    WriteFile(dir / "out.txt", "old");
    ::chmod((dir / "out.txt").c_str(), 0200);
    try {
        MergeFiles({dir / "out.txt"}, dir / "out.txt", kChinese);
        FAIL() << "no error";
    } catch (const MergeError& error) {
        EXPECT_EQ(error.file(), dir / "out.txt");
        EXPECT_STREQ(error.what(), "无法打开文件：没有访问权限");
    }
    ::chmod((dir / "out.txt").c_str(), 0600);
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old");
}

TEST(MergeFiles, OutputThatCannotBeWrittenIsLeftAlone) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\r\n");
    ::mkdir((dir / "locked").c_str(), 0755);
    WriteFile(dir / "locked/out.txt", "old");
    ::chmod((dir / "locked").c_str(), 0555);
    WriteFile(dir / "readonly.txt", "old");
    ::chmod((dir / "readonly.txt").c_str(), 0444);
    std::vector<std::string> outputs = {dir / "readonly.txt", dir / "missing/out.txt", dir.path()};
    if (::geteuid() != 0) outputs.push_back(dir / "locked/out.txt");  // root writes anywhere
    for (const std::string& output : outputs) {
        try {
            MergeFiles({dir / "a.txt"}, output, kChinese);
            ADD_FAILURE() << output << ": no error";
        } catch (const MergeError& error) {
            EXPECT_EQ(error.file(), output);
        }
    }
    EXPECT_EQ(ReadFile(dir / "readonly.txt"), "old");
    EXPECT_EQ(ListDir(dir / "locked"), "out.txt ");
    EXPECT_EQ(ListDir(dir.path()), "a.txt locked readonly.txt ");
}

TEST(MergeFiles, ManyInputsAndBinaryBytes) {
    TempDir dir;
    std::vector<std::string> contents;
    for (int i = 0; i < 1000; ++i) contents.push_back("line" + std::to_string(i % 500) + "\r\n");
    contents[10] = "\x01\x02\x7f\xff\xfe\x80\r\n";
    const std::vector<std::string> inputs = WriteInputs(dir, contents);
    EXPECT_EQ(MergeFiles(inputs, dir / "out.txt", kChinese).lines, 501);
    EXPECT_NE(ReadFile(dir / "out.txt").find("\x01\x02\x7f\xff\xfe\x80\r\n"), std::string::npos);
}

// Lines long enough that their sort keys are cut to a prefix, tying on it.
// Lines of over a megabyte are compared without keys.
TEST(MergeTexts, LinesThatTieOnTheirKeyPrefix) {
    for (const std::size_t length : {300, (1 << 20) + 7}) {
        const std::string common(length, 'q');
        const std::string joined = common + "b\r\n" + common + "A\r\n" + common + "a\r\n" + common +
                                   "\xA3\xE1\r\n" + "q\r\n";
        const std::string expected =
            "q\r\n" + common + "A\r\n" + common + "\xA3\xE1\r\n" + common + "b\r\n";
        for (const std::optional<std::uint64_t> memory : {std::optional<std::uint64_t>(), {600}}) {
            std::int64_t count = 0;
            EXPECT_TRUE(MergeTexts({joined}, {"zh", std::nullopt, memory}, &count) == expected)
                << length << ", memory " << memory.value_or(0);
            EXPECT_EQ(count, 4);
        }
    }
}

// Enough lines for the work to be split over threads, drawn from few
// characters so that prefixes tie and lines repeat in other letter case;
// checked against a plain sort that compares whole keys.
TEST(MergeTexts, ManyLinesMatchAPlainSortOfWholeKeys) {
    std::mt19937 random(3);
    const std::string pieces[] = {"a",        "A",        "b",        " ",   "-",
                                  "\xA3\xC1", "\xA3\xE1", "\xB0\xA1", "\x81"};
    std::string joined;
    for (int i = 0; i < 70000; ++i) {
        const int length = 1 + static_cast<int>(random() % 14);
        for (int j = 0; j < length; ++j) joined += pieces[random() % std::size(pieces)];
        joined += i % 3 == 0 ? "\n" : "\r\n";
    }
    constexpr TextEncoding kGbk = TextEncoding::CodePage936;
    LineCollator collator("zh");
    LineDecoder decoder;
    LineIdentity identity;
    struct Keyed {
        std::string key;
        std::string line;
    };
    std::vector<Keyed> reference;
    std::set<std::u16string> seen;
    std::u16string text;
    for (const std::string& line : SplitLines(joined)) {
        decoder.DecodeAll(line, kGbk, LineDecoder::Form::Identity, text);
        if (!seen.insert(text).second) continue;
        decoder.DecodeAll(line, kGbk, LineDecoder::Form::Text, text);
        Keyed keyed{"", line};
        collator.SortKey(text, keyed.key);
        reference.push_back(std::move(keyed));
    }
    std::stable_sort(reference.begin(), reference.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) return a.key < b.key;
        return identity.Compare({a.line, kGbk}, {b.line, kGbk}) < 0;
    });
    std::string expected;
    for (const Keyed& keyed : reference) expected += keyed.line + "\r\n";
    // In memory, and in some forty runs on disk.
    for (const std::optional<std::uint64_t> memory : {std::optional<std::uint64_t>(), {64 << 10}}) {
        std::int64_t count = 0;
        const std::string merged = MergeTexts({joined}, {"zh", std::nullopt, memory}, &count);
        EXPECT_EQ(count, static_cast<std::int64_t>(reference.size()));
        EXPECT_TRUE(merged == expected) << "memory " << memory.value_or(0);
    }
}

// A merge larger than its memory, sorted in runs on disk, writes what the
// merge in memory writes, and fails as it does. Inputs are files, "-" is a
// missing one; the memories give chunks of 8 bytes to a few dozen.
TEST(MergeInRuns, SameResultAsInMemory) {
    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        bool outputIsFirstInput = false;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const std::string longLine(300, 'q');
    const std::vector<Case> cases = {
        {"LinesGluedAcrossInputs", {"b\r\nc", "a\r\nd", "e", "f\r\n"}},
        {"CrAndLfInTwoInputs", {"x\r", "\ny\r", "", "\nz\rw\r", "\r\n"}},
        {"ByteOrderMarks", {bom + "王五\r\n阿明\r\n", "x", bom + "y\r\n", bom}},
        {"ZeroByteEndsTheText", {"b\r\nc", std::string("a\0z\r\n", 5), "d\r\n"}},
        {"ZeroByteThenMissingInput", {"b\r\n", std::string("a\0", 2), "-"}},
        // GBK 张三 and Ａb, then their UTF-8 twins in other letter case.
        {"MixedEncodingsAndTwins",
         {"\xD5\xC5\xC8\xFD\r\n\xA3\xC1"
          "b\r\nzz\r\n",
          "张三\r\nａB\r\n李四\r\nZZ\r\n", "x浣犲ソ"}},
        // ſ folds to s but sorts apart from it: twins far apart in key order.
        {"TwinsOfOtherKeys", {"S\r\nb\r\n", "ſ\r\nt\r\n", "s\r\nſa\r\n", "SA\r\n"}},
        {"TwinsOfOtherKeysFirstHeld", {"ſ\r\n\r\n", "S\r\nq\r\n", "s\r\n"}},
        {"LinesLongerThanAChunk",
         {longLine + "b\r\n" + longLine + "A\r\n", longLine + "a\r\nq\r\n"}},
        // Keys made whole for short lines and cut for long ones, tying on their prefix.
        {"WholeAndCutKeysTie",
         {"qqqqqqqqqqqqqqqz\r\n" + longLine + "b\r\n", "QQQQQQQQQQQQQQQQ\r\n" + longLine + "\r\n"}},
        {"FailingInput", {"z\r\ny", "-", "never read\r\n"}},
        {"OutputAmongInputs", {"b\r\na\r\n", "c\r\nA\r\n"}, true},
        {"OutputAfterAZero", {std::string("x\0", 2), "old\r\n"}, true},
    };
    struct Result {
        std::string output;
        std::int64_t count = -1;
        std::string error;
    };
    auto merge = [](const Case& c, std::optional<std::uint64_t> memory) {
        TempDir dir;
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            paths.push_back(dir / ("in" + std::to_string(i) + ".txt"));
            if (c.inputs[i] != "-") WriteFile(paths.back(), c.inputs[i]);
        }
        const std::string output = c.outputIsFirstInput ? paths.back() : dir / "out.txt";
        if (!c.outputIsFirstInput) WriteFile(output, "old");
        Result result;
        try {
            result.count = MergeFiles(paths, output, {"zh", std::nullopt, memory}).lines;
        } catch (const MergeError& error) {
            // Without the folder, which an error may quote more than once.
            result.error = error.file() + ": " + error.what();
            for (std::size_t at; (at = result.error.find(dir.path())) != std::string::npos;) {
                result.error.erase(at, dir.path().size());
            }
        }
        result.output = ReadFile(output) + "|" + ListDir(dir.path());
        return result;
    };
    for (const Case& c : cases) {
        const Result inMemory = merge(c, std::nullopt);
        for (const std::uint64_t memory : {24, 60, 200}) {
            const Result inRuns = merge(c, memory);
            EXPECT_EQ(inRuns.output, inMemory.output) << c.name << ", memory " << memory;
            EXPECT_EQ(inRuns.count, inMemory.count) << c.name << ", memory " << memory;
            EXPECT_EQ(inRuns.error, inMemory.error) << c.name << ", memory " << memory;
        }
    }
}

// Progress only grows and ends at the whole, in memory and in runs.
TEST(MergeFiles, ProgressGrowsToTheEnd) {
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "line " + std::to_string(i * 7919 % 80000) + "\r\n";
    WriteFile(dir / "in.txt", lines);
    for (const std::optional<std::uint64_t> memory :
         {std::optional<std::uint64_t>(), {300 << 10}}) {
        std::vector<int> told;
        MergeOptions options{"zh", std::nullopt, memory};
        options.progress = [&told](int percent) { told.push_back(percent); };
        EXPECT_EQ(MergeFiles({dir / "in.txt"}, dir / "out.txt", options).lines, 80000);
        ASSERT_GT(told.size(), 3u) << "memory " << memory.value_or(0);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()) &&
                    std::adjacent_find(told.begin(), told.end()) == told.end());
        EXPECT_GT(told.front(), 0);
        EXPECT_EQ(told.back(), 100);
    }
}

// A disk that fills while runs are written (here: a file size limit, which
// fails writes as a full disk does) fails the merge and leaves the output
// and its folder as they were; the error names the temporary file's folder
// (here the output's own), not the output.
TEST(MergeInRuns, FullDiskLeavesTheOutputAlone) {
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i * 7919 % 2000) + "\r\n";
    WriteFile(dir / "in.txt", lines);
    WriteFile(dir / "out.txt", "old");
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
        MergeFiles({dir / "in.txt"}, dir / "out.txt", {"zh", std::nullopt, 3000});
        ADD_FAILURE() << "no error";
    } catch (const MergeError& error) {
        EXPECT_EQ(error.file(), dir.path());
        EXPECT_EQ(std::string(error.what()).rfind("无法写入临时文件：", 0), 0u) << error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old");
    EXPECT_EQ(ListDir(dir.path()), "in.txt out.txt ");
}

}  // namespace
}  // namespace lanxi

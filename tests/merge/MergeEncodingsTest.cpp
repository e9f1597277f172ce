// The merge over inputs in UTF-8 and in code page 936 (GBK).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/TextEncoder.h"
#include "base/TextEncoding.h"
#include "merge/MergeFiles.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::string kBom = "\xEF\xBB\xBF";

// The GBK form of UTF-8 text.
std::string Gbk(const std::string& utf8) {
    std::string gbk;
    TextEncoder().Append(utf8, gbk);
    return gbk;
}

std::string Merge(const std::vector<std::string>& inputs,
                  std::optional<TextEncoding> output = std::nullopt,
                  std::int64_t* count = nullptr) {
    const std::vector<std::string_view> views(inputs.begin(), inputs.end());
    return MergeTexts(views, {"zh", output}, count);
}

// A list gives the same lines, in the same order, in either encoding.
TEST(MergeEncodings, UtfEightListSortsAsItsGbkTwin) {
    struct Case {
        const char* name;
        std::string list;      // UTF-8
        std::string expected;  // UTF-8
    };
    const Case cases[] = {
        {"PinyinOrder", "张三\r\n李四\r\n王五\r\n阿明\r\n", "阿明\r\n李四\r\n王五\r\n张三\r\n"},
        {"CaseAndWidthDuplicates", "Apple\r\napple\r\nＡ\r\nａ\r\n北京\r\n北京\r\n",
         "北京\r\nＡ\r\nApple\r\n"},
        {"MixedLinesAndBlanks", "广州 020\n\nli.si@163.com\r\n上海\rLI.SI@163.COM\r\n中\r\n",
         "\r\n广州 020\r\n上海\r\n中\r\nli.si@163.com\r\n"},
    };
    for (const Case& c : cases) {
        std::int64_t utf8Count = 0, gbkCount = 0;
        EXPECT_EQ(Merge({c.list}, std::nullopt, &utf8Count), c.expected) << c.name;
        EXPECT_EQ(Merge({Gbk(c.list)}, std::nullopt, &gbkCount), Gbk(c.expected)) << c.name;
        EXPECT_EQ(utf8Count, gbkCount) << c.name;
    }
}

// Lines of inputs in different encodings: the first of twins wins, wherever
// its twin comes from, and the result is in UTF-8.
TEST(MergeEncodings, MixedInputs) {
    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        std::string expected;
    };
    const Case cases[] = {
        {"GbkFirst", {Gbk("张三\r\n"), "张三\r\n李四\r\n"}, "李四\r\n张三\r\n"},
        {"UtfEightFirst", {"张三\r\n李四\r\n", Gbk("张三\r\n")}, "李四\r\n张三\r\n"},
        {"CaseAcrossEncodings", {Gbk("Ａb\r\n"), "ａB\r\n中\r\n"}, "中\r\nＡb\r\n"},
        // The byte order mark is no part of the first line and is not written.
        {"ByteOrderMark", {kBom + "王五\r\n阿明\r\n", Gbk("阿明\r\n")}, "阿明\r\n王五\r\n"},
        {"ByteOrderMarkAfterAnOpenLine", {"x", kBom + "y\r\n"}, "xy\r\n"},
        // A line glued from an open GBK line and a UTF-8 input is read as GBK:
        // x浣犲ソ, the twin of the last input's line, and written as that text.
        {"GluedLineReadAsTheEarlierInput", {"x", "你好\r\n", "x浣犲ソ\r\n"}, "x浣犲ソ\r\n"},
        // The bytes of UTF-8 你好 in a GBK input spell 浣犲ソ.
        {"GbkThatReadsAsUtfEight", {Gbk("浣犲ソ\r\n"), "你好\r\n浣犲ソ\r\n"}, "浣犲ソ\r\n你好\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Merge(c.inputs), c.expected) << c.name;
}

TEST(MergeEncodings, OneOutputEncoding) {
    // 😀 is not in GBK: written in its GB18030 four-byte form. An input marked
    // as UTF-8 may hold bytes that are not: they are written as they are.
    const std::vector<std::string> inputs = {Gbk("张三\r\n"), kBom + "阿明😀\r\nz\xFF\r\n张三\r\n"};
    struct Case {
        TextEncoding output;
        std::string expected;
    };
    const Case cases[] = {
        {TextEncoding::Utf8, "阿明😀\r\n张三\r\nz\xFF\r\n"},
        {TextEncoding::CodePage936,
         "\xB0\xA2\xC3\xF7\x94\x39\xFC\x36\r\n\xD5\xC5\xC8\xFD\r\nz\xFF\r\n"},
    };
    for (const Case& c : cases) {
        std::int64_t count = 0;
        EXPECT_EQ(Merge(inputs, c.output, &count), c.expected);
        EXPECT_EQ(count, 3);
    }
}

// Files: each input's encoding is decided from its own start; a byte order
// mark is dropped also when the output is that input.
TEST(MergeEncodings, FilesOfBothEncodings) {
    TempDir dir;
    WriteFile(dir / "gbk.txt", Gbk("王五\r\n张三\r\n"));
    WriteFile(dir / "utf8.txt", kBom + "李四\r\n王五\r\n");
    const MergeOptions toUtf8{"zh", TextEncoding::Utf8};
    EXPECT_EQ(MergeFiles({dir / "gbk.txt", dir / "utf8.txt"}, dir / "out.txt", toUtf8).lines, 3);
    EXPECT_EQ(ReadFile(dir / "out.txt"), "李四\r\n王五\r\n张三\r\n");
    EXPECT_EQ(MergeFiles({dir / "utf8.txt", dir / "gbk.txt"}, dir / "utf8.txt", {"zh"}).lines, 3);
    EXPECT_EQ(ReadFile(dir / "utf8.txt"), "李四\r\n王五\r\n张三\r\n");
}

// The result is in one encoding: the inputs' own bytes when they agree (pure
// ASCII agrees with both), UTF-8 when they mix, or the one asked for; the
// result says when lines were converted. The same in memory and in runs.
TEST(MergeEncodings, OneEncodingForTheResult) {
    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        std::optional<TextEncoding> asked;
        std::string expected;
        std::optional<TextEncoding> convertedTo;
    };
    constexpr auto kUtf8 = TextEncoding::Utf8;
    constexpr auto kGbk = TextEncoding::CodePage936;
    // Bytes invalid in both encodings stay as they are in a list of one encoding.
    const std::string gbk = Gbk("王五\r\n张三\r\n") + "\x81\r\n";
    const Case cases[] = {
        {"GbkAlone",
         {gbk, Gbk("阿明\r\n")},
         std::nullopt,
         Gbk("阿明\r\n王五\r\n张三\r\n") + "\x81\r\n",
         std::nullopt},
        {"UtfEightAlone",
         {"王五\r\n", kBom + "阿明\r\n"},
         std::nullopt,
         "阿明\r\n王五\r\n",
         std::nullopt},
        {"AsciiWithGbk",
         {"b\r\n", Gbk("王五\r\n")},
         std::nullopt,
         Gbk("王五\r\n") + "b\r\n",
         std::nullopt},
        {"AsciiWithUtfEight", {"b\r\n", "王五\r\n"}, std::nullopt, "王五\r\nb\r\n", std::nullopt},
        {"Mixed",
         {"王五\r\n", Gbk("张三\r\n"), "b\r\n"},
         std::nullopt,
         "王五\r\n张三\r\nb\r\n",
         kUtf8},
        {"AskedForWhatTheyAre", {Gbk("张三\r\n")}, kGbk, Gbk("张三\r\n"), std::nullopt},
        {"AskedForGbk", {"王五\r\n", Gbk("张三\r\n")}, kGbk, Gbk("王五\r\n张三\r\n"), kGbk},
    };
    for (const Case& c : cases) {
        for (const std::optional<std::uint64_t> memory : {std::optional<std::uint64_t>(), {24}}) {
            TempDir dir;
            std::vector<std::string> paths;
            for (std::size_t i = 0; i < c.inputs.size(); ++i) {
                paths.push_back(dir / ("in" + std::to_string(i) + ".txt"));
                WriteFile(paths.back(), c.inputs[i]);
            }
            const MergeResult result = MergeFiles(paths, dir / "out.txt", {"zh", c.asked, memory});
            const std::string where = std::string(c.name) + (memory ? " in runs" : "");
            EXPECT_EQ(ReadFile(dir / "out.txt"), c.expected) << where;
            EXPECT_EQ(result.convertedTo, c.convertedTo) << where;
        }
    }
}

// Regression: a merge of a UTF-8 and a GBK list kept each line's bytes, and
// merging its result again read it as one encoding: twins were no longer
// found, and the result held each name twice.
TEST(MergeEncodings, MergedMixedListMergesAgainToTheSameLines) {
    TempDir dir;
    WriteFile(dir / "u.txt", "张伟\r\n李娜\r\n");
    WriteFile(dir / "g.txt", Gbk("张伟\r\n王芳\r\n"));
    MergeFiles({dir / "u.txt", dir / "g.txt"}, dir / "master.txt", {"zh"});
    const std::string master = ReadFile(dir / "master.txt");
    EXPECT_EQ(master, "李娜\r\n王芳\r\n张伟\r\n");
    EXPECT_EQ(
        MergeFiles({dir / "master.txt", dir / "g.txt", dir / "u.txt"}, dir / "again.txt", {"zh"})
            .lines,
        3);
    EXPECT_EQ(ReadFile(dir / "again.txt"), master);
}

}  // namespace
}  // namespace lanxi

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "workbook/sheet/SharedStrings.h"
#include "workbook/sheet/TextBudget.h"
#include "workbook/sheet/UsedRangeText.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {
namespace {

enum class Kind { Value, FormattedCell, FormattedRow };

struct Cell {
    std::uint32_t row, column;
    std::string text;
    Kind kind = Kind::Value;
};

constexpr Kind kFormatted = Kind::FormattedCell;
constexpr Kind kRow = Kind::FormattedRow;

struct LayoutCase {
    const char* name;
    std::vector<Cell> cells;
    std::string expected;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, CopiesTheUsedRangeAsASpreadsheetDoes) {
    UsedRangeText text;
    for (const auto& cell : GetParam().cells) {
        switch (cell.kind) {
            case Kind::Value:
                text.Add(cell.row, cell.column, cell.text);
                break;
            case Kind::FormattedCell:
                text.AddFormatted(cell.row, cell.column);
                break;
            case Kind::FormattedRow:
                text.AddFormattedRow(cell.row);
                break;
        }
    }
    EXPECT_EQ(text.Finish(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Layout,
    ::testing::Values(
        LayoutCase{"EmptySheetGivesOneLineEnd", {}, "\r\n"},
        LayoutCase{"OneCell", {{0, 0, "x"}}, "x\r\n"},
        LayoutCase{
            "LastRowEndsInCrLfToo", {{0, 0, "a"}, {0, 1, "b"}, {1, 0, "c"}}, "a\tb\r\nc\t\r\n"},
        LayoutCase{"RangeStartsAtFirstUsedCellNotA1", {{2, 2, "a"}, {3, 3, "b"}}, "a\t\r\n\tb\r\n"},
        LayoutCase{"EmptyRowsAndColumnsInsideTheRange",
                   {{0, 0, "a"}, {2, 2, "b"}},
                   "a\t\t\r\n\t\t\r\n\t\tb\r\n"},
        LayoutCase{"EmptyTextStillCounts", {{0, 0, "a"}, {0, 2, ""}}, "a\t\t\r\n"},
        LayoutCase{"TabIsQuoted", {{0, 0, "a\tb"}}, "\"a\tb\"\r\n"},
        LayoutCase{"LineFeedIsQuoted", {{0, 0, "a\nb"}}, "\"a\nb\"\r\n"},
        LayoutCase{"CarriageReturnIsQuoted", {{0, 0, "a\rb"}}, "\"a\rb\"\r\n"},
        LayoutCase{"QuotesAreDoubled", {{0, 0, "say \"hi\""}}, "\"say \"\"hi\"\"\"\r\n"},
        LayoutCase{"OtherPunctuationIsNotQuoted", {{0, 0, "a,b;'c'"}}, "a,b;'c'\r\n"},
        LayoutCase{"CellsInAnyOrder",
                   {{1, 1, "d"}, {0, 1, "b"}, {1, 0, "c"}, {0, 0, "a"}},
                   "a\tb\r\nc\td\r\n"},
        LayoutCase{"APositionGivenTwiceKeepsTheLast",
                   {{0, 0, "old"}, {0, 1, "b"}, {0, 0, "new"}},
                   "new\tb\r\n"},
        // Cells in reading order are laid out as they come; these change the
        // range after rows were laid out, or leave reading order midway.
        LayoutCase{"RowWiderThanTheRowsBefore",
                   {{0, 0, "t"}, {1, 0, "a"}, {1, 2, "c"}},
                   "t\t\t\r\na\t\tc\r\n"},
        LayoutCase{
            "RowStartingLeftOfTheFirstCell", {{0, 2, "x"}, {1, 0, "a"}}, "\t\tx\r\na\t\t\r\n"},
        LayoutCase{"EmptyRowsBeforeAWiderRow",
                   {{0, 0, "a"}, {3, 0, "b"}, {3, 2, "c"}},
                   "a\t\t\r\n\t\t\r\n\t\t\r\nb\t\tc\r\n"},
        // Laid out again in place: each row moves right by what the rows
        // before it grew, and gets its own leading and trailing tabs.
        LayoutCase{"SeveralRowsLaidOutAgain",
                   {{0, 1, "ab"}, {1, 2, "c"}, {2, 0, "d"}, {3, 3, "e"}},
                   "\tab\t\t\r\n\t\tc\t\r\nd\t\t\t\r\n\t\t\te\r\n"},
        // Formatting without a value: a cell counts as an empty one, a row
        // widens the rows only.
        LayoutCase{"FormattedCellsWidenTheRange",
                   {{0, 0, "", kFormatted}, {2, 1, "x"}, {3, 3, "", kFormatted}},
                   "\t\t\t\r\n\t\t\t\r\n\tx\t\t\r\n\t\t\t\r\n"},
        LayoutCase{"FormattedRowsWidenTheRowsNotTheColumns",
                   {{0, 0, "", kRow}, {2, 1, "a"}, {2, 2, "b"}, {4, 0, "", kRow}},
                   "\t\r\n\t\r\na\tb\r\n\t\r\n\t\r\n"},
        LayoutCase{"FormattedRowAboveCellsOutOfOrder",
                   {{1, 1, "b"}, {1, 0, "a"}, {0, 0, "", kRow}},
                   "\t\r\na\tb\r\n"},
        LayoutCase{
            "FormattedRowsAloneAreColumnA", {{2, 0, "", kRow}, {4, 0, "", kRow}}, "\r\n\r\n\r\n"},
        LayoutCase{"OutOfOrderAfterQuotedAndChineseFields",
                   {{0, 0, "a\tb"}, {0, 2, "q\"x"}, {1, 1, "中"}, {0, 1, "late"}},
                   "\"a\tb\"\tlate\t\"q\"\"x\"\r\n\t\xD6\xD0\t\r\n"},
        LayoutCase{"OutOfOrderOverwritesALaidOutCell",
                   {{0, 0, "old"}, {0, 1, "b"}, {1, 0, "c"}, {0, 0, "new"}},
                   "new\tb\r\nc\t\r\n"},
        LayoutCase{"EmptyTextKeepsTheRangeAfterLeavingOrder",
                   {{0, 1, "b"}, {0, 3, ""}, {0, 0, "a"}},
                   "a\tb\t\t\r\n"},
        LayoutCase{"ChineseInCodePage936", {{0, 0, "名称"}}, "\xC3\xFB\xB3\xC6\r\n"},
        LayoutCase{"EuroSignIs0x80", {{0, 0, "\xE2\x82\xAC"}}, "\x80\r\n"},
        // U+20000 is outside GBK: written in its GB18030 four-byte form.
        LayoutCase{"OutsideGbkInGb18030Form", {{0, 0, "\xF0\xA0\x80\x80"}}, "\x95\x32\x82\x36\r\n"},
        LayoutCase{"MalformedUtf8BecomesReplacementCharacter",
                   {{0, 0, "a\xFF"}},
                   "a\x84\x31\xA4\x37\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(UsedRangeTextLimits, FarCornerFailsBeforeWritingGigabytes) {
    UsedRangeText text;
    text.Add(0, 0, "a");
    try {
        text.Add(kMaxRows - 1, kMaxColumns - 1, "b");  // XFD1048576
        FAIL() << "no error";
    } catch (const WorkbookError& error) {
        EXPECT_NE(std::string(error.what()).find("1024 MiB"), std::string::npos) << error.what();
    }
}

TEST(UsedRangeTextLimits, SingleFarCellIsSmall) {
    UsedRangeText text;
    text.Add(kMaxRows - 1, kMaxColumns - 1, "b");
    EXPECT_EQ(text.Finish(), "b\r\n");
}

TEST(UsedRangeTextLimits, TextAndCellLimitsAndPositions) {
    UsedRangeText small(10);
    small.Add(0, 0, "12345");
    EXPECT_THROW(small.Add(0, 1, "123"), WorkbookError);  // 5 + 1 tab + 3 + CR LF > 10

    UsedRangeText farRow(10);
    farRow.Add(0, 0, "a");
    EXPECT_THROW(farRow.AddFormattedRow(9), WorkbookError);  // 1 + 10 CR LF > 10

    UsedRangeText fewCells(1000, 2);
    fewCells.Add(0, 0, "a");
    fewCells.Add(0, 1, "b");
    EXPECT_THROW(fewCells.Add(0, 2, "c"), WorkbookError);

    UsedRangeText any;
    EXPECT_THROW(any.Add(kMaxRows, 0, "x"), WorkbookError);
    EXPECT_THROW(any.Add(0, kMaxColumns, "x"), WorkbookError);
}

// The buffer never asks for more than the limit: left to double, a text
// stopped at a 1 GiB limit had grown to 2 GiB first.
TEST(UsedRangeTextLimits, BufferNeverGrowsPastTheLimit) {
    UsedRangeText text(1000);
    for (std::uint32_t row = 0; row < 100; ++row) text.Add(row, 0, "12345678");
    const std::string out = text.Finish();
    EXPECT_EQ(out.size(), 1000u);
    EXPECT_LE(out.capacity(), 1000u);
}

// The command line may ask for the text in UTF-8: the same layout, the
// cells' UTF-8 as it is (malformed bytes as U+FFFD), and code page 936 again
// once the scope ends.
// Items cost memory empty or not: a table of empty items fails at its
// limit as one of long texts does.
TEST(SharedStringsLimit, ItemsAndTextsCountTogether) {
    SharedStrings empties(100);
    for (int i = 0; i < 25; ++i) empties.Append("");
    EXPECT_THROW(empties.Append(""), WorkbookError);
    EXPECT_EQ(empties.size(), 25u);

    SharedStrings texts(100);
    texts.Append(std::string(92, 'x'));
    texts.CheckRoom(0);
    EXPECT_THROW(texts.CheckRoom(1), WorkbookError);
    EXPECT_THROW(texts.Append("y"), WorkbookError);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::string(92, 'x'));

    try {
        SharedStrings().CheckRoom(kSharedStringsLimit);
        ADD_FAILURE();
    } catch (const WorkbookError& error) {
        EXPECT_STREQ(error.what(), "共享字符串表超过 512 MiB 上限（文本加每项 4 字节）");
    }
}

// Files read side by side share one text limit: a younger file waits for
// room until an older one ends; the oldest never waits, so none wait for
// each other, and a file alone gets the whole limit.
TEST(TextBudgetShared, YoungerFilesWaitForRoomTheOldestNever) {
    TextBudget budget(100);
    auto oldest = std::make_unique<TextBudget::Lease>(budget);
    oldest->Hold(60);
    auto younger = std::make_unique<TextBudget::Lease>(budget);
    younger->Hold(40);
    std::thread waiting([&] { younger->Hold(70); });
    while (budget.Waiting() == 0) std::this_thread::yield();
    EXPECT_EQ(younger->held(), 40u);
    oldest->Hold(90);
    EXPECT_EQ(budget.Used(), 130u);
    oldest.reset();
    waiting.join();
    EXPECT_EQ(younger->held(), 70u);
    EXPECT_EQ(budget.Used(), 70u);
    younger.reset();
    TextBudget::Lease alone(budget);
    alone.Hold(100);
    EXPECT_EQ(budget.Used(), 100u);
}

// A sheet's text draws on the lease current where its collector was made,
// whichever thread lays it out.
TEST(TextBudgetShared, SheetTextDrawsOnTheFilesLease) {
    TextBudget budget(kSheetTextLimit);
    TextBudget::Lease lease(budget);
    std::optional<UsedRangeText> text;
    {
        const TextBudgetScope scope(lease);
        text.emplace();
    }
    std::thread([&] { text->Add(0, 0, std::string(3 << 20, 'x')); }).join();
    EXPECT_GE(lease.held(), 3u << 20);
    EXPECT_LT(lease.held(), 5u << 20);
    EXPECT_EQ(text->Finish().size(), (3u << 20) + 2);
}

TEST(UsedRangeTextForm, Utf8InsideItsScopeOnly) {
    const auto lay = [] {
        UsedRangeText text;
        text.Add(0, 0, "名称");
        text.Add(0, 1, "a\t\"b\"");
        text.Add(1, 1, "\xFF€");
        return text.Finish();
    };
    {
        const SheetTextFormScope utf8(SheetTextForm::Utf8);
        EXPECT_EQ(lay(), "名称\t\"a\t\"\"b\"\"\"\r\n\t\xEF\xBF\xBD€\r\n");
    }
    EXPECT_EQ(lay(), "\xC3\xFB\xB3\xC6\t\"a\t\"\"b\"\"\"\r\n\t\x84\x31\xA4\x37\x80\r\n");
}

}  // namespace
}  // namespace lanxi::workbook

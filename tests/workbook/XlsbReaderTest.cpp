/*
 * Builds binary workbooks in memory with the XlsbBuilder helpers, writes each one to a temporary
 * file, and checks the text that OpenWorkbookFile gives for the used range of the first sheet. In
 * that text, cells are joined by tabs and each row ends with CRLF. The XlsbSheet cases pair a Book
 * with its expected text. The encrypted case wraps a package before sending it down the same path.
 * The BadXlsb cases expect a WorkbookError whose message contains a given fragment. The last test
 * feeds one record stream split in every way and checks that the records come out the same.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/OfficeEncryption.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XlsbBuilder.h"
#include "workbook/sheet/SheetTextForm.h"
#include "workbook/sheet/WorkbookFile.h"
#include "workbook/xlsb/Biff12RecordStream.h"

namespace lanxi::workbook {
namespace {

using namespace testing::xlsb;
using testing::TempDir;

std::string FirstSheetText(const std::string& bytes) {
    // The UTF-8 text form is set before the workbook is opened, so the expected strings can be
    // written as UTF-8 literals.
    SheetTextFormScope utf8(SheetTextForm::Utf8);
    TempDir dir;
    testing::WriteFile(dir / "book.xlsb", bytes);
    // Both dir and the scope live until the return, so the file exists while it is opened and
    // read.
    return OpenWorkbookFile(dir / "book.xlsb")->UsedRangeText(0);
}

// The name becomes the test's suffix through the lambda passed to INSTANTIATE_TEST_SUITE_P.
struct SheetCase {
    const char* name;
    Book book;
    std::string expected;
};

class XlsbSheet : public ::testing::TestWithParam<SheetCase> {};

TEST_P(XlsbSheet, ShowsCellsAsTheSpreadsheetDoes) {
    EXPECT_EQ(FirstSheetText(Package(GetParam().book)), GetParam().expected);
}

// Row 0 has seven cells, so every row of the used range has seven columns and short rows are
// padded with tabs. 7u << 2 | 2 is an integer RK holding 7; 125u << 2 | 3 also has the
// divide-by-100 bit set, giving 1.25. The text with a tab inside it is shown in quotes.
Book EveryCellKind() {
    Book book;
    // Index 0 is the Chinese string and index 1 is "second"; the cells with indexes 1 and 0 show
    // them in that order.
    book.strings = SharedString(u"共享") + SharedString(u"second");
    book.sheet = Row(0) + Record(2, Cell(0) + U32(7u << 2 | 2)) +
                 Record(2, Cell(1) + U32(125u << 2 | 3)) + Record(5, Cell(2) + F64(-2.5)) +
                 Record(4, Cell(3) + U8(1)) + Record(3, Cell(4) + U8(0x07)) +
                 Record(6, Cell(5) + Wide(u"文本\tTab")) + Record(7, Cell(6) + U32(1)) + Row(1) +
                 Record(9, Cell(0) + F64(0.5) + U16(0) + U32(0)) +
                 Record(8, Cell(1) + Wide(u"") + U16(0) + U32(0)) +
                 Record(10, Cell(2) + U8(0) + U16(0) + U32(0)) +
                 Record(11, Cell(3) + U8(0x2A) + U16(0) + U32(0)) + Record(7, Cell(4) + U32(0)) +
                 // A UTF-16 surrogate pair is one character.
                 Row(2) + Record(6, Cell(0) + Wide(u"A\U00020000B"));
    return book;
}

// The range starts at row 3, the first row present, and at column 0 because row 4's first short
// record falls there. That gives eight columns, with column 0 of row 3 empty.
Book ShortRecords() {
    Book book;
    book.styles = Styles("", {0, 0});
    // Each short record is the cell after the previous one of its row.
    book.sheet = Row(3) + Record(5, Cell(1) + F64(1)) + Record(13, U32(0) + U32(2u << 2 | 2)) +
                 Record(16, U32(0) + F64(3.25)) + Record(12, U32(1)) +
                 Record(17, U32(0) + Wide(u"s")) + Record(15, U32(0) + U8(0)) +
                 Record(14, U32(0) + U8(0x17)) + Row(4) + Record(13, U32(0) + U32(9u << 2 | 2)) +
                 Record(12, U32(0));
    return book;
}

// The same text with runs appears both as a shared string and inline in a cell.
Book RichStrings() {
    Book book;
    // The formatting runs after the text are not shown.
    book.strings = Record(19, U8(1) + Wide(u"rich") + U32(1) + U16(0) + U16(1));
    book.sheet = Row(0) + Record(7, Cell(0) + U32(0)) +
                 Record(62, Cell(1) + U8(1) + Wide(u"粗体") + U32(1) + U16(0) + U16(0));
    return book;
}

// The style list maps styles 1 to 4 to formats 14, 10, 164 and 165. Style 9 lies past the list,
// and its cell shows 1.5 as General would. With date1904 set, the serial 43708 moves from
// 2019/8/31 to 2023/9/1, which is 1462 days later.
Book Formats(bool date1904) {
    Book book;
    book.date1904 = date1904;
    book.styles =
        Styles(Format(164, u"0.000") + Format(165, u"yyyy-mm-dd hh:mm"), {0, 14, 10, 164, 165});
    book.sheet = Row(0) + Record(5, Cell(0, 1) + F64(43708)) + Record(5, Cell(1, 2) + F64(0.125)) +
                 Record(5, Cell(2, 3) + F64(2.0 / 3)) + Record(5, Cell(3, 4) + F64(43708.75)) +
                 Record(5, Cell(4, 9) + F64(1.5));
    return book;
}

// The range ends up as rows 0 to 3 and columns 0 to 1. The style-1 blank widens it to column 1,
// the style-1 row widens it to row 3, and the default-style blank at column 5 and the row 2
// formatting add nothing.
Book FormattingWithoutValues() {
    Book book;
    book.styles = Styles("", {0, 10});
    // A blank of the default style and a row formatted with it count for
    // nothing; those of another style widen the range.
    book.sheet = Row(0, 1, true) + Record(1, Cell(1, 1)) + Record(1, Cell(5, 0)) + Row(1) +
                 Record(5, Cell(0) + F64(1)) + Row(2, 0, true) + Row(3, 1, true);
    return book;
}

// Whole numbers are laid out without their format where General shows
// them in full: up to 11 digits.
Book WholeNumbers() {
    Book book;
    // 123456789012 has 12 digits, so it is shown as 1.23457E+11. 0xFFFFFFFE is an integer RK whose
    // signed value -2, shifted right by 2, gives -1. -0.0 is shown as 0.
    book.sheet = Row(0) + Record(5, Cell(0) + F64(99999999999)) +
                 Record(5, Cell(1) + F64(-99999999999)) + Record(5, Cell(2) + F64(123456789012)) +
                 Record(5, Cell(3) + F64(-0.0)) + Record(2, Cell(4) + U32(0xFFFFFFFEu)) +
                 Record(5, Cell(5) + F64(1e300));
    return book;
}

// Index 0 refers to the first worksheet, so the leading chart sheet is passed over and the
// worksheet's text comes back.
Book ChartSheetFirst() {
    Book book;
    book.chartFirst = true;
    book.sheet = Row(0) + Record(6, Cell(0) + Wide(u"worksheet"));
    return book;
}

// A Book with no cells still yields one empty row, "\r\n".
INSTANTIATE_TEST_SUITE_P(
    Books, XlsbSheet,
    ::testing::Values(SheetCase{"EveryCellKind", EveryCellKind(),
                                "7\t1.25\t-2.5\tTRUE\t#DIV/0!\t\"文本\tTab\"\tsecond\r\n"
                                "0.5\t\tFALSE\t#N/A\t共享\t\t\r\nA\U00020000B\t\t\t\t\t\t\r\n"},
                      SheetCase{"ShortRecords", ShortRecords(),
                                "\t1\t2\t3.25\t\ts\tFALSE\t#REF!\r\n9\t\t\t\t\t\t\t\r\n"},
                      SheetCase{"RichStrings", RichStrings(), "rich\t粗体\r\n"},
                      SheetCase{"Formats", Formats(false),
                                "2019/8/31\t12.50%\t0.667\t2019-08-31 18:00\t1.5\r\n"},
                      SheetCase{"Formats1904", Formats(true),
                                "2023/9/1\t12.50%\t0.667\t2023-09-01 18:00\t1.5\r\n"},
                      SheetCase{"FormattingWithoutValues", FormattingWithoutValues(),
                                "\t\r\n1\t\r\n\t\r\n\t\r\n"},
                      SheetCase{"WholeNumbers", WholeNumbers(),
                                "99999999999\t-99999999999\t1.23457E+11\t0\t-1\t1E+300\r\n"},
                      SheetCase{"EmptySheet", Book{}, "\r\n"},
                      SheetCase{"ChartSheetFirst", ChartSheetFirst(), "worksheet\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// With the default open password the package is decrypted and read as the
// binary workbook it holds.
TEST(XlsbReader, DefaultPasswordIsRead) {
    using namespace testing::encryption;
    // The package is encrypted with the agile scheme under the default password and then opened
    // through the same path as a plain one.
    Book book;
    book.sheet = Row(0) + Record(6, Cell(0) + Wide(u"secret kept"));
    EXPECT_EQ(FirstSheetText(EncryptedXlsx(OoxmlScheme::Agile, kDefaultPassword, Package(book))),
              "secret kept\r\n");
}

struct BadCase {
    const char* name;
    std::string bytes;
    // The test checks the reason as a substring of what().
    const char* reason;  // a part of the expected reason
};

class BadXlsb : public ::testing::TestWithParam<BadCase> {};

// Exceptions of any other type escape the catch, which fails the test.
TEST_P(BadXlsb, FailsWithAClearReason) {
    try {
        FirstSheetText(GetParam().bytes);
        FAIL() << "no error";
    } catch (const WorkbookError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
}

// With strings left empty, the package holds no shared strings.
std::string SheetOf(const std::string& records, const std::string& strings = "") {
    Book book;
    book.sheet = records;
    book.strings = strings;
    return Package(book);
}

// The relationship points at xl/workbook.bin, but the archive has no entry by that name.
std::string WithoutWorkbookPart() {
    testing::ZipBuilder zip;
    zip.Add("_rels/.rels", testing::RelsXml({{"rId1", "officeDocument", "xl/workbook.bin"}}));
    return zip.Bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadXlsb,
    ::testing::Values(
        // The sheet's last record claims more bytes than the part holds.
        BadCase{"RecordCutByThePartsEnd",
                [] {
                    // The package is built by hand so the sheet part can end on a raw header that
                    // has no Record wrapper around it.
                    testing::ZipBuilder zip;
                    zip.Add("_rels/.rels",
                            testing::RelsXml({{"rId1", "officeDocument", "xl/workbook.bin"}}));
                    zip.Add("xl/_rels/workbook.bin.rels",
                            testing::RelsXml({{"rId1", "worksheet", "worksheets/sheet1.bin"}}));
                    // This record names rId1, which the workbook's relationships map to
                    // sheet1.bin.
                    zip.Add("xl/workbook.bin", Record(156, U32(0) + U32(1) + Wide(u"rId1")));
                    // The header's size of 12 is more than the Cell(0) bytes that follow it.
                    zip.Add("xl/worksheets/sheet1.bin", Row(0) + Varint(5) + Varint(12) + Cell(0));
                    return zip.Bytes();
                }(),
                "记录被截断"},
        BadCase{"CellRecordTooShort", SheetOf(Row(0) + Record(5, Cell(0) + U32(0))),
                "记录内容不完整"},
        BadCase{"StringLongerThanItsRecord",
                SheetOf(Row(0) + Record(6, Cell(0) + U32(0x7FFFFFFF) + U16('a'))),
                "记录内容不完整"},
        BadCase{"TypeOfThreeBytes", SheetOf(Row(0) + std::string("\x81\x81\x01\x00", 4)),
                "记录被截断"},
        BadCase{"SizeOfFiveBytes", SheetOf(Row(0) + std::string("\x05\xFF\xFF\xFF\xFF\x01", 6)),
                "记录被截断"},
        BadCase{"RecordPastTheLimit", SheetOf(Row(0) + Varint(6) + Varint(0x0FFFFFFF) + "x"),
                "记录长度超出上限"},
        BadCase{"SharedStringPastTheTable",
                SheetOf(Row(0) + Record(7, Cell(0) + U32(3)), SharedString(u"only")),
                "共享字符串索引 3 超出范围"},
        BadCase{"RowPastTheSheet", SheetOf(Record(0, U32(1048576) + U32(0) + U16(0) + U16(0))),
                "行数超出范围"},
        BadCase{"ColumnPastTheSheet", SheetOf(Row(0) + Record(5, Cell(16384) + F64(1))),
                "列数超出范围"},
        BadCase{"MissingWorkbookPart", WithoutWorkbookPart(), "工作簿缺少工作簿部件"},
        BadCase{"NoWorksheet",
                [] {
                    testing::ZipBuilder zip;
                    zip.Add("_rels/.rels",
                            testing::RelsXml({{"rId1", "officeDocument", "xl/workbook.bin"}}));
                    // Both records have empty payloads, and none of them names a sheet, so asking
                    // for sheet 0 fails.
                    zip.Add("xl/workbook.bin", Record(131, "") + Record(132, ""));
                    return zip.Bytes();
                }(),
                "没有第 1 个工作表"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Records cut at any byte between two chunks, headers of several bytes
// included, are handed over whole and alike.
TEST(Biff12RecordStream, ChunkBoundariesDoNotChangeTheRecords) {
    // Wants turns down type 999, so its 300 bytes must be skipped rather than passed on, even when
    // split across chunks.
    struct Collect : Biff12RecordHandler {
        bool Wants(std::uint32_t type) const override { return type != 999; }
        void Record(std::uint32_t type, std::string_view data) override {
            records.push_back(std::to_string(type) + ":" + std::string(data));
        }
        std::vector<std::string> records;
    };
    // Type 16000 needs a multi-byte type header, and Record(1, "") has an empty payload. Every
    // payload stays below the 1024 given to the stream.
    const std::string bytes = Record(0, "row") + Record(999, std::string(300, 's')) +
                              Record(617, std::string(200, 'b')) + Record(1, "") +
                              Record(16000, "x");
    Collect whole;
    Biff12RecordStream(whole, 1024).Feed(bytes.data(), bytes.size());
    // Five records are written and 999 is dropped, which leaves four.
    ASSERT_EQ(whole.records.size(), 4u);
    // Cuts run from 0 to the full size, so both an empty first feed and an empty remainder are
    // covered.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        // A step of 1 feeds the remainder one byte at a time, and a step of the full size feeds it
        // in one piece.
        for (std::size_t step : {std::size_t{1}, bytes.size()}) {
            Collect split;
            Biff12RecordStream stream(split, 1024);
            stream.Feed(bytes.data(), cut);
            for (std::size_t at = cut; at < bytes.size(); at += step) {
                stream.Feed(bytes.data() + at, std::min(step, bytes.size() - at));
            }
            // Finish is called after the last feed, so any bytes still held are handled before the
            // comparison.
            stream.Finish();
            EXPECT_EQ(split.records, whole.records) << "cut at " << cut << ", step " << step;
        }
    }
}

}  // namespace
}  // namespace lanxi::workbook

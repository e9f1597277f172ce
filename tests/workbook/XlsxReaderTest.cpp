/*
 * Tests for the workbook reader. Each test builds an .xlsx package, either with libxlsxwriter or
 * entry by entry with ZipBuilder and OneSheetPackage, then opens it through OpenWorkbookFile or
 * XlsxWorkbook. The first sheet's used range comes back as tab-separated fields and CRLF-ended
 * rows, with quoting, and is compared to an expected string. Parameterized suites cover sheet XML
 * from various writers, damaged or hostile packages, XML nesting depth and encrypted packages;
 * failures are checked through the WorkbookError text that ReasonFor returns. Smaller tests
 * exercise the helpers RecentNumberFields, DecodeOoxmlEscapes and IsoDurationDays directly.
 */
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>

#include "DisplayedNumber.h"
#include "tests/support/OfficeEncryption.h"
#include "tests/support/XlsxPackage.h"
#include "workbook/numfmt/NumberFormat.h"
#include "workbook/sheet/Limits.h"
#include "workbook/xlsx/IsoDate.h"
#include "workbook/xlsx/OoxmlText.h"
#include "workbook/xlsx/RecentNumberFields.h"

namespace lanxi::workbook {
namespace {

using testing::FirstSheetText;
using testing::OneSheetPackage;
using testing::RelsXml;
using testing::Shown;
using testing::TempDir;
using testing::ZipBuilder;

// libxlsxwriter rows and columns are zero-based, so the first cell written at (1, 1) is B2. The
// blank at (5, 4) is E6, so the used range is B2:E6: five rows of four fields, which puts three
// tabs on every row, the empty ones included.
TEST(XlsxReader, ReadsWhatLibxlsxwriterWrites) {
    TempDir dir;
    // The path is built inside dir, so the file goes away along with the TempDir.
    const std::string path = dir / "book.xlsx";
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* first = workbook_add_worksheet(book, "数据");
    lxw_worksheet* second = workbook_add_worksheet(book, "其他");
    // One format object is shared by the 3.5 cell and the blank E6; its "0.00" code decides how
    // 3.5 is shown.
    lxw_format* twoPlaces = workbook_add_format(book);
    format_set_num_format(twoPlaces, "0.00");
    worksheet_write_string(first, 1, 1, "名称", nullptr);
    worksheet_write_number(first, 1, 2, 42, nullptr);
    worksheet_write_number(first, 1, 3, 3.5, twoPlaces);
    worksheet_write_boolean(first, 2, 1, 1, nullptr);
    // The formula is stored with the cached result "ab", and the expected text shows that cached
    // value rather than the formula.
    worksheet_write_formula_str(first, 2, 2, "=\"a\"&\"b\"", nullptr, "ab");
    worksheet_write_formula_num(first, 2, 3, "=1+1", nullptr, 2);
    // The tab inside this string makes the reader quote the whole field, as the expected
    // "\"tab\there\"" shows.
    worksheet_write_string(first, 4, 1, "tab\there", nullptr);
    // Embedded double quotes are doubled inside a quoted field, which gives "say ""hi""".
    worksheet_write_string(first, 4, 3, "say \"hi\"", nullptr);
    worksheet_write_blank(first, 5, 4, twoPlaces);  // formatted, no value: used
    worksheet_write_string(second, 0, 0, "second", nullptr);
    // The second sheet is the active tab, yet UsedRangeText(0) below still returns the first
    // sheet: indices follow workbook order, not the active tab.
    worksheet_activate(second);
    // workbook_close writes the file; the reader must not open it before this call.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    // OpenWorkbookFile returns a pointer-like handle, so calls go through ->.
    auto file = OpenWorkbookFile(path);
    EXPECT_EQ(file->WorksheetCount(), 2u);
    // The rows in turn: B2 to E2 hold the name, 42, 3.5 under "0.00" and nothing. Row 3 holds the
    // boolean as TRUE, the cached "ab" and 2. Row 4 is empty. Row 5 holds the two quoted strings
    // with C5 empty. Row 6 is empty, since E6 has a format but no value.
    EXPECT_EQ(file->UsedRangeText(0), "\xC3\xFB\xB3\xC6\t42\t" + Shown(NumberFormat("0.00"), 3.5) +
                                          "\t\r\n"
                                          "TRUE\tab\t2\t\r\n"
                                          "\t\t\t\r\n"
                                          "\"tab\there\"\t\t\"say \"\"hi\"\"\"\t\r\n"
                                          "\t\t\t\r\n");
    // The second sheet's used range is just A1, so it yields one field and one CRLF.
    EXPECT_EQ(file->UsedRangeText(1), "second\r\n");
}

// One sheet-XML case: the sheetData rows, the shared string items and the text FirstSheetText
// should produce.
struct SheetCase {
    const char* name;
    // Rows use the x: prefix, so OneSheetPackage must bind x to the main namespace around them.
    std::string sheetData;
    std::string sharedStrings;
    std::string expected;
    // Left empty for cases that need no number formats or cell styles.
    std::string styles = "";
};

// Fixture that exists only so each SheetCase can run as its own named test.
class OtherWriters : public ::testing::TestWithParam<SheetCase> {};

// Builds a one-sheet package from the case's three XML pieces and compares the whole first-sheet
// text.
TEST_P(OtherWriters, SheetText) {
    const auto& c = GetParam();
    EXPECT_EQ(FirstSheetText(OneSheetPackage(c.sheetData, c.sharedStrings, c.styles).Bytes()),
              c.expected);
}

// The lambda at the end names each test after its name field. In SheetStartingAtC3 the used range
// is C3:D5, which gives 1 and an empty field, an empty row, then an empty field and 2. In
// CellsOutOfOrder, rows and cells are placed by their references, not by where they sit in the
// XML. In IntegersUnderGeneral the 11-digit values stay as written, while the 12-digit one comes
// out as 1.23457E+11.
INSTANTIATE_TEST_SUITE_P(
    Xml, OtherWriters,
    ::testing::Values(
        SheetCase{"InlineStringsWithoutPositions",
                  "<x:row><x:c t=\"inlineStr\"><x:is><x:t>a</x:t></x:is></x:c>"
                  "<x:c><x:v>1</x:v></x:c></x:row>"
                  "<x:row><x:c/><x:c t=\"inlineStr\"><x:is><x:r><x:t>b</x:t></x:r>"
                  "<x:r><x:t>c</x:t></x:r></x:is></x:c></x:row>",
                  "", "a\t1\r\n\tbc\r\n"},
        SheetCase{"SheetStartingAtC3",
                  "<x:row r=\"3\"><x:c r=\"C3\"><x:v>1</x:v></x:c></x:row>"
                  "<x:row r=\"5\"><x:c r=\"D5\"><x:v>2</x:v></x:c></x:row>",
                  "", "1\t\r\n\t\r\n\t2\r\n"},
        SheetCase{"CellWithoutPositionFollowsThePreviousOne",
                  "<x:row r=\"2\"><x:c r=\"B2\"><x:v>1</x:v></x:c><x:c><x:v>2</x:v></x:c></x:row>",
                  "", "1\t2\r\n"},
        SheetCase{"SharedStringsJoinRunsAndDropPhoneticGuides",
                  "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>1</x:v></x:c>"
                  "<x:c r=\"B1\" t=\"s\"><x:v>0</x:v></x:c></x:row>",
                  "<si><t>zero</t></si>"
                  "<si><r><t>東</t></r><r><rPr><b/></rPr><t>京</t></r>"
                  "<rPh sb=\"0\" eb=\"1\"><t>トウ</t></rPh></si>",
                  "\x96\x7C\xBE\xA9\tzero\r\n"},
        SheetCase{"EscapedCarriageReturnIsKeptAndQuoted",
                  "<x:row><x:c t=\"inlineStr\"><x:is><x:t>a_x000D_b</x:t></x:is></x:c></x:row>", "",
                  "\"a\rb\"\r\n"},
        SheetCase{"BooleansErrorsAndFormulaStrings",
                  "<x:row><x:c t=\"b\"><x:v>0</x:v></x:c><x:c t=\"e\"><x:f>1/0</x:f>"
                  "<x:v>#DIV/0!</x:v></x:c><x:c t=\"str\"><x:f>A1&amp;\"\"</x:f><x:v>x y</x:v>"
                  "</x:c></x:row>",
                  "", "FALSE\t#DIV/0!\tx y\r\n"},
        SheetCase{"CellsOutOfOrder",
                  "<x:row r=\"2\"><x:c r=\"B2\"><x:v>4</x:v></x:c></x:row>"
                  "<x:row r=\"1\"><x:c r=\"B1\"><x:v>2</x:v></x:c><x:c r=\"A1\"><x:v>1</x:v></x:c>"
                  "</x:row>",
                  "", "1\t2\r\n\t4\r\n"},
        // Formatting without a value counts: a cell with a style (an empty
        // <v/> is no value either), a row with a format of its own. Not a
        // row with a style but no customFormat, nor a taller row.
        SheetCase{"FormattedCellsAndRowsWithoutValueAreUsed",
                  "<x:row r=\"2\" s=\"1\" customFormat=\"1\"/>"
                  "<x:row r=\"3\"><x:c r=\"B3\"><x:v>1</x:v></x:c><x:c r=\"D3\" s=\"2\"/></x:row>"
                  "<x:row r=\"4\"><x:c r=\"C4\" s=\"1\"><x:v/></x:c></x:row>"
                  "<x:row r=\"5\" s=\"3\"/><x:row r=\"6\" customHeight=\"1\" ht=\"30\"/>",
                  "", "\t\t\r\n1\t\t\r\n\t\t\r\n"},
        SheetCase{"CellsOfTheDefaultStyleWithoutValueAreNotUsed",
                  "<x:row r=\"1\"><x:c r=\"A1\" s=\"0\"/><x:c r=\"B1\"><x:v>7</x:v></x:c>"
                  "<x:c r=\"Z1\" s=\"0\"><x:v/></x:c></x:row><x:row r=\"9\"><x:c r=\"C9\" "
                  "s=\"0\"/></x:row>",
                  "", "7\r\n"},
        SheetCase{"EmptySheet", "", "", "\r\n"},
        // ISO dates are date serials in their cell's format (General shows
        // the serial); 1900-02-28 stands before the 1900 system's leap day.
        // Text that is no date the workbook can hold is shown as written.
        SheetCase{"IsoDatesTakeTheCellsFormat",
                  "<x:row><x:c t=\"d\" s=\"1\"><x:v>2021-01-01T10:10:10</x:v></x:c>"
                  "<x:c t=\"d\"><x:v>2021-01-01</x:v></x:c>"
                  "<x:c t=\"d\" s=\"1\"><x:v>1900-02-28T12:00Z</x:v></x:c>"
                  "<x:c t=\"d\" s=\"2\"><x:v>10:10:10.25</x:v></x:c>"
                  "<x:c t=\"d\" s=\"1\"><x:v>1899-12-30</x:v></x:c>"
                  "<x:c t=\"d\" s=\"1\"><x:v>2021-02-29</x:v></x:c></x:row>",
                  "",
                  "2021-01-01 10:10:10\t44197\t1900-02-28 12:00:00\t10:10:10.25\t1899-12-30\t"
                  "2021-02-29\r\n",
                  "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd hh:mm:ss\"/>"
                  "<numFmt numFmtId=\"165\" formatCode=\"hh:mm:ss.00\"/></numFmts>"
                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
                  "</cellXfs>"},
        // Strict OOXML writes times as ISO durations: days in the format.
        SheetCase{"IsoDurationsTakeTheCellsFormat",
                  "<x:row><x:c t=\"d\" s=\"1\"><x:v>PT24H0M0.000S</x:v></x:c>"
                  "<x:c t=\"d\" s=\"1\"><x:v>PT1H30M15.5S</x:v></x:c>"
                  "<x:c t=\"d\"><x:v>P1DT12H</x:v></x:c>"
                  "<x:c t=\"d\" s=\"1\"><x:v>P1Y</x:v></x:c></x:row>",
                  "", "24:00:00\t1:30:16\t1.5\tP1Y\r\n",
                  "<numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/></numFmts>"
                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>"},
        // Integers that General shows as written skip the formatter; the
        // others must still go through it.
        SheetCase{"IntegersUnderGeneral",
                  "<x:row><x:c><x:v>12345678901</x:v></x:c><x:c><x:v>-12345678901</x:v></x:c>"
                  "<x:c><x:v>123456789012</x:v></x:c><x:c><x:v>-0</x:v></x:c>"
                  "<x:c><x:v>007</x:v></x:c><x:c><x:v> +42 </x:v></x:c><x:c><x:v>0</x:v></x:c>"
                  "<x:c><x:v>1e3</x:v></x:c></x:row>",
                  "", "12345678901\t-12345678901\t1.23457E+11\t0\t7\t42\t0\t1000\r\n"},
        // Decimals that General shows as written skip the formatter; under
        // any other format (percent, date) they must go through it.
        SheetCase{"DecimalsUnderGeneralAndOtherFormats",
                  "<x:row><x:c><x:v>0.5</x:v></x:c><x:c s=\"1\"><x:v>0.5</x:v></x:c>"
                  "<x:c s=\"2\"><x:v>44197.5</x:v></x:c><x:c><x:v>-0.25</x:v></x:c>"
                  "<x:c><x:v>1.50</x:v></x:c><x:c><x:v>0.1234567891</x:v></x:c>"
                  "<x:c><x:v>2142.8571428571427</x:v></x:c></x:row>",
                  "", "0.5\t50%\t2021/1/1\t-0.25\t1.5\t0.123456789\t2142.857143\r\n",
                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"9\"/><xf numFmtId=\"14\"/>"
                  "</cellXfs>"},
        // Formatted numbers are found again by style and text: the same
        // text in another style is not the same field.
        SheetCase{"RecurringFormattedNumbers",
                  "<x:row><x:c s=\"1\"><x:v>0.5</x:v></x:c><x:c s=\"2\"><x:v>0.5</x:v></x:c>"
                  "<x:c s=\"1\"><x:v>0.5</x:v></x:c><x:c s=\"2\"><x:v>0.5</x:v></x:c>"
                  "<x:c s=\"1\"><x:v>0.50</x:v></x:c><x:c s=\"2\"><x:v>44197</x:v></x:c>"
                  "<x:c s=\"2\"><x:v>44197</x:v></x:c></x:row>",
                  "", "50%\t1900/1/0\t50%\t1900/1/0\t50%\t2021/1/1\t2021/1/1\r\n",
                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"9\"/><xf numFmtId=\"14\"/>"
                  "</cellXfs>"},
        // A shared string's field is made once and reused: the quoted and
        // the Chinese ones must come out the same every time.
        SheetCase{"RecurringSharedStrings",
                  "<x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c>"
                  "<x:c t=\"s\"><x:v>2</x:v></x:c></x:row>"
                  "<x:row><x:c t=\"s\"><x:v>2</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c>"
                  "<x:c t=\"s\"><x:v>0</x:v></x:c></x:row>",
                  "<si><t>a\"b</t></si><si><t>中</t></si><si><t>plain</t></si>",
                  "\"a\"\"b\"\t\xD6\xD0\tplain\r\nplain\t\xD6\xD0\t\"a\"\"b\"\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Find succeeds only after Keep for the same style and the exact same text. Style 2 and the
// shorter text "4419" miss the entry kept under style 1 with "44197".
TEST(RecentNumberFields, KeepsByStyleAndTextUntilAStyleRecursTooSeldom) {
    RecentNumberFields recent;
    // Find writes the kept field into this view; the view is only read after a Find that returned
    // true.
    std::string_view field;
    EXPECT_FALSE(recent.Find(1, "44197", field));
    recent.Keep(1, "44197", "2021/1/1");
    ASSERT_TRUE(recent.Find(1, "44197", field));
    EXPECT_EQ(field, "2021/1/1");
    EXPECT_FALSE(recent.Find(2, "44197", field));
    EXPECT_FALSE(recent.Find(1, "4419", field));
    // One character longer than kLongestText: such text is neither kept nor found, as the next
    // three lines check.
    const std::string longText(RecentNumberFields::kLongestText + 1, '1');
    EXPECT_FALSE(recent.Find(1, longText, field));
    recent.Keep(1, longText, "x");
    EXPECT_FALSE(recent.Find(1, longText, field));
    // A style of values that never recur is given up: even a kept one is
    // no longer found, and none is kept.
    for (int i = 0; i < 5000; ++i) {
        // 5000 different texts under style 3, none repeating. Each misses, so each is kept.
        const std::string text = std::to_string(100000 + i);
        // Find comes first so that Keep is only reached for text not already held, which is the
        // way a caller would use the pair.
        if (!recent.Find(3, text, field)) recent.Keep(3, text, text);
    }
    // After that run, style 3 counts as recurring too seldom: even a freshly kept "7" is not
    // found.
    recent.Keep(3, "7", "7");
    EXPECT_FALSE(recent.Find(3, "7", field));
}

// DecodeOoxmlEscapes rewrites _xHHHH_ escapes in place. _x005F_ stands for an underscore, so the
// text after it stays literal. A high and a low surrogate escape next to each other join into one
// code point. An unpaired half and _x0000_ each become U+FFFD. An escape cut short, like _xDC0 at
// the end, is kept as written.
TEST(OoxmlText, EscapesDecodeToCharacters) {
    // Each row pairs the escaped form in the XML with the text the decoder must leave.
    const struct {
        const char* written;
        const char* text;
    } cases[] = {
        {"a_x000D_b", "a\rb"},
        {"_x005F_x000D_", "_x000D_"},
        {"A_xD840__xDC00_B", "A\U00020000B"},  // a surrogate pair: one character
        {"_xdbff__xDFFF_", "\U0010FFFF"},
        {"A_xD840_B", "A\uFFFDB"},  // lone halves, either way round
        {"_xDC00__xD840_", "\uFFFD\uFFFD"},
        {"_xD840__xD840__xDC00_", "\uFFFD\U00020000"},
        {"_xD840__x0041_", "\uFFFDA"},
        {"_xD840__xDC0", "\uFFFD_xDC0"},
        {"_x0000_", "\uFFFD"},
    };
    // The written text is copied into a std::string, because the decoder changes its argument.
    for (const auto& c : cases) {
        std::string text = c.written;
        DecodeOoxmlEscapes(text);
        // The escaped input is streamed with a failure so that it identifies the row.
        EXPECT_EQ(text, c.text) << c.written;
    }
}

// IsoDurationDays returns whether the text is a duration and writes the length in days. PT90M is
// 90 minutes over 1440 minutes a day. A comma works as the decimal mark, so PT1,5H is 1.5 / 24. A
// W unit counts seven days.
TEST(IsoDate, DurationsInDays) {
    const struct {
        const char* text;
        // A negative expected value marks text that must be refused; durations themselves can
        // still be negative, as -PT12H below shows.
        double days;  // < 0: no duration
    } cases[] = {
        {"PT24H0M0.000S", 1},
        {"PT36H", 1.5},
        {"P1DT12H", 1.5},
        {"P2W", 14},
        {"PT90M", 90.0 / 1440},
        {"PT0.5S", 0.5 / 86400},
        {"PT1,5H", 1.5 / 24},
        {"P0D", 0},
        // Years and months have no fixed length; the rest is malformed.
        {"P1Y", -1},
        {"P1M", -1},
        {"PT1D", -1},
        {"P1H", -1},
        {"PT1S1M", -1},
        {"PT1H1H", -1},
        {"P", -1},
        {"PT", -1},
        {"P1DT", -1},
        {"PT.S", -1},
        {"PTH", -1},
        {"PT5", -1},
        {"2021-01-01", -1},
    };
    for (const auto& c : cases) {
        // Set before each call; on a refusal the value is not checked.
        double days = -1;
        // The return value must be true exactly for rows with a non-negative expected value.
        EXPECT_EQ(IsoDurationDays(c.text, days), c.days >= 0) << c.text;
        if (c.days >= 0) {
            EXPECT_DOUBLE_EQ(days, c.days) << c.text;
        }
    }
    // A leading minus sign negates the whole duration: twelve hours is half a day, so -0.5.
    double days = 0;
    ASSERT_TRUE(IsoDurationDays("-PT12H", days));
    EXPECT_DOUBLE_EQ(days, -0.5);
}

// A package laid out as other writers do: absolute targets, a sheet part not
// named sheetN.xml, a chart sheet first, the second sheet active, 1904 dates,
// custom formats in styles.
TEST(XlsxReader, WorkbookStructureOfOtherWriters) {
    // The package is assembled entry by entry, so its layout differs from what libxlsxwriter
    // writes.
    ZipBuilder zip;
    // A target starting with '/' is taken from the package root.
    zip.Add("_rels/.rels", RelsXml({{"rId1", "officeDocument", "/xl/workbook.xml"}}));
    // rId9's target has no leading slash, so it resolves against xl/ and names xl/ws/other.xml.
    zip.Add("xl/_rels/workbook.xml.rels",
            RelsXml({{"rId7", "chartsheet", "/xl/chartsheets/sheet1.xml"},
                     {"rId8", "worksheet", "/xl/ws/Data.xml"},
                     {"rId9", "worksheet", "ws/other.xml"},
                     {"rId3", "styles", "/xl/styles.xml"}}));
    // activeTab="2" points at Other, and date1904 switches the serials to the 1904 system. The
    // chart sheet is listed first but is not a worksheet.
    zip.Add(
        "xl/workbook.xml",
        std::string("<workbook xmlns=\"") + testing::kMainNs +
            "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<workbookPr date1904=\"true\"/><bookViews><workbookView activeTab=\"2\"/>"
            "</bookViews><sheets><sheet name=\"Chart\" sheetId=\"3\" r:id=\"rId7\"/>"
            "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId8\"/>"
            "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId9\"/></sheets></workbook>");
    // cellXfs index 1 uses the custom code 170 and index 2 the built-in code 14. Cells choose
    // their style through s, an index into cellXfs.
    zip.Add("xl/styles.xml",
            std::string("<styleSheet xmlns=\"") + testing::kMainNs +
                "\"><numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"yyyy/m/d\"/>"
                "</numFmts><cellStyleXfs><xf numFmtId=\"170\"/></cellStyleXfs>"
                "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/><xf numFmtId=\"14\"/></cellXfs>"
                "</styleSheet>");
    // The relationship names Data.xml but the entry is data.xml, so the part is found only because
    // case is ignored.
    zip.Add("xl/ws/data.xml",  // names match without regard to case
            std::string("<worksheet xmlns=\"") + testing::kMainNs +
                "\"><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c>"
                "<c r=\"B1\" s=\"2\"><v>366.5</v></c><c r=\"C1\" s=\"99\"><v>5</v></c>"
                "</row></sheetData></worksheet>");
    zip.Add("xl/ws/other.xml",
            std::string("<worksheet xmlns=\"") + testing::kMainNs +
                "\"><sheetData><row><c><v>9</v></c></row></sheetData></worksheet>");
    // The bytes must outlive the package read from memory, hence the named local.
    const std::string bytes = zip.Bytes();
    XlsxWorkbook book(ZipPackage::FromMemory(bytes));
    // The chart sheet is skipped, so only Data and Other count.
    ASSERT_EQ(book.WorksheetCount(), 2u);
    // A1 is serial 0 under yyyy/m/d and B1 is 366.5 under built-in 14, each shown with the
    // workbook's 1904 flag. C1 names style 99, which cellXfs does not have, and its 5 comes out as
    // written.
    EXPECT_EQ(book.UsedRangeText(0), Shown(NumberFormat("yyyy/m/d"), 0, true) + "\t" +
                                         Shown(NumberFormat::BuiltIn(14), 366.5, true) + "\t5\r\n");
    EXPECT_EQ(book.UsedRangeText(1), "9\r\n");
    // With two worksheets, index 2 is out of range and must throw WorkbookError.
    EXPECT_THROW(book.UsedRangeText(2), WorkbookError);
}

// Writes the bytes to a temporary book.xlsx, opens it and reads the first sheet. It returns the
// WorkbookError message from whichever step failed.
std::string ReasonFor(const std::string& bytes) {
    TempDir dir;
    testing::WriteFile(dir / "book.xlsx", bytes);
    try {
        // Opening and reading both sit inside the try, because some faults only show when the
        // sheet is read.
        auto book = OpenWorkbookFile(dir / "book.xlsx");
        book->UsedRangeText(0);
    } catch (const WorkbookError& error) {
        return error.what();
    }
    // The marker never contains any expected reason, so a package that loads without error fails
    // the check.
    return "(no error)";
}

// One malformed input and a fragment its error message must contain.
struct BadCase {
    const char* name;
    std::string bytes;
    const char* reason;  // a part of the expected reason
};

class BadXlsx : public ::testing::TestWithParam<BadCase> {};

// A substring match, so the expected fragment may omit details such as a part name in the message.
TEST_P(BadXlsx, FailsWithAClearReason) {
    const std::string reason = ReasonFor(GetParam().bytes);
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

// Keeping only the first half of a zip drops the central directory at its end, so the archive
// cannot be listed.
std::string Truncated() {
    const std::string whole = OneSheetPackage("<x:row><x:c><x:v>1</x:v></x:c></x:row>").Bytes();
    return whole.substr(0, whole.size() / 2);
}

// A package whose sheet part is given as raw deflate data, inflated size and
// CRC-32, each of which may be wrong.
enum class SheetDamage { Garbage, CutShort, WrongChecksum, WrongSize };

// The sheet entry is added raw with its own declared size and CRC-32, so each kind of damage
// touches one of the three and leaves the others right.
std::string DamagedSheet(SheetDamage damage) {
    const std::string sheet = std::string("<worksheet xmlns=\"") + testing::kMainNs +
                              "\"><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>";
    std::string deflated = ZipBuilder::Deflate(sheet);
    // CRC-32 of the uncompressed sheet XML, which a zip entry declares for its inflated data.
    auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(sheet.data()), static_cast<uInt>(sheet.size())));
    std::uint64_t size = sheet.size();
    switch (damage) {
        case SheetDamage::Garbage:
            deflated = "\x07" + deflated;  // a block of the reserved type
            break;
        case SheetDamage::CutShort:
            // Half the deflate stream ends before its final block, so inflation runs out of input.
            deflated.resize(deflated.size() / 2);
            break;
        case SheetDamage::WrongChecksum:
            // Flipping the lowest bit makes the declared checksum differ from that of the data
            // that inflates.
            crc ^= 1;
            break;
        case SheetDamage::WrongSize:
            // The declared inflated size becomes one byte more than the stream yields.
            ++size;
            break;
    }
    ZipBuilder zip;
    zip.Add("_rels/.rels", RelsXml({{"rId1", "officeDocument", "xl/workbook.xml"}}));
    zip.Add("xl/_rels/workbook.xml.rels",
            RelsXml({{"rId1", "worksheet", "worksheets/sheet1.xml"}}));
    zip.Add("xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>");
    // AddRaw takes the deflated bytes as they are, with the size and CRC given here rather than
    // computed.
    zip.AddRaw("xl/worksheets/sheet1.xml", deflated, size, crc);
    return zip.Bytes();
}

// The relationship points at worksheets/s.xml, but no entry of that name is added.
std::string WithoutSheetPart() {
    ZipBuilder zip;
    zip.Add("_rels/.rels", RelsXml({{"rId1", "officeDocument", "xl/workbook.xml"}}));
    zip.Add("xl/_rels/workbook.xml.rels", RelsXml({{"rId1", "worksheet", "worksheets/s.xml"}}));
    zip.Add("xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>");
    return zip.Bytes();
}

// The cases run from the archive level (empty, plain text, truncated, damaged entries) through the
// package structure down to single cells. TwoEntriesOfOneName adds a name that differs only in
// case from the existing sheet entry. FarCornerMakesTooMuchText stretches the used range from A1
// to XFD1048576. EntityDeclarations expects a refusal that names the DOCTYPE itself.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadXlsx,
    ::testing::Values(
        BadCase{"NotAWorkbook", "just some text\r\n", "不是 Excel 工作簿"},
        BadCase{"EmptyFile", "", "文件为空"},
        BadCase{"TruncatedArchive", Truncated(), "文件已损坏或不完整"},
        BadCase{"SheetDataGarbled", DamagedSheet(SheetDamage::Garbage), "工作表解压失败"},
        BadCase{"SheetDataCutShort", DamagedSheet(SheetDamage::CutShort), "工作表解压失败"},
        BadCase{"SheetChecksumWrong", DamagedSheet(SheetDamage::WrongChecksum), "工作表解压失败"},
        BadCase{"SheetSizeWrong", DamagedSheet(SheetDamage::WrongSize), "工作表解压失败"},
        BadCase{"ZipWithoutWorkbook", ZipBuilder().Add("a.txt", "x").Bytes(), "没有工作簿"},
        // A Word document is a package whose main part is no workbook: it has
        // no first worksheet, but that would hide what it is.
        BadCase{
            "WordDocument",
            ZipBuilder()
                .Add("_rels/.rels", RelsXml({{"rId1", "officeDocument", "word/document.xml"}}))
                .Add("word/document.xml", "<w:document xmlns:w=\"urn:w\"><w:body/></w:document>")
                .Bytes(),
            "不是 Excel 工作簿：这是 Word 文档"},
        BadCase{"TwoEntriesOfOneName",
                OneSheetPackage("<x:row><x:c><x:v>1</x:v></x:c></x:row>")
                    .Add("XL/Worksheets/Sheet1.xml", "<worksheet/>")
                    .Bytes(),
                "压缩包中有两个同名的部件（"},
        BadCase{"MissingSheetPart", WithoutSheetPart(), "缺少工作表"},
        BadCase{"MalformedXml", OneSheetPackage("<x:row><x:c><x:v>1</x:c></x:row>").Bytes(),
                "XML 格式错误"},
        BadCase{"SharedStringIndexOutOfRange",
                OneSheetPackage("<x:row><x:c t=\"s\"><x:v>5</x:v></x:c></x:row>",
                                "<si><t>only</t></si>")
                    .Bytes(),
                "共享字符串索引 5 超出范围"},
        // The cells are shown on a second thread: a fault among them still
        // wins over a later fault in the XML, as it comes first in the sheet.
        BadCase{"CellFaultBeforeMalformedXml",
                OneSheetPackage("<x:row><x:c t=\"s\"><x:v>5</x:v></x:c></x:row><x:row><x:c>",
                                "<si><t>only</t></si>")
                    .Bytes(),
                "共享字符串索引 5 超出范围"},
        BadCase{"BadCellReference",
                OneSheetPackage("<x:row><x:c r=\"A0\"><x:v>1</x:v></x:c></x:row>").Bytes(),
                "单元格位置无效"},
        BadCase{"BadNumber", OneSheetPackage("<x:row><x:c><x:v>1e</x:v></x:c></x:row>").Bytes(),
                "数值无效"},
        BadCase{"FarCornerMakesTooMuchText",
                OneSheetPackage("<x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row>"
                                "<x:row r=\"1048576\"><x:c r=\"XFD1048576\"><x:v>1</x:v></x:c>"
                                "</x:row>")
                    .Bytes(),
                "超过 1024 MiB 上限"},
        BadCase{"EntityDeclarations",
                ZipBuilder()
                    .Add("_rels/.rels", RelsXml({{"rId1", "officeDocument", "xl/workbook.xml"}}))
                    .Add("xl/workbook.xml",
                         "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                         "<workbook>&b;</workbook>")
                    .Bytes(),
                "DOCTYPE"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Every part of a package whose first sheet holds "1" in A1, with the
// `replaced` parts' content instead.
std::string PackageWithParts(const std::map<std::string, std::string>& replaced) {
    // Default parts of a minimal package, keyed by entry name: one sheet holding 1 in A1, a shared
    // string table and a single style.
    std::map<std::string, std::string> parts = {
        {"_rels/.rels", RelsXml({{"rId1", "officeDocument", "xl/workbook.xml"}})},
        {"xl/_rels/workbook.xml.rels", RelsXml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                {"rId2", "sharedStrings", "sharedStrings.xml"},
                                                {"rId3", "styles", "styles.xml"}})},
        {"xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>"},
        {"xl/sharedStrings.xml", "<sst><si><t>a</t></si></sst>"},
        {"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"0\"/></cellXfs></styleSheet>"}};
    // A replaced part overwrites the default of the same name; a name not among the defaults is
    // added as a new part.
    for (const auto& [part, content] : replaced) parts[part] = content;
    ZipBuilder zip;
    // A std::map iterates in name order, so the entries go into the zip sorted by name.
    for (const auto& [name, bytes] : parts) zip.Add(name, bytes);
    return zip.Bytes();
}

// Shorthand for replacing a single part.
std::string PackageWithPart(const std::string& part, const std::string& content) {
    return PackageWithParts({{part, content}});
}

// Only the main namespace's workbookPr sets the date system: Excel 2013 and
// later add an x15:workbookPr of their own to the extension list.
TEST(XlsxReader, DateSystemComesFromTheMainWorkbookProperties) {
    // An extension element holding a workbookPr of another namespace, appended to several of the
    // cases below.
    const std::string x15 =
        "<extLst><ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
        "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
        "<x15:workbookPr chartTrackingRefBase=\"1\"/></ext></extLst>";
    // The sheet element's r: prefix is used here as the other cases in this file use it.
    const std::string sheets = "<sheets><sheet r:id=\"rId1\"/></sheets>";
    const std::string transitional = testing::kMainNs;
    const std::string strict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    // Each case pairs a workbook part with how serial 43708 under built-in format 14 must be
    // shown. In the 1900 system that is 2019/8/31; the 1904 system counts 1462 days later, so the
    // same serial shows 2023/9/1.
    const struct {
        std::string workbook;
        const char* shown;
    } cases[] = {
        {"<workbook xmlns=\"" + transitional + "\"><workbookPr date1904=\"1\"/>" + sheets + x15 +
             "</workbook>",
         "2023/9/1"},
        {"<x:workbook xmlns:x=\"" + transitional + "\"><x:workbookPr date1904=\"true\"/>" +
             "<x:sheets><x:sheet r:id=\"rId1\"/></x:sheets>" + x15 + "</x:workbook>",
         "2023/9/1"},
        {"<workbook xmlns=\"" + strict + "\"><workbookPr date1904=\"1\"/>" + sheets + x15 +
             "</workbook>",
         "2023/9/1"},
        // The extension comes first and the main element says nothing.
        {"<workbook xmlns=\"" + transitional + "\">" + x15 + "<workbookPr/>" + sheets +
             "</workbook>",
         "2019/8/31"},
        // An element of another namespace cannot set it either.
        {"<workbook xmlns=\"" + transitional +
             "\" xmlns:o=\"urn:other\">"
             "<o:workbookPr date1904=\"1\"/>" +
             sheets + "</workbook>",
         "2019/8/31"},
    };
    // Every case swaps in the same sheet and styles, so only the workbook part differs from case
    // to case.
    for (const auto& c : cases) {
        // The failing workbook XML is streamed so the case can be told apart.
        EXPECT_EQ(FirstSheetText(PackageWithParts(
                      {{"xl/workbook.xml", c.workbook},
                       {"xl/worksheets/sheet1.xml",
                        "<worksheet><sheetData><row><c s=\"1\"><v>43708</v></c></row></sheetData>"
                        "</worksheet>"},
                       {"xl/styles.xml",
                        "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                        "</styleSheet>"}})),
                  std::string(c.shown) + "\r\n")
            << c.workbook;
    }
}

// Only the first sheet is exported: a broken entry after it must not fail
// the workbook, while a broken entry in its place still does.
TEST(XlsxReader, BrokenSheetEntryFailsOnlyWhenRead) {
    // Builds a package whose workbook part lists the given sheet elements.
    const auto book = [](const std::string& sheets) {
        return PackageWithPart("xl/workbook.xml",
                               "<workbook><sheets>" + sheets + "</sheets></workbook>");
    };
    const std::string good = "<sheet r:id=\"rId1\"/>";
    // A sheet whose relationship id is empty.
    const std::string broken = "<sheet r:id=\"\"/>";
    // The broken entry and a bare sheet come after the good one, so reading the first sheet still
    // gives 1.
    EXPECT_EQ(FirstSheetText(book(good + broken + "<sheet/>")), "1\r\n");
    // With the broken entry first, the reason quotes the empty id inside its parentheses.
    EXPECT_EQ(ReasonFor(book(broken + good)), "工作簿中的工作表缺少关系（）");
}

// `depth` elements, each inside the one before, closed or left open.
std::string Nested(std::size_t depth, bool closed) {
    // Each level adds "<a>", so 200000 levels take 600000 bytes before any closing tag.
    std::string xml;
    for (std::size_t i = 0; i < depth; ++i) xml += "<a>";
    for (std::size_t i = 0; closed && i < depth; ++i) xml += "</a>";
    return xml;
}

// One part made too deep, and the part's name as it must appear in the reason.
struct DeepCase {
    const char* name;
    std::string part;
    std::string content;
    std::string what;  // how the reason names the part
};

class DeepXml : public ::testing::TestWithParam<DeepCase> {};

// Far deeper than the cap: without it the parser would first use memory
// for every level, then fail at the end (or succeed) with another reason.
TEST_P(DeepXml, FailsAtTheNestingLimit) {
    // The reason must match exactly, the depth limit included, so a parser that failed later for
    // another cause would not pass.
    const std::string reason = ReasonFor(PackageWithPart(GetParam().part, GetParam().content));
    EXPECT_EQ(reason, GetParam().what + "的 XML 元素嵌套超过 " + std::to_string(kXmlDepthLimit) +
                          " 层上限");
}

// Far more levels than kXmlDepthLimit, for both the closed and the left-open variants.
constexpr std::size_t kDeep = 200000;

// Each part the reader parses gets a nested run. Closed and left-open runs both fail at the cap,
// before the missing end tags could be noticed.
INSTANTIATE_TEST_SUITE_P(
    Parts, DeepXml,
    ::testing::Values(
        DeepCase{"Sheet", "xl/worksheets/sheet1.xml",
                 "<worksheet><sheetData><row><c><v>1</v></c></row>" + Nested(kDeep, true) +
                     "</sheetData></worksheet>",
                 "工作表"},
        DeepCase{"SheetLeftOpen", "xl/worksheets/sheet1.xml",
                 "<worksheet><sheetData>" + Nested(kDeep, false), "工作表"},
        DeepCase{"SharedStrings", "xl/sharedStrings.xml",
                 "<sst><si><t>a</t>" + Nested(kDeep, true) + "</si></sst>", "共享字符串表"},
        DeepCase{"Styles", "xl/styles.xml", "<styleSheet>" + Nested(kDeep, false), "样式部件"},
        DeepCase{"Workbook", "xl/workbook.xml",
                 "<workbook><sheets><sheet r:id=\"rId1\"/></sheets>" + Nested(kDeep, true) +
                     "</workbook>",
                 "工作簿部件"},
        DeepCase{"PackageRelationships", "_rels/.rels", "<Relationships>" + Nested(kDeep, false),
                 "关系部件"},
        DeepCase{"WorkbookRelationships", "xl/_rels/workbook.xml.rels",
                 "<Relationships>" + Nested(kDeep, true) + "</Relationships>", "关系部件"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// styleSheet is one level, so kXmlDepthLimit - 1 nested elements inside it reach exactly the limit
// and must still be read.
TEST(DeepXml, NestingUpToTheLimitIsRead) {
    const std::string styles = "<styleSheet><cellXfs><xf numFmtId=\"0\"/></cellXfs>" +
                               Nested(kXmlDepthLimit - 1, true) + "</styleSheet>";
    EXPECT_EQ(FirstSheetText(PackageWithPart("xl/styles.xml", styles)), "1\r\n");
}

// Rows enough for many batches of cells, some of their values long: the
// batches must reach the layout whole and in order.
std::string ManyRows(int rows, std::string& expected) {
    // Row r holds r in A, an inline string in B and a shared string index in C. B is "t" followed
    // by (r % 7) * 300 x characters, at most 1800. C's index is r % 2: 0 picks "even", 1 picks the
    // second item of the table the callers pass.
    std::string sheetData;
    for (int r = 1; r <= rows; ++r) {
        const std::string n = std::to_string(r);
        // Lengths cycle through 0, 300, ... 1800, so the long values land in different batches.
        const std::string longText(static_cast<std::size_t>(r % 7) * 300, 'x');
        sheetData += "<x:row r=\"" + n + "\"><x:c r=\"A" + n + "\"><x:v>" + n +
                     "</x:v></x:c><x:c r=\"B" + n + "\" t=\"inlineStr\"><x:is><x:t>t" + longText +
                     "</x:t></x:is></x:c><x:c r=\"C" + n + "\" t=\"s\"><x:v>" +
                     std::to_string(r % 2) + "</x:v></x:c></x:row>";
        // The expected text grows in step with the XML, so the caller gets both from one call.
        expected += n + "\tt" + longText + "\t" + (r % 2 == 0 ? "even" : "\xC6\xE6") + "\r\n";
    }
    return sheetData;
}

// Runs once for each encryption scheme the support code can produce.
class PasswordProtectedXlsx : public ::testing::TestWithParam<testing::encryption::OoxmlScheme> {};

// An .xlsx with the default open password is read as the spreadsheet opens
// it, without a question; one with another password is refused. The package
// spans several of agile encryption's 4096-byte segments.
TEST_P(PasswordProtectedXlsx, DefaultPasswordIsReadAnotherRefused) {
    using namespace testing::encryption;
    // 1000 rows with long values make a package big enough to span several 4096-byte segments.
    std::string expected;
    const std::string package =
        OneSheetPackage(ManyRows(1000, expected), "<si><t>even</t></si><si><t>奇</t></si>").Bytes();
    // Guards the premise: fewer than four segments would not exercise the crossing from one
    // segment to the next.
    ASSERT_GT(package.size(), 3 * 4096u);
    TempDir dir;
    // Encrypted with kDefaultPassword, the file must open and read like the plain package.
    testing::WriteFile(dir / "book.xlsx", EncryptedXlsx(GetParam(), kDefaultPassword, package));
    EXPECT_EQ(OpenWorkbookFile(dir / "book.xlsx")->UsedRangeText(0), expected);
    // Any other password gives the encrypted-workbook refusal, checked word for word.
    EXPECT_EQ(ReasonFor(EncryptedXlsx(GetParam(), "secret", package)),
              "工作簿已加密（设有打开密码），无法读取");
}

INSTANTIATE_TEST_SUITE_P(Schemes, PasswordProtectedXlsx,
                         ::testing::Values(testing::encryption::OoxmlScheme::Standard,
                                           testing::encryption::OoxmlScheme::Agile),
                         [](const auto& testCase) {
                             // Names the two instantiations after the scheme.
                             return testCase.param == testing::encryption::OoxmlScheme::Standard
                                        ? std::string("Standard")
                                        : std::string("Agile");
                         });

// `from` replaced by `to` in `text`, once.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // Only the first occurrence is replaced; a missing pattern is reported with the text sought.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// The compound file with the stream size of its directory entry named
// `name` (in UTF-16, as the directory holds it) set to `size`.
std::string WithStreamSize(std::string file, std::string_view name, std::uint32_t size) {
    // Finds the entry by its name in UTF-16LE, made by putting a zero byte after each character,
    // which is right only for ASCII names.
    std::string utf16;
    for (char c : name) utf16 += std::string{c, '\0'};
    const std::size_t entry = file.find(utf16);
    EXPECT_NE(entry, std::string::npos);
    // In a compound file directory entry the name starts the entry and the stream size sits 120
    // bytes in. The four bytes are written little-endian.
    for (int i = 0; i < 4; ++i) file[entry + 120 + i] = static_cast<char>(size >> (8 * i));
    return file;
}

// Fields of an encryption header that ask for too much are refused for what
// they are, before anything of their size is allocated or spun.
TEST(EncryptedXlsxHeader, HostileFieldsAreRefusedForWhatTheyAre) {
    using namespace testing::encryption;
    // The smallest one-sheet package, since these cases only test the header and size fields.
    const std::string package = OneSheetPackage("<x:row><x:c><x:v>1</x:v></x:c></x:row>").Bytes();
    std::string encrypted;
    // AgileEncryption returns the EncryptionInfo XML and fills encrypted with the EncryptedPackage
    // stream.
    const std::string info = AgileEncryption(kDefaultPassword, package, encrypted);
    // Wraps the given info and body in a compound file the way an encrypted workbook holds them.
    const auto book = [&](const std::string& agileInfo, const std::string& body) {
        return testing::biff::CompoundFile(
            {{"EncryptionInfo", agileInfo}, {"EncryptedPackage", body}});
    };
    // Each case changes one field. keyBits becomes a length AES does not use. spinCount is first
    // past any number, then one past 10000000. The first eight bytes of the encrypted stream, its
    // declared size, become 0x7FFFFFFF. The directory's stream size is pointed past the file.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"KeyOfFourBillionBits",
         book(Replaced(info, "keyBits=\"256\"", "keyBits=\"4294967288\""), encrypted),
         "文件已损坏（加密信息的 keyBits 为 4294967288，不是 AES 的密钥长度）"},
        {"SpinCountPastNumbers",
         book(Replaced(info, "spinCount=\"1000\"", "spinCount=\"99999999999\""), encrypted),
         "文件已损坏（加密信息的 spinCount 超出范围）"},
        {"SpinCountPastTheMost",
         book(Replaced(info, "spinCount=\"1000\"", "spinCount=\"10000001\""), encrypted),
         "文件已损坏（加密信息的 spinCount 超过 10000000 次上限）"},
        {"PackageSizeFieldLies",
         book(info, Replaced(encrypted, encrypted.substr(0, 8),
                             std::string("\xFF\xFF\xFF\x7F\0\0\0\0", 8))),
         "文件已损坏或不完整（加密数据被截断）"},
        {"StreamSizeLies", WithStreamSize(book(info, encrypted), "EncryptedPackage", 0x7FFFFFF0),
         "文件已损坏（EncryptedPackage 流的目录项无效，大小或位置超出文件）"},
    };
    // Each reason must match in full, so every case is refused for its own field and not by a
    // later fault.
    for (const auto& c : cases) {
        EXPECT_EQ(ReasonFor(c.bytes), c.reason) << c.name;
    }
}

// 6000 rows make many batches of cells; the text must match row for row, in order.
TEST(XlsxReader, SheetOfManyBatches) {
    std::string expected;
    const std::string sheetData = ManyRows(6000, expected);
    EXPECT_EQ(FirstSheetText(
                  OneSheetPackage(sheetData, "<si><t>even</t></si><si><t>奇</t></si>").Bytes()),
              expected);
}

// The bad number in row 1 comes before 20000 good rows: the reader must stop with that fault, not
// finish the sheet.
TEST(XlsxReader, FaultInAnEarlyBatchStopsTheRead) {
    std::string expected;
    const std::string sheetData =
        "<x:row r=\"1\"><x:c r=\"A1\"><x:v>1e</x:v></x:c></x:row>" + ManyRows(20000, expected);
    // Two empty shared string items are enough for the indices 0 and 1 that ManyRows uses.
    const std::string reason = ReasonFor(OneSheetPackage(sheetData, "<si/><si/>").Bytes());
    EXPECT_NE(reason.find("数值无效"), std::string::npos) << reason;
}

// 1100 MiB of spaces inside <sheetData>, in a file of about a megabyte.
TEST(XlsxReaderBomb, SheetInflatingPastItsLimitFailsEarly) {
    // One mebibyte of spaces, deflated once and repeated 1100 times: the file stays small but
    // inflates to 1100 MiB.
    const std::string mebibyte(1 << 20, ' ');
    // The full flush ends the block on a byte boundary, which lets repeated copies join into one
    // deflate stream.
    const std::string block = ZipBuilder::Deflate(mebibyte, Z_FULL_FLUSH);
    const std::string head = ZipBuilder::Deflate(
        std::string("<worksheet xmlns=\"") + testing::kMainNs + "\"><sheetData>", Z_FULL_FLUSH);
    std::string deflated = head;
    for (int i = 0; i < 1100; ++i) deflated += block;
    // The closing tags come last, so the sheet is well formed if it is ever inflated whole.
    deflated += ZipBuilder::Deflate("</sheetData></worksheet>");
    ZipBuilder zip = OneSheetPackage("");
    ZipBuilder bomb;
    bomb.Add("_rels/.rels", RelsXml({{"rId1", "officeDocument", "xl/workbook.xml"}}));
    bomb.Add("xl/_rels/workbook.xml.rels",
             RelsXml({{"rId1", "worksheet", "worksheets/sheet1.xml"}}));
    bomb.Add("xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>");
    // The declared size is the true 1100 MiB and the CRC is left as 0. The reader must stop on the
    // inflated size before any checksum could be compared.
    bomb.AddRaw("xl/worksheets/sheet1.xml", deflated, 1100ull << 20, 0);
    const std::string bytes = bomb.Bytes();
    // Guards the premise that the archive itself is small.
    ASSERT_LT(bytes.size(), 4u << 20);
    // ReasonFor runs again only for the failure message, so the reason is shown when the check
    // fails.
    EXPECT_NE(ReasonFor(bytes).find("工作表解压后超过 1024 MiB 上限"), std::string::npos)
        << ReasonFor(bytes);
}

}  // namespace
}  // namespace lanxi::workbook

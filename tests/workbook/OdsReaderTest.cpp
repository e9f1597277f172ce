/*
 * Tests the ODS workbook reader by building OpenDocument spreadsheet packages in memory from XML
 * fragments and opening them with OdsWorkbook or OpenWorkbookFile. Each test compares a sheet's
 * used-range text with an expected string, in which cells are joined by tabs and each row ends in
 * CRLF. Row, Cell and Styled assemble content.xml pieces, and the k constants hold the number
 * styles those cell styles point to. OdsSheet cases each pair styles and rows with the first
 * sheet's expected text. OdsRefusal cases write bytes to a temporary file and require that the
 * thrown WorkbookError message contains a given reason.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/OdsPackage.h"
#include "tests/support/TestFiles.h"
#include "workbook/ods/OdsWorkbook.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/SheetTextForm.h"
#include "workbook/sheet/WorkbookFile.h"

namespace lanxi::workbook {
namespace {

using testing::OdsContent;
using testing::OdsPackage;
using testing::OdsTable;
using testing::TempDir;
using testing::ZipBuilder;

// The first table's text, in UTF-8 for readable expectations.
std::string FirstSheet(const std::string& bytes) {
    // The text form is switched to UTF-8 before the book is built and stays set while the sheet is
    // read, so UsedRangeText returns UTF-8 that can be compared with the literal expectations.
    const SheetTextFormScope utf8(SheetTextForm::Utf8);
    OdsWorkbook book(ZipPackage::FromMemory(bytes));
    // This check is non-fatal because the function returns a value. A zero count is recorded as a
    // failure, but the call to UsedRangeText(0) still runs afterwards.
    EXPECT_GE(book.WorksheetCount(), 1u);
    // Only sheet 0 is read; the OdsSheet cases all describe a single table.
    return book.UsedRangeText(0);
}

// The attributes are appended straight after the tag name, so a non-empty value must start with a
// space. For example, " table:number-rows-repeated=\"2\"" gives <table:table-row
// table:number-rows-repeated="2">, while the default gives a bare <table:table-row>.
std::string Row(const std::string& cells, const std::string& attributes = "") {
    return "<table:table-row" + attributes + ">" + cells + "</table:table-row>";
}

// A cell with a value and the text the writer saved with it.
std::string Cell(const std::string& attributes, const std::string& saved) {
    // Unlike Row, this inserts the separating space itself, so attributes come without a leading
    // space. The saved text becomes a single text:p paragraph, which is the text the expectations
    // fall back to when a style cannot be reproduced.
    return "<table:table-cell " + attributes + "><text:p>" + saved + "</text:p></table:table-cell>";
}

// Builds an automatic table-cell style named cellStyle, with Default as its parent, that links to
// the number style dataStyle. A cell picks it up through table:style-name="cellStyle".
std::string Styled(const std::string& cellStyle, const std::string& dataStyle) {
    return "<style:style style:name=\"" + cellStyle +
           "\" style:family=\"table-cell\" style:parent-style-name=\"Default\" "
           "style:data-style-name=\"" +
           dataStyle + "\"/>";
}

// Number styles as a desktop suite writes them for its common formats.
const std::string kDate =
    "<number:date-style style:name=\"N37\" number:automatic-order=\"true\">"
    "<number:year number:style=\"long\"/><number:text>-</number:text>"
    "<number:month number:style=\"long\"/><number:text>-</number:text>"
    "<number:day number:style=\"long\"/></number:date-style>";
// Month and day carry no long style, so they are shown without a leading zero. 2024-03-05T13:07:00
// becomes 2024年3月5日 13:07, with the hours and minutes padded.
const std::string kChineseDateTime =
    "<number:date-style style:name=\"N79\" number:language=\"zh\" number:country=\"CN\">"
    "<number:year number:style=\"long\"/><number:text>年</number:text><number:month/>"
    "<number:text>月</number:text><number:day/><number:text>日 </number:text>"
    "<number:hours number:style=\"long\"/><number:text>:</number:text>"
    "<number:minutes number:style=\"long\"/></number:date-style>";
// Every part uses the long style, so each is two digits; PT13H05M09S shows as 13:05:09.
const std::string kTime =
    "<number:time-style style:name=\"N41\"><number:hours number:style=\"long\"/>"
    "<number:text>:</number:text><number:minutes number:style=\"long\"/>"
    "<number:text>:</number:text><number:seconds number:style=\"long\"/></number:time-style>";
// Because truncate-on-overflow is false, the hours are not wrapped at a day. PT36H30M00S shows as
// 36:30 rather than 12:30.
const std::string kDuration =
    "<number:time-style style:name=\"N46\" number:truncate-on-overflow=\"false\">"
    "<number:hours number:style=\"long\"/><number:text>:</number:text>"
    "<number:minutes number:style=\"long\"/></number:time-style>";
// Always two decimals and at least one integer digit. The value 0.125 is multiplied by 100 and
// shown as 12.50%.
const std::string kPercent =
    "<number:percentage-style style:name=\"N11\"><number:number number:decimal-places=\"2\" "
    "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\"/>"
    "<number:text>%</number:text></number:percentage-style>";
// N108 is the style that cells use. Its map hands values >= 0 to the volatile N108P0, which gives
// 1234.5 as ¥1,234.50. Other values use N108's own content: a literal minus, the symbol, then the
// grouped number, so -1234.5 gives -¥1,234.50.
const std::string kCurrency =
    "<number:currency-style style:name=\"N108P0\" style:volatile=\"true\" "
    "number:language=\"zh\" "
    "number:country=\"CN\"><number:currency-symbol>¥</number:currency-symbol>"
    "<number:number number:decimal-places=\"2\" number:min-decimal-places=\"2\" "
    "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:currency-style>"
    "<number:currency-style style:name=\"N108\" number:language=\"zh\" number:country=\"CN\">"
    "<style:text-properties fo:color=\"#ff0000\"/><number:text>-</number:text>"
    "<number:currency-symbol>¥</number:currency-symbol>"
    "<number:number number:decimal-places=\"2\" number:min-decimal-places=\"2\" "
    "number:min-integer-digits=\"1\" number:grouping=\"true\"/>"
    "<style:map style:condition=\"value()&gt;=0\" style:apply-style-name=\"N108P0\"/>"
    "</number:currency-style>";
// Grouping with no decimals rounds the value. 1234567.8 becomes 1,234,568.
const std::string kThousands =
    "<number:number-style style:name=\"N3\"><number:number number:decimal-places=\"0\" "
    "number:min-decimal-places=\"0\" number:min-integer-digits=\"1\" number:grouping=\"true\"/>"
    "</number:number-style>";
// Up to three decimals but at least one. 2.5 stays 2.5, while 3.14159 is rounded to 3.142.
const std::string kUpToThreePlaces =
    "<number:number-style style:name=\"N4\"><number:number number:decimal-places=\"3\" "
    "loext:min-decimal-places=\"1\" number:min-integer-digits=\"1\"/></number:number-style>";
// N5 is the style that cells use. Its maps send values > 0 to N5P0, with one decimal, and values <
// 0 to N5P1, with one decimal in parentheses. When neither condition holds, N5's own literal text
// is shown, so 2, -2 and 0 give 2.0, (2.0) and 零.
const std::string kThreeSections =
    "<number:number-style style:name=\"N5P0\" style:volatile=\"true\"><number:number "
    "number:decimal-places=\"1\" number:min-integer-digits=\"1\"/></number:number-style>"
    "<number:number-style style:name=\"N5P1\" style:volatile=\"true\"><number:text>(</number:text>"
    "<number:number number:decimal-places=\"1\" number:min-integer-digits=\"1\"/>"
    "<number:text>)</number:text></number:number-style>"
    "<number:number-style style:name=\"N5\"><number:text>零</number:text>"
    "<style:map style:condition=\"value()&gt;0\" style:apply-style-name=\"N5P0\"/>"
    "<style:map style:condition=\"value()&lt;0\" style:apply-style-name=\"N5P1\"/>"
    "</number:number-style>";
// text-content marks where the cell's string goes after the literal prefix, so the string A7 is
// shown as 编号：A7.
const std::string kLabelledText =
    "<number:text-style style:name=\"N100\"><number:text>编号：</number:text>"
    "<number:text-content/></number:text-style>";
// A transliteration format that the expectations treat as unreproducible, so the saved text 一百二十三
// is shown for 123.
const std::string kChineseNumerals =
    "<number:number-style style:name=\"N200\" number:transliteration-format=\"一\" "
    "number:transliteration-language=\"zh\"><number:number number:min-integer-digits=\"1\"/>"
    "</number:number-style>";
// Textual long month names in a German locale. The expected output keeps the saved text 5. März
// instead of formatting the date.
const std::string kGermanMonth =
    "<number:date-style style:name=\"N201\" number:language=\"de\" number:country=\"DE\">"
    "<number:day/><number:text>. </number:text><number:month number:textual=\"true\" "
    "number:style=\"long\"/></number:date-style>";
// Short textual month in an English locale. The expected output keeps the saved text Mar 5.
const std::string kEnglishMonth =
    "<number:date-style style:name=\"N202\" number:language=\"en\" number:country=\"US\">"
    "<number:month number:textual=\"true\"/><number:text> </number:text><number:day/>"
    "</number:date-style>";
// Two decimals and a two-digit exponent, so 12345 shows as 1.23E+04.
const std::string kScientific =
    "<number:number-style style:name=\"N203\"><number:scientific-number "
    "number:decimal-places=\"2\" "
    "number:min-integer-digits=\"1\" number:min-exponent-digits=\"2\"/></number:number-style>";
// With min-integer-digits 0 the whole part is still shown when it is non-zero. 1.5 gives 1 1/2.
const std::string kFraction =
    "<number:number-style style:name=\"N204\"><number:fraction number:min-integer-digits=\"0\" "
    "number:min-numerator-digits=\"1\" number:min-denominator-digits=\"1\"/></number:number-style>";
// A boolean number style. The ValueTypes case applies it to one cell and leaves the other
// unstyled, and both show TRUE or FALSE.
const std::string kBoolean =
    "<number:boolean-style style:name=\"N99\"><number:boolean/></number:boolean-style>";

// One row of the parameterized cell table. name names the generated test through the lambda at the
// end of the instantiation, so each name must be unique and usable as a test name.
struct OdsCase {
    const char* name;
    // This string is passed as the first argument of OdsPackage, ahead of the table.
    std::string styles;  // number styles and cell styles of content.xml
    // Table rows that are wrapped in a table by OdsTable. They may also include wrapper elements
    // such as header-rows or row-groups.
    std::string rows;
    // The whole used range of the first sheet. A cell containing a line break is quoted, as in the
    // ParagraphsAndSpaces case.
    std::string expected;
    // Makes gtest print only the case name in failure output, rather than a byte dump of the
    // strings.
    friend void PrintTo(const OdsCase& c, std::ostream* os) { *os << c.name; }
};

class OdsSheet : public ::testing::TestWithParam<OdsCase> {};

// One test body serves every OdsCase. All cell behaviour is carried by the parameters.
TEST_P(OdsSheet, ShowsCellsAsTheSpreadsheetDoes) {
    const OdsCase& c = GetParam();
    // The package is built from the case's styles and a single table, serialized to bytes, and
    // read back through FirstSheet.
    EXPECT_EQ(FirstSheet(OdsPackage(c.styles, OdsTable(c.rows)).Bytes()), c.expected);
}

// The saved texts (text:p) are what the writer showed; where a style maps,
// the value through it must agree with them.
INSTANTIATE_TEST_SUITE_P(
    Cells, OdsSheet,
    ::testing::Values(
        OdsCase{"ValueTypes", kBoolean + Styled("ce1", "N99"),
                Row(Cell("office:value-type=\"float\" office:value=\"42\"", "42") +
                    Cell("office:value-type=\"float\" office:value=\"3.5\"", "3.5") +
                    Cell("office:value-type=\"string\"", "名称") +
                    Cell("table:style-name=\"ce1\" office:value-type=\"boolean\" "
                         "office:boolean-value=\"true\"",
                         "TRUE") +
                    Cell("office:value-type=\"boolean\" office:boolean-value=\"false\"", "FALSE")),
                "42\t3.5\t名称\tTRUE\tFALSE\r\n"},
        OdsCase{"DatesAndTimes",
                kDate + kChineseDateTime + kTime + kDuration + Styled("ce1", "N37") +
                    Styled("ce2", "N79") + Styled("ce3", "N41") + Styled("ce4", "N46"),
                Row(Cell("table:style-name=\"ce1\" office:value-type=\"date\" "
                         "office:date-value=\"2024-03-05\"",
                         "2024-03-05") +
                    Cell("table:style-name=\"ce2\" office:value-type=\"date\" "
                         "office:date-value=\"2024-03-05T13:07:00\"",
                         "2024年3月5日 13:07") +
                    Cell("table:style-name=\"ce3\" office:value-type=\"time\" "
                         "office:time-value=\"PT13H05M09S\"",
                         "13:05:09") +
                    Cell("table:style-name=\"ce4\" office:value-type=\"time\" "
                         "office:time-value=\"PT36H30M00S\"",
                         "36:30")),
                "2024-03-05\t2024年3月5日 13:07\t13:05:09\t36:30\r\n"},
        OdsCase{"NumberFormats",
                kPercent + kCurrency + kThousands + kUpToThreePlaces + kScientific + kFraction +
                    Styled("ce1", "N11") + Styled("ce2", "N108") + Styled("ce3", "N3") +
                    Styled("ce4", "N4") + Styled("ce5", "N203") + Styled("ce6", "N204"),
                Row(Cell("table:style-name=\"ce1\" office:value-type=\"percentage\" "
                         "office:value=\"0.125\"",
                         "12.50%") +
                    Cell("table:style-name=\"ce2\" office:value-type=\"currency\" "
                         "office:currency=\"CNY\" office:value=\"1234.5\"",
                         "¥1,234.50") +
                    Cell("table:style-name=\"ce2\" office:value-type=\"currency\" "
                         "office:currency=\"CNY\" office:value=\"-1234.5\"",
                         "-¥1,234.50") +
                    Cell("table:style-name=\"ce3\" office:value-type=\"float\" "
                         "office:value=\"1234567.8\"",
                         "1,234,568") +
                    Cell("table:style-name=\"ce4\" office:value-type=\"float\" "
                         "office:value=\"2.5\"",
                         "2.5") +
                    Cell("table:style-name=\"ce4\" office:value-type=\"float\" "
                         "office:value=\"3.14159\"",
                         "3.142") +
                    Cell("table:style-name=\"ce5\" office:value-type=\"float\" "
                         "office:value=\"12345\"",
                         "1.23E+04") +
                    Cell("table:style-name=\"ce6\" office:value-type=\"float\" "
                         "office:value=\"1.5\"",
                         "1 1/2")),
                "12.50%\t¥1,234.50\t-¥1,234.50\t1,234,568\t2.5\t3.142\t1.23E+04\t1 1/2\r\n"},
        OdsCase{"SectionsByMaps", kThreeSections + Styled("ce1", "N5"),
                Row(Cell("table:style-name=\"ce1\" office:value-type=\"float\" "
                         "office:value=\"2\"",
                         "2.0") +
                    Cell("table:style-name=\"ce1\" office:value-type=\"float\" "
                         "office:value=\"-2\"",
                         "(2.0)") +
                    Cell("table:style-name=\"ce1\" office:value-type=\"float\" "
                         "office:value=\"0\"",
                         "零")),
                "2.0\t(2.0)\t零\r\n"},
        OdsCase{"TextStyle", kLabelledText + Styled("ce1", "N100"),
                Row(Cell("table:style-name=\"ce1\" office:value-type=\"string\"", "A7")),
                "编号：A7\r\n"},
        // Styles the engine cannot show alike keep the writer's text.
        OdsCase{"UnmappedStylesShowSavedText",
                kChineseNumerals + kGermanMonth + kEnglishMonth + Styled("ce1", "N200") +
                    Styled("ce2", "N201") + Styled("ce3", "N202"),
                Row(Cell("table:style-name=\"ce1\" office:value-type=\"float\" "
                         "office:value=\"123\"",
                         "一百二十三") +
                    Cell("table:style-name=\"ce2\" office:value-type=\"date\" "
                         "office:date-value=\"2024-03-05\"",
                         "5. März") +
                    Cell("table:style-name=\"ce3\" office:value-type=\"date\" "
                         "office:date-value=\"2024-03-05\"",
                         "Mar 5")),
                "一百二十三\t5. März\tMar 5\r\n"},
        // Dates, percentages and amounts in a style without a number format
        // were shown in a format of their kind; values alone still show.
        OdsCase{
            "WithoutANumberStyle", "",
            Row(Cell("office:value-type=\"date\" office:date-value=\"2024-03-05\"", "2024/3/5") +
                Cell("office:value-type=\"percentage\" office:value=\"0.5\"", "50%") +
                "<table:table-cell office:value-type=\"float\" office:value=\"0.25\"/>"
                "<table:table-cell office:value-type=\"date\" "
                "office:date-value=\"2024-03-05\"/>"
                "<table:table-cell office:value-type=\"time\" "
                "office:time-value=\"PT13H05M09S\"/>"),
            "2024/3/5\t50%\t0.25\t2024/3/5\t13:05:09\r\n"},
        OdsCase{"DatesTheEngineCannotHoldShowSavedText", kDate + Styled("ce1", "N37"),
                Row(Cell("table:style-name=\"ce1\" office:value-type=\"date\" "
                         "office:date-value=\"1800-01-01\"",
                         "1800-01-01")),
                "1800-01-01\r\n"},
        OdsCase{"FormulasShowTheirCachedValues", "",
                Row(Cell("table:formula=\"of:=1+1\" office:value-type=\"float\" "
                         "office:value=\"2\"",
                         "2") +
                    Cell("table:formula=\"of:=&quot;a&quot;&amp;&quot;b&quot;\" "
                         "office:value-type=\"string\" office:string-value=\"ab\"",
                         "ab") +
                    Cell("table:formula=\"of:=1/0\" office:value-type=\"string\" "
                         "office:string-value=\"\" calcext:value-type=\"error\"",
                         "#DIV/0!")),
                "2\tab\t#DIV/0!\r\n"},
        OdsCase{"ParagraphsAndSpaces", "",
                Row("<table:table-cell office:value-type=\"string\"><text:p>第一行</text:p>"
                    "<text:p>第二行</text:p></table:table-cell>"
                    "<table:table-cell office:value-type=\"string\"><text:p>  a <text:s "
                    "text:c=\"2\"/>b<text:tab/>c\n  d<text:line-break/>e</text:p>"
                    "</table:table-cell>"
                    "<table:table-cell office:value-type=\"string\"><text:p>"
                    "<text:span text:style-name=\"T1\">粗</text:span>体<text:a "
                    "xlink:href=\"https://example.com/\" xmlns:xlink=\"http://www.w3.org/1999/"
                    "xlink\">链接</text:a></text:p>"
                    "<office:annotation><text:p>批注</text:p></office:annotation>"
                    "</table:table-cell>"
                    "<table:table-cell office:value-type=\"string\"><text:p/></table:table-cell>"
                    "<table:table-cell office:value-type=\"string\" office:string-value=\"x\"/>"),
                "\"第一行\n第二行\"\t\"a   b\tc d\ne\"\t粗体链接\t\tx\r\n"},
        OdsCase{"RepeatsBounded", "",
                Row("<table:table-cell table:number-columns-repeated=\"2\"/>" +
                    Cell("office:value-type=\"float\" office:value=\"1\" "
                         "table:number-columns-repeated=\"2\"",
                         "1") +
                    "<table:table-cell table:number-columns-repeated=\"16380\"/>") +
                    Row(Cell("office:value-type=\"string\"", "r"),
                        " table:number-rows-repeated=\"2\"") +
                    Row("<table:table-cell table:style-name=\"ce9\" "
                        "table:number-columns-repeated=\"1024\"/>",
                        " table:number-rows-repeated=\"1048573\"") +
                    Row(Cell("office:value-type=\"string\" table:number-columns-repeated=\"5\"",
                             "past the last row")),
                "\t\t1\t1\r\nr\t\t\t\r\nr\t\t\t\r\n"},
        OdsCase{"CoveredCellsKeepTheirPlaces", "",
                Row("<table:table-cell table:number-columns-spanned=\"2\" "
                    "table:number-rows-spanned=\"2\" office:value-type=\"string\"><text:p>合并"
                    "</text:p></table:table-cell><table:covered-table-cell/>" +
                    Cell("office:value-type=\"float\" office:value=\"3\"", "3")) +
                    Row("<table:covered-table-cell table:number-columns-repeated=\"2\"/>" +
                        Cell("office:value-type=\"float\" office:value=\"4\"", "4")) +
                    Row("<table:table-cell/><table:covered-table-cell office:value-type=\"string\">"
                        "<text:p>藏</text:p></table:covered-table-cell>"),
                "合并\t\t3\r\n\t\t4\r\n\t藏\t\r\n"},
        OdsCase{"RowsInsideWrappers", "",
                "<table:table-header-rows>" + Row(Cell("office:value-type=\"string\"", "表头")) +
                    "</table:table-header-rows><table:table-row-group>" +
                    Row(Cell("office:value-type=\"float\" office:value=\"1\"", "1")) +
                    "</table:table-row-group>",
                "表头\r\n1\r\n"},
        OdsCase{"EmptySheet", "",
                Row("<table:table-cell table:number-columns-repeated=\"1024\"/>",
                    " table:number-rows-repeated=\"1048576\""),
                "\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Cells without table:style-name take the row's default cell style, or failing that the column's.
// Here 0.5 as a float in column 1 stays 0.5, and the percentages in columns 2 and 3 pick up ce1.
// The date in row 2 picks up the row default ce2.
TEST(OdsReader, CellsWithoutStyleTakeTheRowsOrColumnsDefault) {
    // kDate comes after ce2, which refers to its N37. The expected text therefore requires that a
    // data-style name resolves regardless of the order of definitions.
    const std::string styles = kPercent + Styled("ce1", "N11") + Styled("ce2", "N37") + kDate;
    // Written by hand instead of with OdsTable so that the table can carry table-columns. The
    // second column element is repeated, so its ce1 default covers both columns 2 and 3.
    const std::string table =
        "<table:table table:name=\"S\"><table:table-columns>"
        "<table:table-column table:default-cell-style-name=\"Default\"/>"
        "<table:table-column table:number-columns-repeated=\"2\" "
        "table:default-cell-style-name=\"ce1\"/></table:table-columns>" +
        Row(Cell("office:value-type=\"float\" office:value=\"0.5\"", "0.5") +
            Cell("office:value-type=\"percentage\" office:value=\"0.5\"", "50.00%") +
            Cell("office:value-type=\"percentage\" office:value=\"0.25\"", "25.00%")) +
        Row(Cell("office:value-type=\"date\" office:date-value=\"2020-01-02\"", "2020-01-02"),
            " table:default-cell-style-name=\"ce2\"") +
        "</table:table>";
    // Row 2 has only one cell but is padded with two empty cells, because the used range is three
    // columns wide.
    EXPECT_EQ(FirstSheet(OdsPackage(styles, table).Bytes()),
              "0.5\t50.00%\t25.00%\r\n2020-01-02\t\t\r\n");
}

// The third argument of OdsPackage places the common styles in styles.xml, while the automatic
// style ce1 stays in content.xml.
TEST(OdsReader, CommonStylesComeFromStylesPart) {
    // A common cell style, and its number style, both in styles.xml.
    const std::string common = kPercent +
                               "<style:style style:name=\"Pct\" style:family=\"table-cell\" "
                               "style:data-style-name=\"N11\"/>";
    // ce1 has no data style of its own. The percentage format comes from its parent Pct, so the
    // value 1 shows as 100.00%.
    const std::string automatic =
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" "
        "style:parent-style-name=\"Pct\"/>";
    const std::string rows = Row(Cell(
        "table:style-name=\"ce1\" office:value-type=\"percentage\" office:value=\"1\"", "100.00%"));
    EXPECT_EQ(FirstSheet(OdsPackage(automatic, OdsTable(rows), common).Bytes()), "100.00%\r\n");
}

// Three tables named A, B and C. Each one's single cell shows which sheet index was read.
TEST(OdsReader, FirstTableIsTheFirstSheetAndOthersAreCounted) {
    const std::string tables = OdsTable(Row(Cell("office:value-type=\"string\"", "一")), "A") +
                               OdsTable(Row(Cell("office:value-type=\"string\"", "二")), "B") +
                               OdsTable(Row(Cell("office:value-type=\"string\"", "三")), "C");
    // A single UTF-8 scope covers both books below.
    const SheetTextFormScope utf8(SheetTextForm::Utf8);
    const std::string bytes = OdsPackage("", tables).Bytes();
    {
        // Sheets are read out of order and sheet 0 is read again after sheet 2. The expectations
        // require any index to be readable in any order on the same book.
        OdsWorkbook book(ZipPackage::FromMemory(bytes));
        EXPECT_EQ(book.WorksheetCount(), 3u);
        EXPECT_EQ(book.UsedRangeText(0), "一\r\n");
        EXPECT_EQ(book.UsedRangeText(2), "三\r\n");
        EXPECT_EQ(book.UsedRangeText(1), "二\r\n");
        EXPECT_EQ(book.UsedRangeText(0), "一\r\n");
    }
    // A fresh book that reads sheet 0 without calling WorksheetCount first, so reading must not
    // depend on the count having been taken.
    OdsWorkbook book(ZipPackage::FromMemory(bytes));
    EXPECT_EQ(book.UsedRangeText(0), "一\r\n");  // without counting first
}

TEST(OdsReader, OpenedByContentWhateverItsName) {
    TempDir dir;
    // The file name ends in .xlsx while the bytes are an ODS package. OpenWorkbookFile must choose
    // the reader from the content, not the extension.
    const std::string path = dir / "表格.xlsx";
    testing::WriteFile(path, OdsPackage("", OdsTable(Row(Cell("office:value-type=\"float\" "
                                                              "office:value=\"7\"",
                                                              "7"))))
                                 .Bytes());
    EXPECT_EQ(OpenWorkbookFile(path)->UsedRangeText(0), "7\r\n");
    // Without a media type, content.xml and no [Content_Types].xml say it.
    ZipBuilder bare;
    bare.Add("content.xml", OdsContent("", OdsTable(Row(Cell("office:value-type=\"float\" "
                                                             "office:value=\"8\"",
                                                             "8")))));
    testing::WriteFile(path, bare.Bytes());
    // The same path is overwritten, so this open sees only the bare package.
    EXPECT_EQ(OpenWorkbookFile(path)->UsedRangeText(0), "8\r\n");
}

// bytes is the whole file written to disk, and reason is a substring that the error message must
// contain.
struct RefusalCase {
    const char* name;
    std::string bytes;
    std::string reason;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class OdsRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Each refusal is checked through the file-opening entry point, as a caller would meet it.
TEST_P(OdsRefusal, KeepsItsReason) {
    TempDir dir;
    const std::string path = dir / "x.ods";
    testing::WriteFile(path, GetParam().bytes);
    // Opening, counting and reading sheet 0 all happen inside the try. A refusal raised at any of
    // these steps is caught, and FAIL is reached only when none of them throws.
    try {
        auto book = OpenWorkbookFile(path);
        book->WorksheetCount();
        book->UsedRangeText(0);
        FAIL() << "read";
    } catch (const WorkbookError& error) {
        // The reason is matched as a substring, so messages may carry more detail. BrokenXml, for
        // example, checks only the start up to the line number. The full message is streamed on
        // failure.
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
}

// The package has a mimetype entry and a styles part but no content.xml.
std::string WithoutContent() {
    ZipBuilder zip;
    zip.Add("mimetype", testing::kOdsMediaType);
    zip.Add("styles.xml", "<office:document-styles/>");
    return zip.Bytes();
}

// The manifest marks content.xml with encryption data, and the part itself is not XML. The
// expected reason is the encryption one, not an XML error.
std::string Encrypted() {
    ZipBuilder zip;
    zip.Add("mimetype", testing::kOdsMediaType);
    zip.Add("META-INF/manifest.xml",
            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:"
            "1.0\"><manifest:file-entry manifest:full-path=\"content.xml\" "
            "manifest:media-type=\"text/xml\"><manifest:encryption-data "
            "manifest:checksum-type=\"SHA1/1K\"/></manifest:file-entry></manifest:manifest>");
    // The length is passed explicitly, so the std::string is built from exactly these bytes rather
    // than by reading up to a terminator.
    zip.Add("content.xml", std::string("\x8f\x12\xfe garbage", 11));
    return zip.Bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OdsRefusal,
    ::testing::Values(
        RefusalCase{"NoContentPart", WithoutContent(), "工作簿缺少内容部件（content.xml）"},
        RefusalCase{"BrokenXml",
                    OdsPackage("", OdsTable(Row(Cell("office:value-type=\"string\"", "a")) +
                                            "\n<table:table-row><table:table-cell>"
                                            "</table:table-row>"))
                        .Bytes(),
                    "内容部件的 XML 格式错误（第 2 行"},
        RefusalCase{
            "TextDocument",
            OdsPackage("", "<text:p>hello</text:p>", "", "application/vnd.oasis.opendocument.text")
                .Bytes(),
            "不是 Excel 工作簿：这是 OpenDocument 文本文档"},
        RefusalCase{
            "PresentationWithoutMediaType",
            ZipBuilder().Add("content.xml", OdsContent("", "", "office:presentation")).Bytes(),
            "不是 Excel 工作簿：这是 OpenDocument 演示文稿"},
        RefusalCase{"Encrypted", Encrypted(), "工作簿已加密"},
        RefusalCase{"NoTables", OdsPackage("", "").Bytes(), "工作簿中没有第 1 个工作表"},
        // A few hundred bytes that stand for every cell of the sheet fail at
        // once, before laying out the cells up to the limit.
        RefusalCase{"RepeatsPastTheCellLimit",
                    OdsPackage("", OdsTable(Row(Cell("office:value-type=\"string\" "
                                                     "table:number-columns-repeated=\"16384\"",
                                                     "x"),
                                                " table:number-rows-repeated=\"1048576\"")))
                        .Bytes(),
                    "工作表的单元格超过 67108864 个上限"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace lanxi::workbook

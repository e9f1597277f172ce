#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/SheetCells.h"
#include "workbook/sheet/Limits.h"

namespace lanxi::workbook {
namespace {

using testing::ReadSheetCells;
using testing::SheetCells;

std::string Sheet(const std::string& sheetData) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

// `inner` within `depth` nested elements.
std::string Nested(int depth, const std::string& inner) {
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return open + inner + close;
}

// A cell of `count` attributes a0, a1, ..., then `more`.
std::string ManyAttributes(int count, const std::string& more) {
    std::string tag = "<c";
    for (int i = 0; i < count; ++i)
        tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return tag + more + "><v>1</v></c>";
}

// Plain cells with each byte that ends a run of plain text or of a plain
// attribute value at each place of the first eight and the next, where the
// run is looked over eight bytes at a time.
std::string StopBytesAtEveryPlace() {
    const char* const stops[] = {"&amp;", "]", "\t", "\x7F", "\xE4\xB8\xAD", ">", "'"};
    std::string rows;
    for (int place = 0; place < 10; ++place) {
        rows += "<row>";
        for (const char* stop : stops) {
            const std::string before(static_cast<std::size_t>(place), '1');
            rows += "<c t=\"str\" s=\"" + before + stop + "\"><v>" + before + stop + "yz</v></c>";
        }
        rows += "</row>";
    }
    return Sheet(rows);
}

struct ScanCase {
    const char* name;
    std::string xml;
    bool fails;
    // Whether the scanner reads it all itself, or leaves part of it to expat.
    bool handsOver;
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class Scanner : public ::testing::TestWithParam<ScanCase> {};

// Expat's cells, or its failure, whatever chunks the bytes come in: cut at
// every byte (each token cut in each place), and a byte at a time.
TEST_P(Scanner, AgreesWithExpatAtEveryCut) {
    const ScanCase& c = GetParam();
    const SheetCells expat = ReadSheetCells<XmlStream>(c.xml);
    ASSERT_EQ(expat.failed, c.fails) << expat.cells;
    const SheetCells whole = ReadSheetCells<SheetDataScanner>(c.xml);
    EXPECT_EQ(whole.failed, expat.failed);
    EXPECT_EQ(whole.cells, expat.cells);
    EXPECT_EQ(whole.reason, expat.reason);
    EXPECT_EQ(whole.handedOver, c.handsOver);
    // Events too, for what the sheet reader ignores (a plain cell outside
    // sheetData, say).
    EXPECT_EQ(testing::ReadXmlEvents<SheetDataScanner>(c.xml),
              testing::ReadXmlEvents<XmlStream>(c.xml));
    for (std::size_t cut = 1; cut < c.xml.size(); ++cut) {
        const SheetCells split = ReadSheetCells<SheetDataScanner>(c.xml, {cut, c.xml.size()});
        EXPECT_EQ(split.failed, expat.failed) << "cut at " << cut;
        EXPECT_EQ(split.cells, expat.cells) << "cut at " << cut;
    }
    const SheetCells bytes = ReadSheetCells<SheetDataScanner>(c.xml, {1});
    EXPECT_EQ(bytes.failed, expat.failed);
    EXPECT_EQ(bytes.cells, expat.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Worksheets, Scanner,
    ::testing::Values(
        // What writers produce: read here, never by expat.
        ScanCase{"Plain",
                 Sheet("<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                       "<c r=\"B1\" s=\"2\"><v>1.5</v></c><c r=\"C1\" s=\"3\"/></row>\n"
                       "<row r=\"3\" s=\"1\" customFormat=\"1\"/>"),
                 false, false},
        ScanCase{"PrefixesQuotesSpacesAndBom",
                 "\xEF\xBB\xBF<?xml version='1.0' encoding = 'utf-8' ?>\n"
                 "<x:worksheet xmlns:x=\"u\"><x:sheetData><x:row x:r = '2' ><x:c\tt='str'\n"
                 "r=\"B2\" ><x:f>A1</x:f><x:v>x</x:v></x:c ></x:row></x:sheetData></x:worksheet>",
                 false, false},
        ScanCase{"ReferencesLineEndsAndUtf8",
                 Sheet("<row><c t=\"inlineStr\"><is><r><t>a&amp;&lt;&gt;&quot;&apos;&#65;"
                       "&#x4e2D;&#x1F600;\r\nb\rc&#13;\xE4\xB8\xAD\xF0\x9F\x98\x80]]</t></r>"
                       "<rPh><t>ph</t></rPh></is></c>"
                       "<c r=\"&#67;1\" s=\"\t1\r\n\"><v>&#x31;2</v></c></row>"),
                 false, false},
        // Cells in their usual form are read in one go; anything else about
        // them, the general way.
        ScanCase{"PlainCellsAndNearMisses",
                 "<worksheet><c r=\"Z9\"><v>7</v></c><sheetData><row r=\"1\">"
                 "<c r=\"A1\" t=\"s\"><v>0</v></c><c s=\"1\" r=\"B1\" t=\"n\"><v>1.5</v></c>"
                 "<c><v>3</v></c><c t=\"b\"  s=\"2\" ><v>1</v></c><c r=\"E1\"><v></v></c>"
                 "<c r=\"F1\" t=\"str\"><v>a b' ]</v></c><c r='G1'><v>1</v></c>"
                 "<c r=\"H1\" x=\"1\"><v>2</v></c><c r=\"I1\"><v>1</v> </c>"
                 "<c r=\"J1\" t=\"str\"><v>&amp;\t</v></c><c r=\"K1\" s=\"1 \"><v>2</v></c>"
                 "<c r=\"L1\"><c r=\"M1\"><v>5</v></c><v>6</v></c><c r=\"N1\" s=\"\"><v>8</v></c>"
                 "<c r=\"O1\" t=\"s\"><v>1</v><v>2</v></c><cx/></row></sheetData>"
                 "<c><v>9</v></c></worksheet>",
                 false, false},
        // Inline strings as writers that stream rows store them, in one go
        // too; with text that needs a reference, a line end or a run, the
        // general way.
        ScanCase{"InlineCellsAndNearMisses",
                 Sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t>张三 a'b</t></is></c>"
                       "<c t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\"> x </t></is></c>"
                       "<c t=\"inlineStr\"><is><t></t></is></c><c><is><t>9</t></is></c>"
                       "<c t=\"inlineStr\"><is><t>a&amp;b</t></is></c>"
                       "<c t=\"inlineStr\"><is><t>a\nb</t></is></c>"
                       "<c t=\"inlineStr\"><is><r><t>r</t></r></is></c>"
                       "<c t=\"inlineStr\"><is><t>a</t><rPh><t>b</t></rPh></is></c>"
                       "<c t=\"inlineStr\"><is><t xml:space='preserve'>q</t></is></c>"
                       "<c t=\"inlineStr\"><v>1</v><is><t>w</t></is></c></row>"),
                 false, false},
        ScanCase{"StopBytesAtEveryPlace", StopBytesAtEveryPlace(), false, false},
        ScanCase{"ControlByteInTheSecondEightOfAValue",
                 Sheet("<row><c><v>123456789\x1F</v></c></row>"), true, true},
        ScanCase{"InlineCellAtTheDepthLimit",
                 Nested(253, "<c t=\"inlineStr\"><is><t>\xE4\xB8\xAD</t></is></c>"), false, false},
        ScanCase{"InlineCellTooDeep", Nested(254, "<c t=\"inlineStr\"><is><t>1</t></is></c>"), true,
                 true},
        ScanCase{"InvalidUtf8InInlineCell",
                 Sheet("<row><c t=\"inlineStr\"><is><t>a\xE4\xB8</t></is></c></row>"), true, true},
        ScanCase{"NonCharacterInInlineCell",
                 Sheet("<row><c t=\"inlineStr\"><is><t>\xEF\xBF\xBF</t></is></c></row>"), true,
                 true},
        ScanCase{"PlainCellAtTheDepthLimit", Nested(254, "<c><v>1</v></c>"), false, false},
        ScanCase{"PlainCellTooDeep", Nested(255, "<c><v>1</v></c>"), true, true},
        ScanCase{"DuplicateAttributeInPlainCell",
                 Sheet("<row><c r=\"A1\" r=\"A1\"><v>1</v></c></row>"), true, true},
        ScanCase{
            "ElementsTheReaderSkips",
            Sheet("<row><c><v>1</v><extLst><ext><v>9</v></ext></extLst></c></row>") + "\r\n \t",
            false, false},
        // Left to expat from where they stand, with the cells before kept.
        ScanCase{
            "CommentsAndInstructions",
            Sheet("<row><c><v>1</v></c><!-- x --><c><v>2<?pi x?>3</v></c></row>") + "<!-- end -->",
            false, true},
        ScanCase{"Cdata", Sheet("<row><c><v>1</v></c><c><v><![CDATA[<2>]]></v></c></row>"), false,
                 true},
        // Expat reads every part as UTF-8, whatever it declares.
        ScanCase{"OtherEncodingDeclared",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row><c "
                 "t=\"str\"><v>caf\xC3\xA9</v></c></row></sheetData></worksheet>",
                 false, true},
        ScanCase{"NamesOutsideAscii", Sheet("<row><c><v>1</v></c><c \xE5\x90\x8D=\"1\"/></row>"),
                 false, true},
        ScanCase{"DeepestAllowed", Nested(255, "<b>1</b>"), false, false},
        // '>' may stand in a value: a tag cut after one is not over.
        ScanCase{"GreaterThanInValues",
                 Sheet("<row r='1' x=\"a>b\" y='>>'><c r=\"A1\" t=\"str\" z='\">'><v>1</v></c>"
                       "</row>"),
                 false, false},
        ScanCase{"ManyAttributes", Sheet("<row>" + ManyAttributes(40, "") + "</row>"), false,
                 false},
        ScanCase{"DuplicateAmongMany", Sheet("<row>" + ManyAttributes(40, " a7=\"\"") + "</row>"),
                 true, true},
        // Malformed: refused, whoever notices.
        ScanCase{"Doctype", "<!DOCTYPE worksheet><worksheet/>", true, true},
        ScanCase{"NulReference", Sheet("<row><c><v>&#0;</v></c></row>"), true, true},
        ScanCase{"SurrogateReference", Sheet("<row><c><v>&#xD800;</v></c></row>"), true, true},
        ScanCase{"UndefinedEntity", Sheet("<row><c><v>&nbsp;</v></c></row>"), true, true},
        ScanCase{"LessThanInAttribute", Sheet("<row r=\"1<\"/>"), true, true},
        ScanCase{"DuplicateAttribute", Sheet("<row><c r=\"A1\" r=\"B1\"/></row>"), true, true},
        ScanCase{"AttributesWithoutSpace", Sheet("<row><c r=\"A1\"s=\"1\"/></row>"), true, true},
        ScanCase{"CdataEndInText", Sheet("<row><c><v>1]]>2</v></c></row>"), true, true},
        ScanCase{"InvalidUtf8", Sheet("<row><c><v>\xC0\xAF</v></c></row>"), true, true},
        ScanCase{"NonCharacter", Sheet("<row><c><v>\xEF\xBF\xBE</v></c></row>"), true, true},
        ScanCase{"ControlCharacter", Sheet("<row><c><v>1\x01</v></c></row>"), true, true},
        ScanCase{"MismatchedTags", Sheet("<row><c><v>1</c></v></row>"), true, true},
        ScanCase{"TextAfterRoot", Sheet("") + "x", true, true},
        ScanCase{"SecondRoot", Sheet("") + "<worksheet/>", true, true},
        ScanCase{"Unclosed", "<worksheet><sheetData><row><c><v>1</v></c></row>", true, true},
        ScanCase{"Empty", "", true, true}, ScanCase{"TooDeep", Nested(256, "<b/>"), true, true},
        ScanCase{"BadCellPosition", Sheet("<row><c r=\"A0\"><v>1</v></c></row>"), true, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Expat's reasons in Chinese, with the line where it stopped, from either
// reader (the scanner counts the lines it read before handing over).
TEST(ScannerReasons, MalformedXmlIsToldInChineseWithItsLine) {
    const struct {
        std::string xml;
        const char* reason;
    } cases[] = {
        {Sheet("<row>\n<c>\n<v>1</c></row>"),
         "工作表的 XML 格式错误（第 4 行：结束标记与开始标记不匹配）"},
        {Sheet("<row>\r\n\r\n<c r=\"A1\" r=\"A1\"/></row>"),
         "工作表的 XML 格式错误（第 4 行：属性重复）"},
        {Sheet("<row><c><v>1\x01</v></c></row>"),
         "工作表的 XML 格式错误（第 2 行：格式不正确（无效的字符或标记））"},
        {"<worksheet><c", "工作表的 XML 格式错误（第 1 行：标记没有结束）"},
        {"<worksheet>", "工作表的 XML 格式错误（第 1 行：文档不完整（没有完整的根元素））"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadSheetCells<XmlStream>(c.xml).reason, c.reason);
        EXPECT_EQ(ReadSheetCells<SheetDataScanner>(c.xml).reason, c.reason);
    }
}

// Tags near kXmlTagLimit, cut in pieces of several sizes: both readers pass
// what fits and fail the rest for the same reason, and time stays in
// proportion to the tag however it is cut.
TEST(ScannerTags, LongTagsFailAtTheLimitForOneReason) {
    const std::size_t limit = kXmlTagLimit;
    // A tag of `size` bytes: <row x="...">, its value of `fill`.
    const auto row = [](std::size_t size, char fill) {
        return "<row x=\"" + std::string(size - 10, fill) + "\">";
    };
    struct Case {
        const char* name;
        std::string xml;
        bool fails;
    };
    const Case cases[] = {
        {"GreaterThansAtTheLimit", Sheet(row(limit, '>') + "<c><v>1</v></c></row>"), false},
        {"OneByteOver", Sheet(row(limit + 1, 'x') + "</row>"), true},
        {"GreaterThansOver", Sheet(row(2 * limit, '>') + "</row>"), true},
        {"NeverEnds", "<worksheet><sheetData>" + row(2 * limit, 'x').substr(0, 2 * limit - 2),
         true},
        {"LongEndTag", Sheet("<row></row" + std::string(limit, ' ') + ">"), true},
        {"LongComment", Sheet("<!--" + std::string(limit, 'c') + "-->"), true},
    };
    const std::string reason = TagTooLongReason("工作表");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetCells expat = ReadSheetCells<XmlStream>(c.xml);
        EXPECT_EQ(expat.failed, c.fails);
        EXPECT_EQ(expat.reason, c.fails ? reason : "");
        // In the pieces the inflater gives (expat tokenizes an open tag
        // again at each piece: small pieces are the scanner's to take).
        const SheetCells pieces = ReadSheetCells<XmlStream>(c.xml, {256 * 1024});
        EXPECT_EQ(pieces.failed, c.fails);
        EXPECT_EQ(pieces.reason, expat.reason);
        for (const std::size_t chunk :
             {std::size_t{0}, std::size_t{256 * 1024}, std::size_t{100}}) {
            const SheetCells scanner = ReadSheetCells<SheetDataScanner>(
                c.xml, chunk == 0 ? std::vector<std::size_t>{} : std::vector<std::size_t>{chunk});
            EXPECT_EQ(scanner.failed, c.fails) << chunk;
            EXPECT_EQ(scanner.cells, expat.cells) << chunk;
            EXPECT_EQ(scanner.reason, expat.reason) << chunk;
        }
    }
}

}  // namespace
}  // namespace lanxi::workbook

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DisplayedNumber.h"
#include "tests/support/OfficeEncryption.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XlsBuilder.h"
#include "workbook/numfmt/NumberFormat.h"
#include "workbook/sheet/WorkbookFile.h"

#ifndef LANXI_WORKBOOK_FIXTURES
#error "LANXI_WORKBOOK_FIXTURES must name the fixtures folder"
#endif

namespace lanxi::workbook {
namespace {

using namespace testing::biff;
using testing::Shown;
using testing::TempDir;

std::unique_ptr<WorkbookFile> Open(const TempDir& dir, const std::string& bytes) {
    testing::WriteFile(dir / "book.xls", bytes);
    return OpenWorkbookFile(dir / "book.xls");
}

constexpr std::uint16_t kBiff8 = 0x0600;

std::string Xf(std::uint16_t format) {
    return Record(0x00E0, U16(0) + U16(format) + std::string(16, '\0'));
}

TEST(XlsReader, CellsFormulaResultsAndFormats) {
    // "hello world" split by a CONTINUE: "hello" one byte a character, then
    // " world" two bytes a character, announced by the continuation's flag.
    std::string helloWorld = U16(11) + U8(0) + "hello";
    std::string continuation = U8(1);
    for (char16_t c : std::u16string(u" world")) continuation += U16(static_cast<std::uint16_t>(c));
    const std::string globals =
        Record(0x0042, U16(1200)) + Record(0x0022, U16(1)) +
        Record(0x041E, U16(164) + Narrow("yyyy-mm-dd")) + Xf(0) + Xf(164) +
        Record(0x00FC, U32(3) + U32(3) + Wide(u"名称") + Narrow("abc") + helloWorld) +
        Record(0x003C, continuation);
    const std::string cells =
        Record(0x00FD, Cell(0, 1, 0) + U32(0)) + Record(0x00FD, Cell(0, 2, 0) + U32(1)) +
        Record(0x00FD, Cell(0, 3, 0) + U32(2)) + Record(0x0203, Cell(1, 1, 0) + F64(42)) +
        Record(0x0203, Cell(1, 2, 1) + F64(45306)) +
        Record(0x027E, Cell(1, 3, 0) + U32(7u << 2 | 2)) +
        Record(0x00BD,
               U16(2) + U16(1) + U16(0) + U32(125u << 2 | 3) + U16(0) + U32(3u << 2 | 2) + U16(2)) +
        Record(0x0205, Cell(2, 3, 0) + U8(1) + U8(0)) +
        Record(0x0205, Cell(3, 1, 0) + U8(0x07) + U8(1)) +
        Record(0x0006, Cell(3, 2, 0) + F64(2.5) + U16(0) + U32(0) + U16(0)) +
        Record(0x0006, Cell(3, 3, 0) + U8(0) + std::string(5, '\0') + U16(0xFFFF) + U16(0) +
                           U32(0) + U16(0)) +
        Record(0x0207, Narrow("ab")) +
        Record(0x0006, Cell(4, 1, 0) + U8(1) + U8(0) + U8(1) + std::string(3, '\0') + U16(0xFFFF) +
                           U16(0) + U32(0) + U16(0)) +
        Record(0x0006, Cell(4, 2, 0) + U8(2) + U8(0) + U8(0x2A) + std::string(3, '\0') +
                           U16(0xFFFF) + U16(0) + U32(0) + U16(0)) +
        Record(0x0006, Cell(4, 3, 0) + U8(3) + std::string(5, '\0') + U16(0xFFFF) + U16(0) +
                           U32(0) + U16(0)) +
        Record(0x0201, Cell(9, 9, 15));  // BLANK in the default format: not used
    // A chart sheet comes first in the workbook; only worksheets count.
    const std::string stream = WorkbookStream(globals, {{2, ""}, {0, cells}});
    TempDir dir;
    auto book = Open(dir, Xls(stream));
    ASSERT_EQ(book->WorksheetCount(), 1u);
    EXPECT_EQ(book->UsedRangeText(0),
              "\xC3\xFB\xB3\xC6\tabc\thello world\r\n"
              "42\t" +
                  Shown(NumberFormat("yyyy-mm-dd"), 45306, true) +
                  "\t7\r\n"
                  "1.25\t3\tTRUE\r\n"
                  "#DIV/0!\t2.5\tab\r\n"
                  "TRUE\t#N/A\t\r\n");
}

TEST(XlsReader, EmbeddedSubstreamsAreSkipped) {
    const std::string cells = Record(0x0203, Cell(0, 0, 0) + F64(1)) + Bof(kBiff8, 0x20) +
                              Record(0x0203, Cell(5, 5, 0) + F64(9)) + Record(0x000A, "") +
                              Record(0x0203, Cell(0, 1, 0) + F64(2));
    TempDir dir;
    EXPECT_EQ(Open(dir, Xls(WorkbookStream(Xf(0), {{0, cells}})))->UsedRangeText(0), "1\t2\r\n");
}

TEST(XlsReader, Biff5TextInItsCodePage) {
    const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文
    const std::string globals = Record(0x0042, U16(936)) + Xf(0);
    const std::string cells = Record(0x0204, Cell(0, 0, 0) + U16(4) + gbk) +
                              Record(0x0006, Cell(0, 1, 0) + U8(0) + std::string(5, '\0') +
                                                 U16(0xFFFF) + U16(0) + U32(0)) +
                              Record(0x0207, U16(2) + "ok");
    TempDir dir;
    auto book = Open(dir, CompoundFile({{"Book", WorkbookStream(globals, {{0, cells}}, 0x0500)}}));
    EXPECT_EQ(book->UsedRangeText(0), gbk + "\tok\r\n");
}

// Without a CODEPAGE record, BIFF5 text is in the code page of the first
// font whose character set is not ANSI; with one, the record decides.
TEST(XlsReader, Biff5TextInTheCodePageOfItsFonts) {
    const auto font = [](std::uint8_t charset) {
        return Record(0x0031, std::string(12, '\0') + U8(charset) + U8(0) + U8(5) + "Arial");
    };
    const std::string privet = "\xCF\xF0\xE8\xE2\xE5\xF2";  // Привет in cp1251
    const std::string cells = Record(0x0204, Cell(0, 0, 0) + U16(6) + privet);
    const auto text = [&](const std::string& globals) {
        TempDir dir;
        return Open(dir,
                    CompoundFile({{"Book", WorkbookStream(globals + Xf(0), {{0, cells}}, 0x0500)}}))
            ->UsedRangeText(0);
    };
    const std::string inGbk = "\xA7\xB1\xA7\xE2\xA7\xDA\xA7\xD3\xA7\xD6\xA7\xE4\r\n";
    EXPECT_EQ(text(font(0) + font(1) + font(204) + font(134)), inGbk);
    EXPECT_EQ(text(font(0) + Record(0x0031, std::string(5, '\0'))), text(font(0)));  // cut short
    EXPECT_EQ(text(Record(0x0042, U16(1252)) + font(204)), text(font(0)));  // cp1252 decided
    EXPECT_NE(text(font(0)), inGbk);
}

// Records some writers get wrong are read as far as they go: a string table
// declaring more strings than it holds, a format code whose length runs past
// its record (General, not the 0.00 it starts with), and FORMULA under its
// BIFF4 id, with a number and a text result.
TEST(XlsReader, RecordsOtherWritersGetWrong) {
    const std::string globals = Record(0x041E, U16(164) + U16(40) + U8(0) + "0.00") + Xf(0) +
                                Xf(164) +
                                Record(0x00FC, U32(9) + U32(9) + Narrow("a") + Narrow("b"));
    const std::string stringResult =
        U8(0) + std::string(5, '\0') + U16(0xFFFF) + U16(0) + U32(0) + U16(0);
    const std::string cells =
        Record(0x00FD, Cell(0, 0, 0) + U32(1)) + Record(0x0203, Cell(0, 1, 1) + F64(2.5)) +
        Record(0x0406, Cell(1, 0, 0) + F64(7) + U16(0) + U32(0) + U16(0)) +
        Record(0x0406, Cell(1, 1, 0) + stringResult) + Record(0x0207, Narrow("s"));
    TempDir dir;
    EXPECT_EQ(Open(dir, Xls(WorkbookStream(globals, {{0, cells}})))->UsedRangeText(0),
              "b\t2.5\r\n7\ts\r\n");
}

// Formatting without a value widens the range as a value would: a BLANK, a
// MULBLANK cell and a ROW with a format of its own, each in a format other
// than the default one (XF 15). Rows widen the rows only.
TEST(XlsReader, FormattedCellsAndRowsWithoutValueAreUsed) {
    const auto row = [](std::uint16_t number, std::uint16_t flags, std::uint16_t xf) {
        return Record(0x0208, U16(number) + std::string(10, '\0') + U16(flags) + U16(xf));
    };
    const std::string cells = row(0, 0x0080, 16) + row(5, 0x0080, 15) + row(6, 0, 16) +
                              Record(0x0203, Cell(1, 1, 15) + F64(1)) +
                              Record(0x0201, Cell(1, 3, 16)) + Record(0x0201, Cell(4, 9, 15)) +
                              Record(0x00BE, U16(2) + U16(0) + U16(16) + U16(15) + U16(1));
    TempDir dir;
    EXPECT_EQ(Open(dir, Xls(WorkbookStream(Xf(0), {{0, cells}})))->UsedRangeText(0),
              "\t\t\t\r\n\t1\t\t\r\n\t\t\t\r\n");
}

// Excel 2.x to 4.0 files: a BIFF stream of their own, without a container.
struct OldBiffCase {
    const char* name;
    std::string file;
    std::string expected;
};

class OldBiff : public ::testing::TestWithParam<OldBiffCase> {};

TEST_P(OldBiff, CellsShowTheirFormats) {
    TempDir dir;
    EXPECT_EQ(Open(dir, GetParam().file)->UsedRangeText(0), GetParam().expected);
}

std::string OldBof(std::uint16_t type, std::uint16_t substream) {
    return Record(type, U16(0) + U16(substream));
}
// BIFF2: a cell's three attribute bytes hold its number format.
std::string Cell2(std::uint16_t row, std::uint16_t column, std::uint8_t format,
                  std::uint8_t locked = 0x80) {
    return U16(row) + U16(column) + U8(locked) + U8(format) + U8(0);
}
std::string ByteString(const std::string& text) {
    return U8(static_cast<std::uint8_t>(text.size())) + text;
}
// A formula's cached result that is no number: its kind, then 0xFFFF last.
std::string NonNumber(std::uint8_t kind, std::uint8_t value = 0) {
    return U8(kind) + U8(0) + U8(value) + std::string(3, '\0') + U16(0xFFFF);
}

std::string Biff2Sheet() {
    const std::string formats = Record(0x001E, ByteString("General")) +
                                Record(0x001E, ByteString("0.0%")) +
                                Record(0x001E, ByteString("yyyy-mm-dd"));
    return OldBof(0x0009, 0x10) + Record(0x0042, U16(936)) + formats +
           Record(0x0002, Cell2(0, 0, 0) + U16(42)) + Record(0x0003, Cell2(0, 1, 2) + F64(43708)) +
           Record(0x0004, Cell2(0, 2, 0) + ByteString("\xD6\xD0\xCE\xC4")) +
           Record(0x0005, Cell2(0, 3, 0) + U8(1) + U8(0)) +
           Record(0x0005, Cell2(0, 4, 0) + U8(0x24) + U8(1)) +
           Record(0x0006, Cell2(1, 0, 1) + F64(0.25) + U16(0) + U8(0)) +
           Record(0x0006, Cell2(1, 1, 0) + NonNumber(0) + U16(0) + U8(0)) +
           Record(0x0007, ByteString("ok")) +
           // A blank cell with only the default attributes counts for
           // nothing; one with a format of its own widens the range.
           Record(0x0001, Cell2(5, 9, 0)) + Record(0x0001, Cell2(2, 5, 1)) + Record(0x000A, "");
}

std::string Biff3Sheet() {
    const std::string formats = Record(0x001E, ByteString("General")) +
                                Record(0x001E, ByteString("0.00")) +
                                Record(0x0243, U8(0) + U8(0) + std::string(10, '\0')) +
                                Record(0x0243, U8(0) + U8(1) + std::string(10, '\0'));
    return OldBof(0x0209, 0x10) + formats + Record(0x0203, Cell(0, 0, 1) + F64(3.14159)) +
           Record(0x027E, Cell(0, 1, 0) + U32(5u << 2 | 2)) +
           Record(0x0204, Cell(0, 2, 0) + U16(3) + "abc") +
           Record(0x0205, Cell(0, 3, 0) + U8(0) + U8(0)) +
           Record(0x0206, Cell(1, 0, 1) + F64(2) + U16(0) + U16(0)) +
           Record(0x0206, Cell(1, 1, 0) + NonNumber(0) + U16(0) + U16(0)) +
           Record(0x0207, U16(2) + "hi") +
           Record(0x0206, Cell(1, 2, 0) + NonNumber(1, 1) + U16(0)) + Record(0x000A, "");
}

// BIFF4's FORMAT carries a number the formats' order overrides.
std::string Biff4Formats() {
    return Record(0x041E, U16(7) + ByteString("General")) +
           Record(0x041E, U16(7) + ByteString("yyyy-mm-dd")) +
           Record(0x0443, U8(0) + U8(0) + std::string(10, '\0')) +
           Record(0x0443, U8(0) + U8(1) + std::string(10, '\0'));
}

std::string Biff4Sheet() {
    return OldBof(0x0409, 0x10) + Record(0x0022, U16(1)) + Biff4Formats() +
           Record(0x0203, Cell(0, 0, 1) + F64(43708)) +
           Record(0x0406, Cell(0, 1, 0) + NonNumber(2, 0x07) + U16(0) + U32(0)) +
           Record(0x000A, "");
}

// An Excel 4.0 workbook: globals, then its sheets, a chart first; each
// sheet holds its own formats.
std::string Biff4Workbook() {
    return OldBof(0x0409, 0x100) + Record(0x008F, U32(0) + U16(0) + ByteString("Chart")) +
           Record(0x008F, U32(0) + U16(0) + ByteString("Sheet")) + Record(0x000A, "") +
           OldBof(0x0409, 0x20) + Record(0x0203, Cell(9, 9, 0) + F64(9)) + Record(0x000A, "") +
           OldBof(0x0409, 0x10) + Biff4Formats() + Record(0x0203, Cell(0, 0, 1) + F64(43708)) +
           Record(0x0203, Cell(0, 1, 0) + F64(1.5)) + Record(0x000A, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, OldBiff,
    ::testing::Values(
        OldBiffCase{"Biff2", Biff2Sheet(),
                    "42\t2019-08-31\t\xD6\xD0\xCE\xC4\tTRUE\t#NUM!\t\r\n25.0%\tok\t\t\t\t\r\n"
                    "\t\t\t\t\t\r\n"},
        OldBiffCase{"Biff3", Biff3Sheet(), "3.14\t5\tabc\tFALSE\r\n2.00\thi\tTRUE\t\r\n"},
        OldBiffCase{"Biff4Date1904", Biff4Sheet(), "2023-09-01\t#DIV/0!\r\n"},
        OldBiffCase{"Biff4Workbook", Biff4Workbook(), "2019-08-31\t1.5\r\n"},
        OldBiffCase{"Biff4WorkbookCutInALaterSheet",
                    Biff4Workbook() + OldBof(0x0409, 0x10) + Record(0x0203, "").substr(0, 3),
                    "2019-08-31\t1.5\r\n"},
        // A record cut by the file's end ends the sheet, as in later versions.
        OldBiffCase{"Biff3CutShort",
                    OldBof(0x0209, 0x10) + Record(0x0203, Cell(0, 0, 0) + F64(1)) +
                        Record(0x0203, Cell(0, 1, 0) + F64(2)).substr(0, 9),
                    "1\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct EncryptedCase {
    const char* name;
    testing::encryption::XlsScheme scheme;
    std::uint16_t version;
};

class EncryptedXls : public ::testing::TestWithParam<EncryptedCase> {};

// The default password opens the file without a question, as the
// spreadsheet does; any other is refused. The sheet spans several of RC4's
// 1024-byte blocks and follows a chart sheet with a substream of its own,
// so the offsets in BOUNDSHEET (left clear) must lead to it.
TEST_P(EncryptedXls, DefaultPasswordIsReadAnotherRefused) {
    using namespace testing::encryption;
    const bool biff8 = GetParam().version == kBiff8;
    const auto label = [&](std::uint16_t row, const std::string& text) {
        return Record(0x0204, Cell(row, 1, 0) +
                                  (biff8 ? Narrow(text)
                                         : U16(static_cast<std::uint16_t>(text.size())) + text));
    };
    std::string cells;
    std::string expected;
    for (std::uint16_t row = 0; row < 300; ++row) {
        cells += Record(0x0203, Cell(row, 0, 0) + F64(row + 0.5)) +
                 label(row, "r" + std::to_string(row));
        expected += std::to_string(row) + ".5\tr" + std::to_string(row) + "\r\n";
    }
    const std::string globals = Record(0x0042, U16(1252)) + Xf(0);
    const std::vector<Sheet> sheets = {{2, Bof(GetParam().version, 0x20) + Record(0x000A, "")},
                                       {0, cells}};
    const auto file = [&](std::string_view password) {
        const std::string stream = EncryptedWorkbookStream(GetParam().scheme, password, globals,
                                                           sheets, GetParam().version);
        return CompoundFile({{biff8 ? "Workbook" : "Book", stream}});
    };
    TempDir dir;
    EXPECT_EQ(Open(dir, file(kDefaultPassword))->UsedRangeText(0), expected);
    try {
        Open(dir, file("secret"));
        ADD_FAILURE() << "another password was not refused";
    } catch (const WorkbookError& error) {
        EXPECT_STREQ(error.what(), "工作簿已加密（设有打开密码），无法读取");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, EncryptedXls,
    ::testing::Values(
        EncryptedCase{"Xor", testing::encryption::XlsScheme::Xor, kBiff8},
        EncryptedCase{"XorBiff5", testing::encryption::XlsScheme::Xor, 0x0500},
        EncryptedCase{"Rc4", testing::encryption::XlsScheme::Rc4, kBiff8},
        EncryptedCase{"CryptoApi40Bits", testing::encryption::XlsScheme::CryptoApi40, kBiff8},
        EncryptedCase{"CryptoApi128Bits", testing::encryption::XlsScheme::CryptoApi128, kBiff8}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(XlsReader, FixtureWrittenByXlwt) {
    auto book = OpenWorkbookFile(std::string(LANXI_WORKBOOK_FIXTURES) + "/xlwt-two-sheets.xls");
    ASSERT_EQ(book->WorksheetCount(), 2u);
    // The second sheet was active when saved; the first is still the first.
    EXPECT_EQ(book->UsedRangeText(0),
              "\xD0\xD5\xC3\xFB\tAmount\t\r\n"
              "\xD5\xC5\xC8\xFD\t1234\t0.5\r\n"
              "TRUE\t" +
                  Shown(NumberFormat("yyyy-mm-dd"), 45306) + "\t\"a \"\"quoted\"\"\tcell\"\r\n");
    EXPECT_EQ(book->UsedRangeText(1), "second sheet\r\n");
}

// A workbook stream whose block chain ends early: libgsf warns on the
// terminal (under GLib's default domain) as it gives up; the reason is ours
// and the terminal hears nothing else.
TEST(XlsReader, DamagedContainerLeavesStderrAlone) {
    ::testing::internal::CaptureStderr();
    std::string reason;
    try {
        OpenWorkbookFile(std::string(LANXI_WORKBOOK_FIXTURES) + "/workbook-chain-cut.xls");
    } catch (const WorkbookError& error) {
        reason = error.what();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reason, "文件已损坏（无法读取 Workbook 流）");
}

// Sheets other readers open although their records are not all there: read
// as far as they go.
TEST(XlsReader, DamagedSheetsAreReadAsFarAsTheyGo) {
    const std::string one = Record(0x0203, Cell(0, 0, 0) + F64(1));
    const std::string two = Record(0x0203, Cell(0, 1, 0) + F64(2));
    const auto sheet = [](const std::string& globals, const std::string& cells) {
        return WorkbookStream(globals + Xf(0), {{0, cells}});
    };
    const std::string full = sheet("", one + two);
    // BOF, BOUNDSHEET, EOF of the globals, then the sheet's records alone.
    const auto boundSheet = [](std::size_t at) {
        return Record(0x0085,
                      U32(static_cast<std::uint32_t>(at)) + U8(0) + U8(0) + U8(1) + U8(0) + "S");
    };
    const std::string globals = Bof(kBiff8, 5) + Xf(0);
    const std::size_t sheetAt = globals.size() + boundSheet(0).size() + 4;
    const std::string noBof =
        globals + boundSheet(sheetAt) + Record(0x000A, "") + one + two + Record(0x000A, "");
    const struct {
        const char* name;
        std::string stream;
        const char* text;
    } cases[] = {
        {"cell record cut short", sheet("", one + Record(0x0203, Cell(0, 1, 0) + U16(1)) + two),
         "1\t2\r\n"},
        {"record cut by the stream's end", full.substr(0, full.size() - 4 - 6), "1\r\n"},
        {"sheet without EOF", full.substr(0, full.size() - 4), "1\t2\r\n"},
        {"sheet without BOF", noBof, "1\t2\r\n"},
        {"string table declaring no strings",
         sheet(Record(0x00FC, U32(0) + U32(0)), Record(0x00FD, Cell(0, 0, 0) + U32(0)) + two),
         "\t2\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        EXPECT_EQ(Open(dir, Xls(c.stream))->UsedRangeText(0), c.text) << c.name;
    }
}

// A compound file written by hand, its one stream "Workbook" in small
// sectors: piece i of the stream in small sector order[i]. The root entry
// declares the mini stream as long as the stream itself, as some writers do,
// not as the sectors it spans.
std::string MiniStreamFile(const std::string& stream, const std::vector<std::uint32_t>& order) {
    constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
    std::string mini(64 * order.size(), '\0');
    for (std::size_t i = 0; i < order.size(); ++i) {
        mini.replace(64 * order[i], std::min<std::size_t>(64, stream.size() - 64 * i),
                     stream.substr(64 * i, 64));
    }
    mini.resize((mini.size() + 511) / 512 * 512, '\0');
    const std::uint32_t containerSectors = static_cast<std::uint32_t>(mini.size() / 512);
    // Sectors: 0 the FAT, 1 the directory, 2 the small-sector table, 3... the mini stream.
    std::vector<std::uint32_t> fat(128, kFree), miniFat(128, kFree);
    fat[0] = kFatSector, fat[1] = kEnd, fat[2] = kEnd;
    for (std::uint32_t i = 0; i < containerSectors; ++i) {
        fat[3 + i] = i + 1 < containerSectors ? 4 + i : kEnd;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        miniFat[order[i]] = i + 1 < order.size() ? order[i + 1] : kEnd;
    }
    const auto table = [](const std::vector<std::uint32_t>& entries) {
        std::string bytes;
        for (const std::uint32_t entry : entries) bytes += U32(entry);
        return bytes;
    };
    const auto entry = [](const std::u16string& name, std::uint8_t type, std::uint32_t child,
                          std::uint32_t start, std::uint32_t size) {
        std::string bytes;
        for (const char16_t c : name) bytes += U16(static_cast<std::uint16_t>(c));
        const std::size_t nameBytes = name.empty() ? 0 : bytes.size() + 2;
        bytes.resize(64, '\0');
        bytes += U16(static_cast<std::uint16_t>(nameBytes)) + U8(type) + U8(type == 0 ? 0 : 1) +
                 U32(0xFFFFFFFF) + U32(0xFFFFFFFF) + U32(child) + std::string(36, '\0') +
                 U32(start) + U32(size) + U32(0);
        return bytes;
    };
    const std::string directory =
        entry(u"Root Entry", 5, 1, 3, static_cast<std::uint32_t>(stream.size())) +
        entry(u"Workbook", 2, 0xFFFFFFFF, order[0], static_cast<std::uint32_t>(stream.size())) +
        entry(u"", 0, 0xFFFFFFFF, 0, 0) + entry(u"", 0, 0xFFFFFFFF, 0, 0);
    std::string header = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                         std::string(16, '\0') + U16(0x3E) + U16(3) + U16(0xFFFE) + U16(9) +
                         U16(6) + std::string(6, '\0') + U32(0) + U32(1) + U32(1) + U32(0) +
                         U32(4096) + U32(2) + U32(1) + U32(kEnd) + U32(0) + U32(0);
    header.resize(512, '\xFF');
    return header + table(fat) + directory + table(miniFat) + mini;
}

// The stream's small sectors in any order, also past the size the root
// entry declares for the mini stream (where libgsf stops reading).
TEST(XlsReader, WorkbookStreamInSmallSectorsInAnyOrder) {
    std::string cells;
    std::string text;
    for (std::uint16_t row = 0; row < 12; ++row) {
        cells += Record(0x0203, Cell(row, 0, 0) + F64(row + 1));
        text += std::to_string(row + 1) + "\r\n";
    }
    const std::string stream = WorkbookStream("", {{0, cells}});
    ASSERT_EQ((stream.size() + 63) / 64, 5u);
    for (const std::vector<std::uint32_t>& order :
         {std::vector<std::uint32_t>{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {0, 4, 1, 3, 2}}) {
        TempDir dir;
        EXPECT_EQ(Open(dir, MiniStreamFile(stream, order))->UsedRangeText(0), text)
            << order[0] << order[1] << order[2] << order[3] << order[4];
    }
}

struct BadCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

class BadXls : public ::testing::TestWithParam<BadCase> {};

// Whatever libgsf has to say about a damaged file stays off the terminal.
TEST_P(BadXls, FailsWithAClearReasonAndNothingOnTheTerminal) {
    TempDir dir;
    std::string reason = "(no error)";
    ::testing::internal::CaptureStderr();
    try {
        Open(dir, GetParam().bytes)->UsedRangeText(0);
    } catch (const WorkbookError& error) {
        reason = error.what();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

// The root entry of the container's directory names a child entry past the
// directory's end, so the Workbook stream it would lead to is lost.
std::string BrokenDirectory() {
    std::string file = Xls(WorkbookStream(Xf(0), {{0, Record(0x0203, Cell(0, 0, 0) + F64(1))}}));
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 3])) << 24;
    };
    const std::size_t sectorSize = std::size_t{1} << static_cast<unsigned char>(file[0x1E]);
    const std::size_t directory = (u32(0x30) + 1) * sectorSize;
    file.replace(directory + 0x4C, 4, U32(200));
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadXls,
    ::testing::Values(
        BadCase{"UnknownEncryption",
                Xls(WorkbookStream(Record(0x002F, U16(1) + std::string(52, '\0')), {})),
                "不支持的加密方式"},
        BadCase{"UnknownXlsxEncryption",
                CompoundFile({{"EncryptionInfo", std::string(64, '\1')},
                              {"EncryptedPackage", std::string(64, '\2')}}),
                "不支持的加密方式"},
        BadCase{
            "EncryptionHeaderCutShort",
            Xls(WorkbookStream(Record(0x002F, U16(1) + U16(4) + U16(2) + U32(4) + U32(200)), {})),
            "加密信息不完整"},
        BadCase{"CompoundFileWithoutWorkbook", CompoundFile({{"Other", "x"}}),
                "复合文档中没有工作簿数据，不是 Excel 工作簿"},
        BadCase{"BrokenContainer",
                std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\x55'),
                "文件已损坏或不完整（复合文档结构错误）"},
        BadCase{"BrokenDirectory", BrokenDirectory(), "文件已损坏或不完整（复合文档结构错误）"},
        BadCase{"Biff4BofCutShort", std::string("\x09\x04\x06\x00\x00\x00\x10\x00", 8),
                "记录被截断"},
        BadCase{"SharedStringIndexOutOfRange",
                Xls(WorkbookStream(Xf(0), {{0, Record(0x00FD, Cell(0, 0, 0) + U32(3))}})),
                "超出范围"},
        BadCase{
            "SheetOffsetPastTheStream",
            Xls(Bof(kBiff8, 5) + Record(0x0085, U32(99999) + U8(0) + U8(0) + U8(1) + U8(0) + "S") +
                Record(0x000A, "")),
            "超出文件"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace lanxi::workbook

// Writes the workbook of bench/excel.sh and bench/xlsb.sh: ROWS x 20 columns
// of text, whole numbers, decimals and dates, the same every time. OUT.xlsx
// is written by libxlsxwriter; OUT.xlsb holds the same cells, written here
// record by record as Excel writes them (shared strings, whole numbers as
// RK values, other numbers as doubles).
//
//   make_book OUT.xlsx|OUT.xlsb [ROWS] [--inline]
//
// With --inline the .xlsx text is written into the cells (t="inlineStr", as
// writers that stream do) instead of into the shared strings.
#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "../tests/support/ZipBuilder.h"

namespace {

// Style values serve as the cell style indexes in the .xlsb output, so their order must match the
// cell formats written into styles.bin.
enum class Style { General, Money, Date };

struct Value {
    bool text = false;
    std::string string;
    double number = 0;
    Style style = Style::General;
};

// The cells, row by row, from one pseudo-random sequence.
class Cells {
public:
    // Columns cycle in fives: column % 5 of 0 is text, 1 whole numbers below 1,000,000, 2 money up
    // to 99,999.99, 3 date serials from 40000 to 47999, 4 multiples of one seventh. Text draws
    // three random numbers and the rest one, so both writers must call Next in the same column
    // order to get the same cells.
    Value Next(int column) {
        static const char* kNames[] = {"张伟", "王芳", "李娜", "刘强",
                                       "陈静", "杨洋", "赵磊", "黄敏"};
        static const char* kCities[] = {"北京", "上海", "广州", "深圳", "杭州", "成都"};
        Value value;
        switch (column % 5) {
            case 0:
                value.text = true;
                value.string = std::string(kNames[Random() % 8]);
                value.string += kCities[Random() % 6];
                value.string += std::to_string(Random() % 1000);
                break;
            case 1:
                value.number = static_cast<double>(Random() % 1000000);
                break;
            case 2:
                value.number = (Random() % 10000000) / 100.0;
                value.style = Style::Money;
                break;
            case 3:
                value.number = 40000 + Random() % 8000;
                value.style = Style::Date;
                break;
            default:
                value.number = (Random() % 100000) / 7.0;
                break;
        }
        return value;
    }

private:
    // Unsigned arithmetic wraps modulo 2^32, and the fixed start state gives every run, and both
    // formats, the same sequence.
    unsigned Random() { return state_ = state_ * 1103515245u + 12345u; }
    unsigned state_ = 12345;
};

int WriteXlsx(const char* path, long rows, bool inlineText) {
    lxw_workbook_options options = {};
    // Rows written as they come: libxlsxwriter keeps no shared strings then.
    options.constant_memory = inlineText ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path, &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "数据");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    Cells cells;
    for (lxw_row_t r = 0; r < static_cast<lxw_row_t>(rows); ++r) {
        for (lxw_col_t c = 0; c < 20; ++c) {
            const Value value = cells.Next(c);
            if (value.text) {
                worksheet_write_string(sheet, r, c, value.string.c_str(), nullptr);
            } else {
                // General cells pass nullptr and keep the default format.
                lxw_format* format = value.style == Style::Date    ? date
                                     : value.style == Style::Money ? money
                                                                   : nullptr;
                worksheet_write_number(sheet, r, c, value.number, format);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

// BIFF12 records: type and size 7 bits a byte, then the data.
class Records {
public:
    // Type and size are written as variable-length integers ahead of the payload; empty data makes
    // a zero-size record, such as the records that open and close a part.
    Records& Add(std::uint32_t type, std::string_view data = {}) {
        Varint(type);
        Varint(static_cast<std::uint32_t>(data.size()));
        bytes_.append(data);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    // Seven bits per byte, lowest group first, with the top bit set on every byte but the last:
    // 300 becomes 0xAC, 0x02. Zero still takes one byte because the loop body runs once.
    void Varint(std::uint32_t value) {
        do {
            const auto low = static_cast<char>(value & 0x7F);
            value >>= 7;
            bytes_ += value != 0 ? static_cast<char>(low | 0x80) : low;
        } while (value != 0);
    }
    std::string bytes_;
};

struct Fields {
    std::string bytes;
    Fields& U16(std::uint16_t v) { return Raw(&v, 2); }
    Fields& U32(std::uint32_t v) { return Raw(&v, 4); }
    Fields& F64(double v) { return Raw(&v, 8); }
    Fields& Zeros(std::size_t n) {
        bytes.append(n, '\0');
        return *this;
    }
    // XLWideString.
    Fields& Wide(std::string_view utf8) {
        // Handles UTF-8 sequences of up to three bytes, each giving one UTF-16 unit, then writes
        // the unit count as 32 bits before the units. Example: E4 B8 80 gives 0x4 << 12 | 0x38 <<
        // 6 | 0 = 0x4E00.
        std::u16string units;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            std::uint32_t point = c;
            std::size_t length = 1;
            if (c >= 0xE0) {
                point = (c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
                length = 3;
            } else if (c >= 0xC0) {
                point = (c & 0x1F) << 6 | (utf8[i + 1] & 0x3F);
                length = 2;
            }
            units += static_cast<char16_t>(point);
            i += length;
        }
        U32(static_cast<std::uint32_t>(units.size()));
        for (char16_t unit : units) U16(unit);
        return *this;
    }

private:
    Fields& Raw(const void* v, std::size_t n) {
        bytes.append(static_cast<const char*>(v), n);  // little-endian machines only
        return *this;
    }
};

std::string Rels(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           items + "</Relationships>";
}
std::string Rel(const char* id, const char* type, const char* target) {
    return std::string("<Relationship Id=\"") + id +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
           "\" Target=\"" + target + "\"/>";
}

int WriteXlsb(const char* path, long rows) {
    Records sheet, strings;
    sheet.Add(129).Add(145);  // worksheet, sheet data
    std::unordered_map<std::string, std::uint32_t> stringIndex;
    // Counts every text cell, repeats included, while stringIndex.size() counts distinct strings;
    // both go into the shared-strings header.
    std::uint32_t references = 0;
    Cells cells;
    for (long r = 0; r < rows; ++r) {
        sheet.Add(
            0, Fields().U32(static_cast<std::uint32_t>(r)).U32(0).U16(300).Zeros(3).U32(0).bytes);
        for (std::uint32_t c = 0; c < 20; ++c) {
            const Value value = cells.Next(static_cast<int>(c));
            const std::uint32_t style = static_cast<std::uint32_t>(value.style);
            // Each cell is one record of column, style index and payload: type 7 with a
            // shared-string index for text, type 2 for an integer that fits an RK value, type 5
            // with an 8-byte double otherwise.
            if (value.text) {
                ++references;
                // The index argument is read before insertion, so a new string gets the number of
                // strings seen so far; repeats keep their index and add no record, so string
                // records follow index order.
                auto [at, added] = stringIndex.emplace(value.string, stringIndex.size());
                if (added) strings.Add(19, Fields().Zeros(1).Wide(value.string).bytes);
                sheet.Add(7, Fields().U32(c).U32(style).U32(at->second).bytes);
            } else if (value.number == static_cast<std::int32_t>(value.number) &&
                       value.number < (1 << 29)) {
                // RK integer: the value shifted left two bits with bit 1 set as the integer flag,
                // so 1234 becomes 4938. The bound of 2^29 keeps it within the 30 bits left.
                const auto rk =
                    static_cast<std::uint32_t>(static_cast<std::int32_t>(value.number)) << 2 | 2u;
                sheet.Add(2, Fields().U32(c).U32(style).U32(rk).bytes);
            } else {
                sheet.Add(5, Fields().U32(c).U32(style).F64(value.number).bytes);
            }
        }
    }
    sheet.Add(146).Add(130);
    Records sst;
    // Written after the loop because both counts are only known then; its bytes are placed ahead
    // of the string records when the zip is built.
    sst.Add(159,
            Fields().U32(references).U32(static_cast<std::uint32_t>(stringIndex.size())).bytes);
    Records styles;
    // Format 164 is defined as "yyyy-mm-dd"; the three cell formats follow in Style order, using
    // number formats 0, 4 and 164, so reordering them would restyle every cell.
    styles.Add(278)
        .Add(44, Fields().U16(164).Wide("yyyy-mm-dd").bytes)
        .Add(617, Fields().U32(3).bytes);
    for (std::uint16_t format : {0, 4, 164})
        styles.Add(47, Fields().U16(0xFFFF).U16(format).Zeros(12).bytes);
    styles.Add(618).Add(279);
    Records workbook;
    workbook.Add(131).Add(153, Fields().U32(0).bytes).Add(143);
    // "rId1" must match the worksheet relationship in xl/_rels/workbook.bin.rels, and the sheet
    // name matches the one the .xlsx writer uses.
    workbook.Add(156, Fields().U32(0).U32(1).Wide("rId1").Wide("数据").bytes).Add(144).Add(132);

    lanxi::testing::ZipBuilder zip;
    zip.Add("_rels/.rels", Rels(Rel("rId1", "officeDocument", "xl/workbook.bin")));
    zip.Add("xl/_rels/workbook.bin.rels", Rels(Rel("rId1", "worksheet", "worksheets/sheet1.bin") +
                                               Rel("rId2", "sharedStrings", "sharedStrings.bin") +
                                               Rel("rId3", "styles", "styles.bin")));
    zip.Add("xl/workbook.bin", workbook.bytes());
    zip.Add("xl/worksheets/sheet1.bin", sheet.bytes());
    zip.Add("xl/sharedStrings.bin", sst.bytes() + strings.bytes() + Records().Add(160).bytes());
    zip.Add("xl/styles.bin", styles.bytes());
    std::ofstream out(path, std::ios::binary);
    out << zip.Bytes();
    return out.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_book OUT.xlsx|OUT.xlsb [ROWS] [--inline]\n");
        return 2;
    }
    // Text that is not a number gives 0 rows.
    const long rows = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 50000;
    const std::string_view path = argv[1];
    const bool binary = path.size() > 5 && path.substr(path.size() - 5) == ".xlsb";
    // --inline counts only as the third argument, after ROWS, and is ignored for .xlsb.
    const bool inlineText = argc > 3 && std::string_view(argv[3]) == "--inline";
    return binary ? WriteXlsb(argv[1], rows) : WriteXlsx(argv[1], rows, inlineText);
}

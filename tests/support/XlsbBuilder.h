// Writes .xlsb packages by hand for reader tests: BIFF12 records as the test
// lists them, in a zip package with the relationships Excel writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LittleEndian.h"
#include "XlsxPackage.h"
#include "ZipBuilder.h"

namespace lanxi::testing::xlsb {

using bytes::F64;
using bytes::U16;
using bytes::U32;
using bytes::U8;

// A number written 7 bits a byte, low bits first.
inline std::string Varint(std::uint32_t value) {
    std::string out;
    do {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        out += static_cast<char>(value != 0 ? low | 0x80 : low);
    } while (value != 0);
    return out;
}
inline std::string Record(std::uint32_t type, const std::string& data) {
    return Varint(type) + Varint(static_cast<std::uint32_t>(data.size())) + data;
}
// XLWideString.
inline std::string Wide(const std::u16string& text) {
    std::string out = U32(static_cast<std::uint32_t>(text.size()));
    for (char16_t c : text) out += U16(static_cast<std::uint16_t>(c));
    return out;
}
inline std::string Cell(std::uint32_t column, std::uint32_t style = 0) {
    return U32(column) + U32(style);
}
// BrtRowHdr; `formatted` sets fGhostDirty.
inline std::string Row(std::uint32_t row, std::uint32_t style = 0, bool formatted = false) {
    return Record(0,
                  U32(row) + U32(style) + U16(300) + U16(formatted ? 0x4000 : 0) + U8(0) + U32(0));
}

struct Book {
    std::string sheet;    // the records between BrtBeginSheetData and its end
    std::string strings;  // BrtSSTItem records, or none for no part
    std::string styles;   // styles.bin records, or none for no part
    bool date1904 = false;
    bool chartFirst = false;  // a chart sheet before the worksheet
};

inline std::string Package(const Book& book) {
    ZipBuilder zip;
    zip.Add("_rels/.rels", RelsXml({{"rId1", "officeDocument", "xl/workbook.bin"}}));
    std::vector<Rel> rels = {{"rId1", "worksheet", "worksheets/sheet1.bin"},
                             {"rId9", "chartsheet", "chartsheets/sheet1.bin"}};
    if (!book.strings.empty()) rels.push_back({"rId2", "sharedStrings", "sharedStrings.bin"});
    if (!book.styles.empty()) rels.push_back({"rId3", "styles", "styles.bin"});
    zip.Add("xl/_rels/workbook.bin.rels", RelsXml(rels));
    const auto bundle = [](const std::u16string& id) {
        return Record(156, U32(0) + U32(1) + Wide(id) + Wide(u"S"));
    };
    zip.Add("xl/workbook.bin", Record(131, "") + Record(153, U32(book.date1904 ? 1 : 0)) +
                                   Record(143, "") + (book.chartFirst ? bundle(u"rId9") : "") +
                                   bundle(u"rId1") + Record(144, "") + Record(132, ""));
    zip.Add("xl/worksheets/sheet1.bin",
            Record(129, "") + Record(145, "") + book.sheet + Record(146, "") + Record(130, ""));
    zip.Add("xl/chartsheets/sheet1.bin", Record(129, "") + Record(130, ""));
    if (!book.strings.empty()) {
        zip.Add("xl/sharedStrings.bin",
                Record(159, U32(0) + U32(0)) + book.strings + Record(160, ""));
    }
    if (!book.styles.empty())
        zip.Add("xl/styles.bin", Record(278, "") + book.styles + Record(279, ""));
    return zip.Bytes();
}

// BrtSSTItem of plain text.
inline std::string SharedString(const std::u16string& text) {
    return Record(19, U8(0) + Wide(text));
}
// Cell styles: BrtFmt records, then one BrtXF a style giving its format.
inline std::string Styles(const std::string& formats, const std::vector<std::uint16_t>& xfFormats) {
    std::string xfs;
    for (std::uint16_t format : xfFormats)
        xfs += Record(47, U16(0xFFFF) + U16(format) + std::string(12, '\0'));
    return formats + Record(617, U32(static_cast<std::uint32_t>(xfFormats.size()))) + xfs +
           Record(618, "");
}
inline std::string Format(std::uint16_t id, const std::u16string& code) {
    return Record(44, U16(id) + Wide(code));
}

}  // namespace lanxi::testing::xlsb

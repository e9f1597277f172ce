#include "XlsWorkbook.h"

#include <unicode/ucnv.h>

#include <cmath>
#include <cstring>

#include "BiffRecord.h"
#include "EncryptedStream.h"
#include "workbook/numfmt/CellValue.h"
#include "workbook/sheet/BinaryCellValues.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/UsedRangeText.h"

namespace lanxi::workbook {

namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
// BOF types of a BIFF2 to BIFF4 file: a worksheet, or an Excel 4.0
// workbook (BIFF4W) whose sheets follow its globals.
constexpr std::uint16_t kOldWorksheet = 0x0010;
constexpr std::uint16_t kOldWorkbook = 0x0100;
constexpr std::uint8_t kWorksheetType = 0x00;
// The cell format (XF) of cells and rows that have none of their own.
constexpr std::uint16_t kDefaultCellXf = 15;
// ROW: the row has a format of its own (fGhostDirty).
constexpr std::uint16_t kRowFormatted = 0x0080;

std::string StreamName(const CompoundFile& file) {
    if (file.HasStream("Workbook")) return "Workbook";
    if (file.HasStream("Book")) return "Book";
    // A broken directory hides the streams it lists: that is damage, not a
    // compound file of some other program.
    if (file.Damaged()) throw WorkbookError(kDamagedContainer);
    throw WorkbookError("复合文档中没有工作簿数据，不是 Excel 工作簿");
}

std::string CodePageName(std::uint16_t codePage) {
    switch (codePage) {
        case 367:
            return "US-ASCII";
        case 10000:
        case 32768:
            return "macintosh";
        case 1200:
        case 32769:
            return "windows-1252";
        default:
            return "windows-" + std::to_string(codePage);
    }
}

// The Windows code page of a font's character set, or 0 for ANSI, the
// default and symbol sets and those without one.
std::uint16_t CharsetCodePage(std::uint8_t charset) {
    switch (charset) {
        case 128:
            return 932;  // Shift-JIS
        case 129:
            return 949;  // Hangul
        case 134:
            return 936;  // GB2312
        case 136:
            return 950;  // Big5
        case 161:
            return 1253;  // Greek
        case 162:
            return 1254;  // Turkish
        case 163:
            return 1258;  // Vietnamese
        case 177:
            return 1255;  // Hebrew
        case 178:
            return 1256;  // Arabic
        case 186:
            return 1257;  // Baltic
        case 204:
            return 1251;  // Cyrillic
        case 222:
            return 874;  // Thai
        case 238:
            return 1250;  // Central European
        default:
            return 0;
    }
}

// The BIFF version of a BOF record's type, or 0 for no BOF.
int BofVersion(std::uint16_t type) {
    switch (type) {
        case biff::kBof:
            return 5;  // or 8, as its data says
        case biff::kBof4:
            return 4;
        case biff::kBof3:
            return 3;
        case biff::kBof2:
            return 2;
        default:
            return 0;
    }
}

// What a cell record says before its value: where the cell is and its
// style. BIFF2 gives three bytes of attributes, the number format among
// them, where later versions give the index of a cell format (XF).
struct CellHeader {
    std::uint16_t row;
    std::uint16_t column;
    std::uint16_t style;
    bool formatted;  // a format other than the default one
};

CellHeader ReadCellHeader(BiffCursor& cursor, bool biff2) {
    CellHeader cell{};
    cell.row = cursor.U16();
    cell.column = cursor.U16();
    if (!biff2) {
        cell.style = cursor.U16();
        cell.formatted = cell.style != kDefaultCellXf;
        return cell;
    }
    const std::uint8_t format = cursor.U8(), number = cursor.U8(), alignment = cursor.U8();
    cell.style = number & 0x3F;
    // The locked bit is set in every cell by default.
    cell.formatted = (format & 0x7F) != 0 || number != 0 || alignment != 0;
    return cell;
}

}  // namespace

XlsWorkbook::XlsWorkbook(const CompoundFile& file)
    : stream_(file.ReadStream(StreamName(file), kXlsStreamLimit)) {
    ReadGlobals();
}

XlsWorkbook::XlsWorkbook(std::string stream) : stream_(std::move(stream)) {
    ReadGlobals();
}

std::string XlsWorkbook::FromCodePage(const std::string& bytes) const {
    if (bytes.empty()) return bytes;
    std::string out(bytes.size() * 4 + 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    std::string name = CodePageName(codePage_);
    int32_t length =
        ucnv_convert("UTF-8", name.c_str(), out.data(), static_cast<int32_t>(out.size()),
                     bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (status == U_FILE_ACCESS_ERROR || status == U_INVALID_TABLE_FILE) {
        // A code page ICU does not know: read it as Windows' Western one.
        status = U_ZERO_ERROR;
        length = ucnv_convert("UTF-8", "windows-1252", out.data(), static_cast<int32_t>(out.size()),
                              bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    }
    if (U_FAILURE(status)) throw WorkbookError("工作簿文本的代码页转换失败");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string XlsWorkbook::ReadString(BiffCursor& cursor, int lengthBytes) {
    const std::uint32_t count = lengthBytes == 1 ? cursor.U8() : cursor.U16();
    if (version_ == 8) return cursor.Unicode8(count);
    return FromCodePage(cursor.Bytes(count));
}

void XlsWorkbook::ReadSst(BiffCursor& cursor) {
    cursor.U32();  // total references
    const std::uint32_t count = cursor.U32();
    emptySst_ = count == 0;
    // Some writers declare more strings than they write: the table ends
    // where its records end, and a string cut short there is left out.
    for (std::uint32_t i = 0; i < count && !cursor.AtEnd(); ++i) {
        std::string text;
        try {
            text = cursor.Unicode8(cursor.U16());
        } catch (const WorkbookError&) {
            break;
        }
        strings_.Append(text);  // past the table's limit: the workbook fails
    }
}

void XlsWorkbook::ReadFormat(BiffCursor& cursor, std::uint16_t type) {
    // A code whose length runs past its record cannot be trusted: General.
    // Up to BIFF4 a format's number is its place among the FORMAT records
    // (BIFF4's own number field is not used).
    std::uint16_t id = oldFormats_++;
    try {
        if (type == biff::kFormat) {
            const std::uint16_t number = cursor.U16();
            if (version_ >= 5) id = number;
        }
    } catch (const WorkbookError&) {
        return;  // not even a number to define
    }
    std::string code = "General";
    try {
        code = ReadString(cursor, version_ == 8 ? 2 : 1);
    } catch (const WorkbookError&) {
    }
    styles_.DefineFormat(id, std::move(code));
}

void XlsWorkbook::ReadFont(BiffCursor& cursor) {
    // Without a CODEPAGE record the fonts are the only word on the code page
    // of the workbook's text. The first font is the default one, commonly a
    // Western font whatever the text; a font with another character set is
    // there for text of that set, and a workbook's text has one code page,
    // so the first such font tells it.
    if (codePageRecord_ || codePage_ != 1252) return;
    try {
        cursor.Skip(12);  // height, options, colour, weight, escapement, underline, family
        const std::uint16_t codePage = CharsetCodePage(cursor.U8());
        if (codePage != 0) codePage_ = codePage;
    } catch (const WorkbookError&) {
        // A font cut short says nothing.
    }
}

void XlsWorkbook::ReadGlobals() {
    BiffRecordReader reader(stream_, 0);
    BiffRecord record;
    if (!reader.Next(record) || BofVersion(record.type) == 0) {
        throw WorkbookError("不是 Excel 97-2003 工作簿，或文件已损坏（缺少 BOF 记录）");
    }
    BiffCursor bof(record);
    const std::uint16_t version = bof.U16();
    const std::uint16_t substream = bof.U16();
    version_ = BofVersion(record.type);
    if (version_ < 5) {
        // A worksheet file holds its formats and cells in one substream,
        // read with the sheet; a workbook's sheets each hold their own.
        if (substream == kOldWorkbook) return ReadOldWorkbook(reader);
        if (substream == kOldWorksheet) sheetOffsets_.push_back(0);
        return;
    }
    if (version != kBiff8 && version != kBiff5) {
        throw WorkbookError("不支持的 Excel 文件版本（BIFF 版本 " + std::to_string(version) + "）");
    }
    if (substream != kGlobalsSubstream)
        throw WorkbookError("工作簿数据已损坏（缺少工作簿全局信息）");
    version_ = version == kBiff8 ? 8 : 5;
    if (!ReadWorkbookRecords(reader)) {
        throw WorkbookError("工作簿数据已损坏或不完整（缺少 EOF 记录）");
    }
}

void XlsWorkbook::ReadOldWorkbook(BiffRecordReader& reader) {
    if (!ReadWorkbookRecords(reader)) {
        throw WorkbookError("工作簿数据已损坏或不完整（缺少 EOF 记录）");
    }
    // The sheets follow the globals, each from its BOF to its EOF, in the
    // workbook's order; their BUNDLESHEET offsets are not needed.
    BiffRecord record;
    int depth = 0;
    std::size_t start = reader.offset();
    // A stream cut short ends the list: the sheets before the cut are read.
    try {
        while (reader.Next(record)) {
            if (BofVersion(record.type) != 0) {
                if (depth++ == 0) {
                    BiffCursor bof(record);
                    bof.U16();
                    if (bof.U16() == kOldWorksheet) sheetOffsets_.push_back(start);
                }
            } else if (record.type == biff::kEof && depth > 0) {
                --depth;
            }
            start = reader.offset();
        }
    } catch (const TruncatedRecord&) {
    }
}

bool XlsWorkbook::ReadWorkbookRecords(BiffRecordReader& reader) {
    BiffRecord record;
    while (reader.Next(record)) {
        BiffCursor cursor(record);
        switch (record.type) {
            case biff::kEof:
                return true;
            case biff::kFilePass:
                if (version_ < 5) throw WorkbookError("工作簿使用了不支持的加密方式");
                DecryptWorkbookStream(stream_, reader.offset(), record.segments.front(),
                                      version_ == 8);
                break;
            case biff::kCodePage:
                codePage_ = cursor.U16();
                codePageRecord_ = true;
                break;
            case biff::kFont:
                if (version_ == 5) ReadFont(cursor);
                break;
            case biff::kDateMode:
                date1904_ = cursor.U16() == 1;
                break;
            case biff::kFormat:
            case biff::kFormat2:
                ReadFormat(cursor, record.type);
                break;
            case biff::kXf:
                cursor.U16();  // font
                styles_.AddStyle(cursor.U16());
                break;
            case biff::kXf3:
            case biff::kXf4:
                cursor.U8();  // font
                styles_.AddStyle(cursor.U8());
                break;
            case biff::kSst:
                if (version_ == 8) ReadSst(cursor);
                break;
            case biff::kBoundSheet: {
                const std::uint32_t offset = cursor.U32();
                cursor.U8();  // visibility
                if (cursor.U8() == kWorksheetType) {
                    if (offset >= stream_.size()) {
                        throw WorkbookError("工作簿数据已损坏（工作表位置超出文件）");
                    }
                    sheetOffsets_.push_back(offset);
                }
                break;
            }
            default:
                break;
        }
    }
    return false;
}

void XlsWorkbook::ReadOldSheetFormats(std::size_t offset) {
    styles_ = StyleFormats();
    oldFormats_ = 0;
    BiffRecordReader reader(stream_, offset);
    BiffRecord record;
    try {
        if (reader.Next(record) && BofVersion(record.type) != 0) ReadWorkbookRecords(reader);
    } catch (const TruncatedRecord&) {
        // The formats before the damage are those the sheet's cells get.
    }
    // BIFF2 cells name their number format itself.
    if (version_ == 2) {
        for (std::uint16_t format = 0; format < 64; ++format) styles_.AddStyle(format);
    }
}

std::string XlsWorkbook::SheetText(std::size_t index) {
    if (index >= sheetOffsets_.size()) {
        throw WorkbookError("工作簿中没有第 " + std::to_string(index + 1) + " 个工作表");
    }
    if (version_ < 5) ReadOldSheetFormats(sheetOffsets_[index]);
    const bool biff2 = version_ == 2;
    BiffRecordReader reader(stream_, sheetOffsets_[index]);
    BiffRecord record;
    // A record cut by the stream's end is dropped: the sheet ends there.
    auto next = [&] {
        try {
            return reader.Next(record);
        } catch (const TruncatedRecord&) {
            return false;
        }
    };
    // Some writers leave out the sheet's BOF: its first record is a cell's.
    bool pending = next() && BofVersion(record.type) == 0;
    workbook::UsedRangeText text;
    std::string display;
    auto add = [&](const CellHeader& at, const CellValue& cell) {
        display.clear();
        styles_.ForStyle(at.style).Append(cell, date1904_, display);
        text.Add(at.row, at.column, display);
    };
    auto number = [](double value) {
        CellValue cell;
        cell.kind = CellKind::Number;
        cell.number = value;
        return cell;
    };
    auto textCell = [](std::string value) {
        CellValue cell;
        cell.text = std::move(value);
        return cell;
    };
    auto boolOrError = [](std::uint8_t value, bool isError) {
        CellValue cell;
        cell.kind = isError ? CellKind::Error : CellKind::Boolean;
        if (isError) cell.text = ErrorCodeText(value);
        cell.boolean = value != 0;
        return cell;
    };

    // A FORMULA whose result is a string is followed by a STRING record.
    bool stringPending = false;
    CellHeader pendingCell{};
    // A formula's cached result: a number, or a marker 0xFFFF in its last
    // two bytes and its kind in its first.
    auto formula = [&](const CellHeader& at, BiffCursor& cursor) {
        const std::uint32_t low = cursor.U32(), high = cursor.U32();
        stringPending = false;
        if (high >> 16 != 0xFFFF) {
            const std::uint64_t bits = static_cast<std::uint64_t>(high) << 32 | low;
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return add(at, number(value));
        }
        const auto value = static_cast<std::uint8_t>(low >> 16);
        switch (low & 0xFF) {
            case 0:
                stringPending = true;
                pendingCell = at;
                break;
            case 1:
            case 2:
                add(at, boolOrError(value, (low & 0xFF) == 2));
                break;
            case 3:
                add(at, textCell(""));
                break;
            default:
                break;
        }
    };
    int depth = 0;  // embedded substreams (charts) between BOF and EOF
    while (pending || next()) {
        pending = false;
        BiffCursor cursor(record);
        if (BofVersion(record.type) != 0) {
            ++depth;
            continue;
        }
        if (record.type == biff::kEof) {
            if (depth-- == 0) return text.Finish();
            continue;
        }
        if (depth > 0) continue;
        // BIFF2's cells have record ids of their own, not used later.
        const bool biff2Cell =
            biff2 && record.type >= biff::kBlank2 && record.type <= biff::kFormula;
        // A record cut short is left out, and the sheet goes on after it.
        try {
            if (biff2Cell) {
                const CellHeader at = ReadCellHeader(cursor, true);
                switch (record.type) {
                    case biff::kBlank2:
                        if (at.formatted) text.AddFormatted(at.row, at.column);
                        break;
                    case biff::kInteger2:
                        add(at, number(cursor.U16()));
                        break;
                    case biff::kNumber2:
                        add(at, number(cursor.F64()));
                        break;
                    case biff::kLabel2:
                        add(at, textCell(ReadString(cursor, 1)));
                        break;
                    case biff::kBoolErr2: {
                        const std::uint8_t value = cursor.U8();
                        add(at, boolOrError(value, cursor.U8() != 0));
                        break;
                    }
                    default:
                        formula(at, cursor);
                        break;
                }
                continue;
            }
            switch (record.type) {
                case biff::kNumber: {
                    const CellHeader at = ReadCellHeader(cursor, false);
                    add(at, number(cursor.F64()));
                    break;
                }
                case biff::kRk: {
                    const CellHeader at = ReadCellHeader(cursor, false);
                    add(at, number(RkNumber(cursor.U32())));
                    break;
                }
                case biff::kMulRk: {
                    CellHeader at{};
                    at.row = cursor.U16();
                    at.column = cursor.U16();
                    // (style, RK) pairs, then the last column.
                    while (cursor.LeftInSegment() >= 8) {
                        at.style = cursor.U16();
                        add(at, number(RkNumber(cursor.U32())));
                        ++at.column;
                    }
                    break;
                }
                case biff::kBlank: {
                    const CellHeader at = ReadCellHeader(cursor, false);
                    if (at.formatted) text.AddFormatted(at.row, at.column);
                    break;
                }
                case biff::kMulBlank: {
                    const std::uint16_t row = cursor.U16();
                    std::uint16_t column = cursor.U16();
                    // A style for each cell, then the last column.
                    while (cursor.LeftInSegment() >= 4) {
                        if (cursor.U16() != kDefaultCellXf) text.AddFormatted(row, column);
                        ++column;
                    }
                    break;
                }
                case biff::kRow: {
                    const std::uint16_t row = cursor.U16();
                    cursor.Skip(10);
                    const std::uint16_t flags = cursor.U16();
                    const std::uint16_t style = cursor.U16() & 0x0FFF;
                    if ((flags & kRowFormatted) != 0 && style != kDefaultCellXf) {
                        text.AddFormattedRow(row);
                    }
                    break;
                }
                case biff::kLabelSst: {
                    const CellHeader at = ReadCellHeader(cursor, false);
                    const std::uint32_t string = cursor.U32();
                    // A table declaring no strings leaves its cells blank.
                    add(at, textCell(emptySst_ && string >= strings_.size()
                                         ? std::string()
                                         : std::string(strings_[string])));
                    break;
                }
                case biff::kLabel:
                case biff::kRString: {
                    const CellHeader at = ReadCellHeader(cursor, false);
                    add(at, textCell(ReadString(cursor, 2)));
                    break;
                }
                case biff::kBoolErr: {
                    const CellHeader at = ReadCellHeader(cursor, false);
                    const std::uint8_t value = cursor.U8();
                    add(at, boolOrError(value, cursor.U8() != 0));
                    break;
                }
                case biff::kFormula:
                case biff::kFormulaBiff3:
                case biff::kFormulaBiff4:
                    formula(ReadCellHeader(cursor, false), cursor);
                    break;
                case biff::kString:
                case biff::kString2:
                    if (stringPending) {
                        add(pendingCell,
                            textCell(ReadString(cursor, record.type == biff::kString2 ? 1 : 2)));
                        stringPending = false;
                    }
                    break;
                default:
                    break;
            }
        } catch (const TruncatedRecord&) {
        }
    }
    // The stream ends before the sheet's EOF: what was read is the sheet,
    // as other readers show it.
    return text.Finish();
}

}  // namespace lanxi::workbook

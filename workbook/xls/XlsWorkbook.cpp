#include "XlsWorkbook.h"

#include <unicode/ucnv.h>

#include <cmath>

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

}  // namespace

XlsWorkbook::XlsWorkbook(const CompoundFile& file)
    : stream_(file.ReadStream(StreamName(file), kXlsStreamLimit)) {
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
    if (biff8_) return cursor.Unicode8(count);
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

void XlsWorkbook::ReadFormat(BiffCursor& cursor) {
    // A code whose length runs past its record cannot be trusted: General.
    std::uint16_t id = 0;
    try {
        id = cursor.U16();
    } catch (const WorkbookError&) {
        return;  // not even a number to define
    }
    std::string code = "General";
    try {
        code = ReadString(cursor, biff8_ ? 2 : 1);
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
    if (!reader.Next(record) || record.type != biff::kBof) {
        throw WorkbookError("不是 Excel 97-2003 工作簿，或文件已损坏（缺少 BOF 记录）");
    }
    {
        BiffCursor bof(record);
        const std::uint16_t version = bof.U16();
        const std::uint16_t substream = bof.U16();
        if (version != kBiff8 && version != kBiff5) {
            throw WorkbookError("不支持的 Excel 文件版本（BIFF 版本 " + std::to_string(version) +
                                "）");
        }
        if (substream != kGlobalsSubstream)
            throw WorkbookError("工作簿数据已损坏（缺少工作簿全局信息）");
        biff8_ = version == kBiff8;
    }
    while (reader.Next(record)) {
        BiffCursor cursor(record);
        switch (record.type) {
            case biff::kEof:
                return;
            case biff::kFilePass:
                DecryptWorkbookStream(stream_, reader.offset(), record.segments.front(), biff8_);
                break;
            case biff::kCodePage:
                codePage_ = cursor.U16();
                codePageRecord_ = true;
                break;
            case biff::kFont:
                if (!biff8_) ReadFont(cursor);
                break;
            case biff::kDateMode:
                date1904_ = cursor.U16() == 1;
                break;
            case biff::kFormat:
                ReadFormat(cursor);
                break;
            case biff::kXf:
                cursor.U16();  // font
                styles_.AddStyle(cursor.U16());
                break;
            case biff::kSst:
                if (biff8_) ReadSst(cursor);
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
    throw WorkbookError("工作簿数据已损坏或不完整（缺少 EOF 记录）");
}

std::string XlsWorkbook::SheetText(std::size_t index) {
    if (index >= sheetOffsets_.size()) {
        throw WorkbookError("工作簿中没有第 " + std::to_string(index + 1) + " 个工作表");
    }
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
    bool pending = next() && record.type != biff::kBof;
    workbook::UsedRangeText text;
    std::string display;
    auto add = [&](std::uint16_t row, std::uint16_t column, std::uint16_t style,
                   const CellValue& cell) {
        display.clear();
        styles_.ForStyle(style).Append(cell, date1904_, display);
        text.Add(row, column, display);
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

    // A FORMULA whose result is a string is followed by a STRING record.
    bool stringPending = false;
    std::uint16_t pendingRow = 0, pendingColumn = 0, pendingStyle = 0;
    int depth = 0;  // embedded substreams (charts) between BOF and EOF
    while (pending || next()) {
        pending = false;
        BiffCursor cursor(record);
        if (record.type == biff::kBof) {
            ++depth;
            continue;
        }
        if (record.type == biff::kEof) {
            if (depth-- == 0) return text.Finish();
            continue;
        }
        if (depth > 0) continue;
        // A record cut short is left out, and the sheet goes on after it.
        try {
            switch (record.type) {
                case biff::kNumber: {
                    const std::uint16_t row = cursor.U16(), column = cursor.U16(),
                                        style = cursor.U16();
                    add(row, column, style, number(cursor.F64()));
                    break;
                }
                case biff::kRk: {
                    const std::uint16_t row = cursor.U16(), column = cursor.U16(),
                                        style = cursor.U16();
                    add(row, column, style, number(RkNumber(cursor.U32())));
                    break;
                }
                case biff::kMulRk: {
                    const std::uint16_t row = cursor.U16();
                    std::uint16_t column = cursor.U16();
                    // (style, RK) pairs, then the last column.
                    while (cursor.LeftInSegment() >= 8) {
                        const std::uint16_t style = cursor.U16();
                        add(row, column++, style, number(RkNumber(cursor.U32())));
                    }
                    break;
                }
                case biff::kBlank: {
                    const std::uint16_t row = cursor.U16(), column = cursor.U16();
                    if (cursor.U16() != kDefaultCellXf) text.AddFormatted(row, column);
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
                    const std::uint16_t row = cursor.U16(), column = cursor.U16(),
                                        style = cursor.U16();
                    const std::uint32_t string = cursor.U32();
                    // A table declaring no strings leaves its cells blank.
                    add(row, column, style,
                        textCell(emptySst_ && string >= strings_.size()
                                     ? std::string()
                                     : std::string(strings_[string])));
                    break;
                }
                case biff::kLabel:
                case biff::kRString: {
                    const std::uint16_t row = cursor.U16(), column = cursor.U16(),
                                        style = cursor.U16();
                    add(row, column, style, textCell(ReadString(cursor, 2)));
                    break;
                }
                case biff::kBoolErr: {
                    const std::uint16_t row = cursor.U16(), column = cursor.U16(),
                                        style = cursor.U16();
                    const std::uint8_t value = cursor.U8();
                    CellValue cell;
                    if (cursor.U8() != 0) {
                        cell.kind = CellKind::Error;
                        cell.text = ErrorCodeText(value);
                    } else {
                        cell.kind = CellKind::Boolean;
                        cell.boolean = value != 0;
                    }
                    add(row, column, style, cell);
                    break;
                }
                case biff::kFormula:
                case biff::kFormulaBiff3:
                case biff::kFormulaBiff4: {
                    const std::uint16_t row = cursor.U16(), column = cursor.U16(),
                                        style = cursor.U16();
                    const std::uint8_t kind = cursor.U8();
                    cursor.U8();
                    const std::uint8_t value = cursor.U8();
                    cursor.Skip(3);
                    const std::uint16_t marker = cursor.U16();
                    stringPending = false;
                    if (marker != 0xFFFF) {
                        BiffCursor again(record);
                        again.Skip(6);
                        add(row, column, style, number(again.F64()));
                    } else if (kind == 0) {
                        stringPending = true;
                        pendingRow = row;
                        pendingColumn = column;
                        pendingStyle = style;
                    } else if (kind == 1) {
                        CellValue cell;
                        cell.kind = CellKind::Boolean;
                        cell.boolean = value != 0;
                        add(row, column, style, cell);
                    } else if (kind == 2) {
                        CellValue cell;
                        cell.kind = CellKind::Error;
                        cell.text = ErrorCodeText(value);
                        add(row, column, style, cell);
                    } else if (kind == 3) {
                        add(row, column, style, textCell(""));
                    }
                    break;
                }
                case biff::kString:
                    if (stringPending) {
                        add(pendingRow, pendingColumn, pendingStyle,
                            textCell(ReadString(cursor, 2)));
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

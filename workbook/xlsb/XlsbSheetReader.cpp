/*
 * Turns the records of one worksheet part into cell text for the used range. The record stream
 * calls Record once for each wanted record, in the part's order. A row header sets the current
 * row, and each cell record decodes its value into the reused cell_ and hands it to Show, which
 * formats it by the style's number format. Short cell records carry no column: they take the one
 * after the row's last cell, so the records must arrive in order.
 */
#include "XlsbSheetReader.h"

#include <charconv>
#include <cmath>

#include "workbook/numfmt/NumberFormat.h"
#include "workbook/sheet/BinaryCellValues.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/SharedStrings.h"
#include "workbook/sheet/StyleFormats.h"
#include "workbook/sheet/UsedRangeText.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

// BrtRowHdr: the row has a format of its own (fGhostDirty).
constexpr std::uint16_t kRowFormatted = 0x4000;
// The largest whole number General shows with all its digits (11).
constexpr double kLongestWholeNumber = 99999999999.0;
// The style of a cell is the low 24 bits of its second field.
constexpr std::uint32_t kStyleMask = 0x00FFFFFF;

// RichStr: flags, then the text; the runs and phonetic text after it are
// not shown.
void RichString(Biff12Cursor& cursor, std::string& out) {
    cursor.U8();
    cursor.WideString(out);
}

}  // namespace

XlsbSheetReader::XlsbSheetReader(const SharedStrings& strings, StyleFormats& styles, bool date1904,
                                 UsedRangeText& out)
    : strings_(strings),
      styles_(styles),
      date1904_(date1904),
      out_(out),
      sharedFields_(strings, out) {}

// Every type numbered up to the last short cell record, plus the rich-string cell; other types are
// skipped by the stream unread, and wanted types without a case fall to the switch's default.
bool XlsbSheetReader::Wants(std::uint32_t type) const {
    return type <= brt::kShortIsst || type == brt::kCellRString;
}

void XlsbSheetReader::Record(std::uint32_t type, std::string_view data) {
    Biff12Cursor cursor(data);
    if (type == brt::kRowHeader) {
        const std::uint32_t row = cursor.U32();
        // Checked before row_ is set, so row_ never holds a row past the sheet's bounds.
        if (row >= kMaxRows) throw WorkbookError("工作表的行数超出范围");
        const std::uint32_t style = cursor.U32();
        cursor.U16();  // height
        const std::uint16_t flags = cursor.U16();
        row_ = row;
        // With -1 the first short record after a row header lands in column 0.
        column_ = -1;
        if ((flags & kRowFormatted) != 0 && style != 0) out_.AddFormattedRow(row_);
        return;
    }
    const bool isShort = type >= brt::kShortBlank && type <= brt::kShortIsst;
    // A short record follows the previous cell, e.g. after a cell in column 4 it takes column 5;
    // the bound check below also catches column_ + 1 running past the last column.
    const std::uint32_t column = isShort ? static_cast<std::uint32_t>(column_ + 1) : cursor.U32();
    if (column >= kMaxColumns) throw WorkbookError("工作表的列数超出范围");
    column_ = column;
    const std::uint32_t style = cursor.U32() & kStyleMask;
    // cell_ is reused across records, so its kind is reset here and only the non-number cases
    // overwrite it.
    cell_.kind = CellKind::Number;
    // Maps a short type onto its full counterpart by offset (kShortBlank to kCellBlank and so on),
    // so one case serves both; this needs both runs of types to lie in the same order.
    switch (isShort ? type - brt::kShortBlank + brt::kCellBlank : type) {
        case brt::kCellBlank:
            // A blank cell has no text; it widens the used range only when its style is not the
            // default.
            if (style != 0) out_.AddFormatted(row_, column);
            return;
        case brt::kCellRk:
            cell_.number = RkNumber(cursor.U32());
            break;
        case brt::kCellReal:
        case brt::kFmlaNum:
            cell_.number = cursor.F64();
            break;
        case brt::kCellError:
        case brt::kFmlaError:
            cell_.kind = CellKind::Error;
            cell_.text = ErrorCodeText(cursor.U8());
            break;
        case brt::kCellBool:
        case brt::kFmlaBool:
            cell_.kind = CellKind::Boolean;
            cell_.boolean = cursor.U8() != 0;
            break;
        case brt::kCellSt:
        case brt::kFmlaString:
            cell_.kind = CellKind::Text;
            cursor.WideString(cell_.text);
            break;
        case brt::kCellRString:
            cell_.kind = CellKind::Text;
            RichString(cursor, cell_.text);
            break;
        case brt::kCellIsst: {
            const std::uint32_t index = cursor.U32();
            const NumberFormat& format = styles_.ForStyle(style);
            // Text that the format shows as is goes to sharedFields_ by index; any other format is
            // applied to the looked-up string here.
            if (format.ShowsTextAsIs()) return sharedFields_.Add(row_, column, index);
            display_.clear();
            format.AppendText(strings_[index], display_);
            return out_.Add(row_, column, display_);
        }
        default:
            return;
    }
    Show(column, style);
}

// Whole numbers in General up to 11 digits are written with to_chars straight into the range (e.g.
// -12345 as "-12345"). At most 12 characters with the sign, so 16 are enough. Any other value goes
// through the format with the workbook's date system.
void XlsbSheetReader::Show(std::uint32_t column, std::uint32_t style) {
    const NumberFormat& format = styles_.ForStyle(style);
    // Most numbers of a sheet: a whole number General shows in full.
    if (cell_.kind == CellKind::Number && format.IsGeneral() &&
        std::fabs(cell_.number) <= kLongestWholeNumber &&
        std::trunc(cell_.number) == cell_.number) {
        char digits[16];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(cell_.number))
                .ptr;
        return out_.AddField(row_, column, std::string_view(digits, end - digits));
    }
    display_.clear();
    format.Append(cell_, date1904_, display_);
    out_.Add(row_, column, display_);
}

}  // namespace lanxi::workbook

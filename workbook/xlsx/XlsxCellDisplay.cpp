#include "XlsxCellDisplay.h"

#include <charconv>
#include <cstring>

#include "IsoDate.h"
#include "OoxmlText.h"
#include "XlsxIndex.h"
#include "workbook/numfmt/CellValue.h"
#include "workbook/numfmt/GeneralFormat.h"
#include "workbook/numfmt/NumberFormat.h"
#include "workbook/sheet/CopiedField.h"
#include "workbook/sheet/SharedStrings.h"
#include "workbook/sheet/StyleFormats.h"
#include "workbook/sheet/UsedRangeText.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

XlsxCellDisplay::XlsxCellDisplay(const SharedStrings& strings, StyleFormats& styles, bool date1904,
                                 UsedRangeText& out)
    : strings_(strings),
      styles_(styles),
      date1904_(date1904),
      out_(out),
      sharedFields_(strings, out) {}

void XlsxCellDisplay::Show(const XlsxCellBatch& batch) {
    batch.ForEach([this](const XlsxRawCell& cell, std::string_view value) { Show(cell, value); });
}

void XlsxCellDisplay::Show(const XlsxRawCell& cell, std::string_view value) {
    const NumberFormat& format = styles_.ForStyle(cell.style);
    display_.clear();
    switch (cell.type) {
        case XlsxCellType::Formatted:
            return out_.AddFormatted(cell.row, cell.column);
        case XlsxCellType::FormattedRow:
            return out_.AddFormattedRow(cell.row);
        case XlsxCellType::Shared: {
            std::uint64_t index = 0;
            if (value.empty()) return ShowWithoutValue(cell);
            if (!ParseIndex(value, UINT64_MAX / 10, index)) {
                throw WorkbookError("共享字符串索引无效：" + std::string(value.substr(0, 20)));
            }
            const std::string_view text = strings_[index];
            if (format.ShowsTextAsIs()) return sharedFields_.Add(cell.row, cell.column, index);
            format.AppendText(text, display_);
            break;
        }
        case XlsxCellType::Date: {
            CellValue date;
            date.kind = CellKind::Number;
            if (IsoDateSerial(value, date1904_, date.number) ||
                IsoDurationDays(value, date.number)) {
                format.Append(date, date1904_, display_);
                break;
            }
            // Text that is no date the workbook can hold is shown as written.
            [[fallthrough]];
        }
        case XlsxCellType::Inline:
        case XlsxCellType::Formula:
            // Most text has no escape to decode ("_xHHHH_") and no format
            // to go through: it is laid out as it stands.
            if (format.ShowsTextAsIs() && std::memchr(value.data(), '_', value.size()) == nullptr) {
                return out_.Add(cell.row, cell.column, value);
            }
            text_.assign(value);
            DecodeOoxmlEscapes(text_);
            format.AppendText(text_, display_);
            break;
        case XlsxCellType::Boolean:
        case XlsxCellType::Error: {
            CellValue shown;
            shown.kind = cell.type == XlsxCellType::Boolean ? CellKind::Boolean : CellKind::Error;
            shown.boolean = value == "1" || value == "true";
            if (cell.type == XlsxCellType::Error) shown.text = value;
            format.Append(shown, date1904_, display_);
            break;
        }
        case XlsxCellType::Number: {
            std::string_view text = value;
            while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
            while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
            if (!text.empty() && text.front() == '+') text.remove_prefix(1);
            if (text.empty()) return ShowWithoutValue(cell);  // <v/>
            // Under General most numbers are shown from their text alone;
            // under another format a value shown lately is found again. The
            // others need their double, read once.
            const bool general = format.IsGeneral();
            if (general) {
                if (GeneralShowsAsWritten(text)) return out_.AddField(cell.row, cell.column, text);
                if (AppendGeneralOfText(text, display_)) break;
            } else if (std::string_view field; numberFields_.Find(cell.style, text, field)) {
                return out_.AddField(cell.row, cell.column, field);
            }
            double number = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc() || end != text.data() + text.size()) {
                throw WorkbookError("单元格的数值无效：" + std::string(value.substr(0, 20)));
            }
            if (general) {
                // The text has not told its digits: the double's then.
                format.AppendNumber(number, {}, date1904_, display_);
                break;
            }
            format.AppendNumber(number, text, date1904_, display_);
            const std::string_view field = CopiedField(display_, out_.encoder(), field_);
            numberFields_.Keep(cell.style, text, field);
            return out_.AddField(cell.row, cell.column, field);
        }
    }
    out_.Add(cell.row, cell.column, display_);
}

void XlsxCellDisplay::ShowWithoutValue(const XlsxRawCell& cell) {
    if (cell.style != 0) out_.AddFormatted(cell.row, cell.column);
}

}  // namespace lanxi::workbook

/*
 * Turns the XML of one .xlsx worksheet into used-range text, acting as a SAX handler that ignores
 * everything outside <sheetData>. Row and column come from the r attributes of <row> and <c>, or
 * by counting on from the previous row or cell when r is absent. Each cell gathers its <v> text or
 * the <t> runs of an inline <is>, skipping phonetic runs. At </c>, EndCell formats the cell with
 * its style's number format and hands it to UsedRangeText. Shared strings that show as they are
 * get cached per table index.
 */
#include "XlsxSheetReader.h"

#include <charconv>
#include <cstring>

#include "CellValue.h"
#include "CopiedField.h"
#include "Limits.h"
#include "OoxmlText.h"
#include "SharedStrings.h"
#include "StyleFormats.h"
#include "UsedRangeText.h"
#include "WorkbookFile.h"

namespace lanxi::workbook {

namespace {

// "42" -> 42; nullopt-like false for anything else or past `max`.
bool ParseIndex(std::string_view text, std::uint64_t max, std::uint64_t& value) {
    // At most twelve digits keep value below 10^12, so it cannot overflow before the max check.
    value = 0;
    if (text.empty() || text.size() > 12) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= max;
}

// "AB12" -> column 27, row 11 (0-based).
bool ParseCellReference(std::string_view reference, std::uint32_t& row, std::uint32_t& column) {
    std::size_t i = 0;
    std::uint32_t letters = 0;
    // Up to four letters are read, in either case. "AB12" gives 1 × 26 + 2 = 28, so column 27, and
    // row 12 − 1 = 11. A fifth letter is left for ParseIndex, which rejects it, and row number 0
    // is refused.
    for (; i < reference.size() && i < 4; ++i) {
        char c = reference[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') break;
        letters = letters * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
    }
    std::uint64_t number = 0;
    if (i == 0 || letters > kMaxColumns || !ParseIndex(reference.substr(i), kMaxRows, number) ||
        number == 0) {
        return false;
    }
    column = letters - 1;
    row = static_cast<std::uint32_t>(number - 1);
    return true;
}

// Whether General shows `text` as it is: an integer of at most 11 digits,
// written without a leading zero ("-0" shows as "0").
bool IsShortInteger(std::string_view text) {
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t digits = text.size() - sign;
    // Leading zeros and "-0" take the full number path: "007" and "-0" fail, while "0" and "-5"
    // pass. More than 11 digits also fail, so "123456789012" does.
    if (digits == 0 || digits > 11 || (text[sign] == '0' && (digits > 1 || sign == 1))) {
        return false;
    }
    for (std::size_t i = sign; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

XlsxSheetReader::XlsxSheetReader(const SharedStrings& strings, StyleFormats& styles, bool date1904,
                                 UsedRangeText& out)
    : strings_(strings), styles_(styles), date1904_(date1904), out_(out) {}

void XlsxSheetReader::StartElement(std::string_view name, const char** attributes) {
    if (!inSheetData_) {
        if (name == "sheetData") inSheetData_ = true;
        return;
    }
    if (inCell_) {
        // hasValue_ is set on <v> or <is> even when they turn out empty, and it decides whether
        // </c> emits the cell.
        if (name == "v") {
            collecting_ = true;
            value_.clear();
            hasValue_ = true;
        } else if (name == "is") {
            inInline_ = true;
            value_.clear();
            hasValue_ = true;
        } else if (name == "rPh") {
            ++phoneticDepth_;
        } else if (name == "t" && inInline_ && phoneticDepth_ == 0) {
            collecting_ = true;
        }
        return;
    }
    if (name == "c") {
        StartCell(attributes);
    } else if (name == "row") {
        const char* r = FindAttribute(attributes, "r");
        std::uint64_t number = 0;
        // A <row> without r follows the previous row; since this increment has no bound of its
        // own, row_ is checked just after.
        if (r == nullptr) {
            ++row_;
        } else if (ParseIndex(r, kMaxRows, number) && number > 0) {
            row_ = static_cast<std::int64_t>(number - 1);
        } else {
            throw WorkbookError(std::string("工作表的行号无效：") + r);
        }
        if (row_ >= kMaxRows) throw WorkbookError("工作表的行数超出范围");
        // Cells without r in this row start again at the first column.
        nextColumn_ = 0;
    }
}

void XlsxSheetReader::StartCell(const char** attributes) {
    inCell_ = true;
    hasValue_ = false;
    value_.clear();
    // Number is also the type for any t value not listed below, such as "n".
    cellType_ = Type::Number;
    cellStyle_ = 0;
    const char* reference = nullptr;
    for (const char** a = attributes; a[0] != nullptr; a += 2) {
        const std::string_view attribute = LocalName(a[0]);
        if (attribute == "r") {
            reference = a[1];
        } else if (attribute == "s") {
            std::uint64_t style = 0;
            // A style index that does not parse leaves style 0.
            if (ParseIndex(a[1], UINT32_MAX, style)) cellStyle_ = static_cast<std::uint32_t>(style);
        } else if (attribute == "t") {
            const std::string_view type = a[1];
            if (type == "s") {
                cellType_ = Type::Shared;
            } else if (type == "inlineStr") {
                cellType_ = Type::Inline;
            } else if (type == "str") {
                cellType_ = Type::Formula;
            } else if (type == "b") {
                cellType_ = Type::Boolean;
            } else if (type == "e") {
                cellType_ = Type::Error;
            } else if (type == "d") {
                cellType_ = Type::Date;
            }
        }
    }
    if (row_ < 0) row_ = 0;  // a cell before any <row>
    if (reference != nullptr) {
        if (!ParseCellReference(reference, cellRow_, cellColumn_)) {
            throw WorkbookError(std::string("单元格位置无效：") + reference);
        }
        // A row without r is placed by its first cell's reference.
        row_ = cellRow_;
    } else {
        if (nextColumn_ >= kMaxColumns) throw WorkbookError("工作表的列数超出范围");
        cellRow_ = static_cast<std::uint32_t>(row_);
        cellColumn_ = nextColumn_;
    }
    // Later cells without r continue from here, so <c r="C1"/><c/> puts the second cell at D1.
    nextColumn_ = cellColumn_ + 1;
}

void XlsxSheetReader::EndElement(std::string_view name) {
    if (!inSheetData_) return;
    if (name == "sheetData") {
        inSheetData_ = false;
    } else if (name == "c") {
        // A cell with neither <v> nor <is>, such as one with only a style, adds nothing. The
        // per-cell flags are cleared here so that an unclosed <v>, <is> or <rPh> cannot carry into
        // the next cell.
        if (inCell_ && hasValue_) EndCell();
        inCell_ = false;
        inInline_ = false;
        collecting_ = false;
        phoneticDepth_ = 0;
    } else if (name == "v" || name == "t") {
        collecting_ = false;
    } else if (name == "is") {
        inInline_ = false;
    } else if (name == "rPh") {
        if (phoneticDepth_ > 0) --phoneticDepth_;
    }
}

void XlsxSheetReader::Text(std::string_view text) {
    if (collecting_) value_.append(text);
}

void XlsxSheetReader::EndCell() {
    const NumberFormat& format = styles_.ForStyle(cellStyle_);
    display_.clear();
    switch (cellType_) {
        case Type::Shared: {
            std::uint64_t index = 0;
            // An empty shared index adds nothing, and an index past the table throws from
            // strings_[].
            if (value_.empty()) return;
            if (!ParseIndex(value_, UINT64_MAX / 10, index)) {
                throw WorkbookError("共享字符串索引无效：" + value_.substr(0, 20));
            }
            const std::string_view text = strings_[index];
            if (format.ShowsTextAsIs()) return AddSharedString(index, text);
            format.AppendText(text, display_);
            break;
        }
        case Type::Inline:
        case Type::Formula:
        case Type::Date:
            // These types carry their text in the cell itself, and escapes are decoded before the
            // format sees it.
            DecodeOoxmlEscapes(value_);
            format.AppendText(value_, display_);
            break;
        case Type::Boolean:
        case Type::Error: {
            CellValue cell;
            cell.kind = cellType_ == Type::Boolean ? CellKind::Boolean : CellKind::Error;
            // Only "1" or "true" counts as true; an error cell keeps its code text.
            cell.boolean = value_ == "1" || value_ == "true";
            if (cellType_ == Type::Error) cell.text = value_;
            format.Append(cell, date1904_, display_);
            break;
        }
        case Type::Number: {
            std::string_view text = value_;
            while (!text.empty() && std::strchr(" \t\r\n", text.front()) != nullptr) {
                text.remove_prefix(1);
            }
            while (!text.empty() && std::strchr(" \t\r\n", text.back()) != nullptr) {
                text.remove_suffix(1);
            }
            // Surrounding whitespace and one leading + are dropped, so " +42 " reaches the fast
            // path as "42".
            if (!text.empty() && text.front() == '+') text.remove_prefix(1);
            if (text.empty()) return;  // <v/>: no value
            // Most numbers of a sheet: its text is what General shows.
            if (format.IsGeneral() && IsShortInteger(text)) {
                return out_.AddField(cellRow_, cellColumn_, text);
            }
            CellValue cell;
            cell.kind = CellKind::Number;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), cell.number);
            // The whole text must parse as a double; the message quotes at most 20 bytes of it.
            if (error != std::errc() || end != text.data() + text.size()) {
                throw WorkbookError("单元格的数值无效：" + value_.substr(0, 20));
            }
            format.Append(cell, date1904_, display_);
            break;
        }
    }
    out_.Add(cellRow_, cellColumn_, display_);
}

void XlsxSheetReader::AddSharedString(std::size_t index, std::string_view text) {
    // The per-index cache is sized to the table on first use, and strings_[] has already checked
    // the index.
    if (sharedFields_.empty()) sharedFields_.resize(strings_.size());
    SharedField& field = sharedFields_[index];
    // Each shared string is classified once. Plain ones are passed as they are; others are made
    // into a copied field once in fields_ and reused by offset and length for every later cell.
    if (field.state == SharedField::State::Unknown) {
        if (IsPlainField(text)) {
            field.state = SharedField::State::Plain;
        } else {
            field.state = SharedField::State::Made;
            field.offset = fields_.size();
            AppendCopiedField(text, out_.encoder(), fields_);
            field.length = static_cast<std::uint32_t>(fields_.size() - field.offset);
        }
    }
    if (field.state == SharedField::State::Plain) return out_.AddField(cellRow_, cellColumn_, text);
    out_.AddField(cellRow_, cellColumn_,
                  std::string_view(fields_).substr(field.offset, field.length));
}

}  // namespace lanxi::workbook

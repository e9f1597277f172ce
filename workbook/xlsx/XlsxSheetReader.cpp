#include "XlsxSheetReader.h"

#include <charconv>
#include <cstring>

#include "XlsxIndex.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

// "AB12" -> column 27, row 11 (0-based).
bool ParseCellReference(std::string_view reference, std::uint32_t& row, std::uint32_t& column) {
    std::size_t i = 0;
    std::uint32_t letters = 0;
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

}  // namespace

XlsxSheetReader::XlsxSheetReader(CellPipeline& pipeline) : pipeline_(pipeline) {}

void XlsxSheetReader::StartValue() {
    // A second <v> or <is> replaces the first.
    batch_.values.resize(valueStart_);
    hasValue_ = true;
}

void XlsxSheetReader::StartElement(std::string_view name, const char** attributes) {
    if (!inSheetData_) {
        if (name == "sheetData") inSheetData_ = true;
        return;
    }
    if (inCell_) {
        if (name == "v") {
            collecting_ = true;
            StartValue();
        } else if (name == "is") {
            inInline_ = true;
            StartValue();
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
        if (r == nullptr) {
            ++row_;
        } else if (ParseIndex(r, kMaxRows, number) && number > 0) {
            row_ = static_cast<std::int64_t>(number - 1);
        } else {
            throw WorkbookError(std::string("工作表的行号无效：") + r);
        }
        if (row_ >= kMaxRows) throw WorkbookError("工作表的行数超出范围");
        nextColumn_ = 0;
        const char* custom = FindAttribute(attributes, "customFormat");
        const char* style = FindAttribute(attributes, "s");
        std::uint64_t index = 0;
        if (IsTrue(custom) && style != nullptr && ParseIndex(style, UINT32_MAX, index) &&
            index != 0) {
            Push({static_cast<std::uint32_t>(row_), 0, static_cast<std::uint32_t>(index), 0,
                  XlsxCellType::FormattedRow});
        }
    }
}

void XlsxSheetReader::Push(const XlsxRawCell& cell) {
    batch_.cells.push_back(cell);
    if (batch_.Full()) pipeline_.Submit(batch_);
}

void XlsxSheetReader::OpenCell() {
    inCell_ = true;
    hasValue_ = false;
    valueStart_ = batch_.values.size();
    cell_.type = XlsxCellType::Number;
    cell_.style = 0;
}

void XlsxSheetReader::CellAttribute(std::string_view name, std::string_view value) {
    if (name == "s") {
        std::uint64_t style = 0;
        if (ParseIndex(value, UINT32_MAX, style)) cell_.style = static_cast<std::uint32_t>(style);
    } else if (name == "t") {
        if (value == "s") {
            cell_.type = XlsxCellType::Shared;
        } else if (value == "inlineStr") {
            cell_.type = XlsxCellType::Inline;
        } else if (value == "str") {
            cell_.type = XlsxCellType::Formula;
        } else if (value == "b") {
            cell_.type = XlsxCellType::Boolean;
        } else if (value == "e") {
            cell_.type = XlsxCellType::Error;
        } else if (value == "d") {
            cell_.type = XlsxCellType::Date;
        }
    }
}

void XlsxSheetReader::PlaceCell(const std::string_view* reference) {
    if (row_ < 0) row_ = 0;  // a cell before any <row>
    if (reference != nullptr) {
        if (!ParseCellReference(*reference, cell_.row, cell_.column)) {
            throw WorkbookError("单元格位置无效：" + std::string(*reference));
        }
        // A row without r is placed by its first cell's reference.
        row_ = cell_.row;
    } else {
        if (nextColumn_ >= kMaxColumns) throw WorkbookError("工作表的列数超出范围");
        cell_.row = static_cast<std::uint32_t>(row_);
        cell_.column = nextColumn_;
    }
    nextColumn_ = cell_.column + 1;
}

void XlsxSheetReader::StartCell(const char** attributes) {
    OpenCell();
    std::string_view reference;
    bool hasReference = false;
    for (const char** a = attributes; a[0] != nullptr; a += 2) {
        const std::string_view name = LocalName(a[0]);
        if (name == "r") {
            reference = a[1];
            hasReference = true;
        } else {
            CellAttribute(name, a[1]);
        }
    }
    PlaceCell(hasReference ? &reference : nullptr);
}

void XlsxSheetReader::PlainCell(const PlainCellTag& tag, std::string_view value) {
    if (!inSheetData_ || inCell_) return XmlHandler::PlainCell(tag, value);
    OpenCell();
    const std::string_view* reference = nullptr;
    for (int i = 0; i < tag.count; ++i) {
        const PlainCellTag::Attribute& attribute = tag.attributes[i];
        if (attribute.name == 'r') {
            reference = &attribute.value;
        } else {
            CellAttribute(std::string_view(&attribute.name, 1), attribute.value);
        }
    }
    PlaceCell(reference);
    // What <v>, its text, </v> and </c> do.
    StartValue();
    batch_.values.append(value);
    EndCell();
    inCell_ = false;
}

void XlsxSheetReader::EndElement(std::string_view name) {
    if (!inSheetData_) return;
    if (name == "sheetData") {
        inSheetData_ = false;
    } else if (name == "c") {
        if (inCell_) EndCell();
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
    if (collecting_) batch_.values.append(text);
}

void XlsxSheetReader::EndCell() {
    if (hasValue_) {
        cell_.valueLength = static_cast<std::uint32_t>(batch_.values.size() - valueStart_);
        Push(cell_);
    } else {
        batch_.values.resize(valueStart_);
        if (cell_.style != 0) {
            cell_.type = XlsxCellType::Formatted;
            cell_.valueLength = 0;
            Push(cell_);
        }
    }
}

void XlsxSheetReader::Finish() {
    pipeline_.Finish(batch_);
}

}  // namespace lanxi::workbook

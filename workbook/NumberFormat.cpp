// Placeholder until number formats are read: everything displays as General.
#include "NumberFormat.h"

#include <cstdio>

namespace lanxi::workbook {

struct NumberFormat::Parsed {};

NumberFormat::NumberFormat() = default;
NumberFormat::NumberFormat(std::string_view) {}
NumberFormat NumberFormat::BuiltIn(int) {
    return NumberFormat();
}

void NumberFormat::Append(const CellValue& cell, bool, std::string& out) const {
    switch (cell.kind) {
        case CellKind::Number: {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.10G", cell.number);
            out += buffer;
            return;
        }
        case CellKind::Boolean:
            out += cell.boolean ? "TRUE" : "FALSE";
            return;
        case CellKind::Text:
        case CellKind::Error:
            out += cell.text;
            return;
    }
}

}  // namespace lanxi::workbook

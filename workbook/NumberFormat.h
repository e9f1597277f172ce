// A cell's displayed text: its value through its number format, as the
// spreadsheet shows it in a Chinese locale.
//
// A format is parsed once and applied to many cells; readers keep one per
// style. A code that cannot be parsed displays like General.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "CellValue.h"

namespace lanxi::workbook {

class NumberFormat {
public:
    NumberFormat();  // General
    explicit NumberFormat(std::string_view code);

    // A built-in format by its number (0 General, 14 the short date, ...);
    // an unknown number gives General.
    static NumberFormat BuiltIn(int id);

    // Appends the cell's displayed text (UTF-8) to `out`. `date1904` picks the
    // workbook's date system.
    void Append(const CellValue& cell, bool date1904, std::string& out) const;

    std::string Display(const CellValue& cell, bool date1904 = false) const {
        std::string out;
        Append(cell, date1904, out);
        return out;
    }

    struct Parsed;

private:
    std::shared_ptr<const Parsed> parsed_;
};

}  // namespace lanxi::workbook

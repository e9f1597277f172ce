// The cells of one .xlsb worksheet part, record by record (BIFF12): each
// cell is shown by its style's number format and given to the used range.
// A blank cell, or a row header with a format of its own, widens the range
// when its style is not the default one (style 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Biff12RecordStream.h"
#include "workbook/numfmt/CellValue.h"
#include "workbook/sheet/SharedStringFields.h"

namespace lanxi::workbook {

class SharedStrings;
class StyleFormats;
class UsedRangeText;

class XlsbSheetReader : public Biff12RecordHandler {
public:
    XlsbSheetReader(const SharedStrings& strings, StyleFormats& styles, bool date1904,
                    UsedRangeText& out);

    bool Wants(std::uint32_t type) const override;
    // Throws WorkbookError for a record cut short, a position past the
    // sheet's bounds or a shared string the table lacks.
    void Record(std::uint32_t type, std::string_view data) override;

private:
    void Show(std::uint32_t column, std::uint32_t style);

    const SharedStrings& strings_;
    StyleFormats& styles_;
    bool date1904_;
    UsedRangeText& out_;
    std::uint32_t row_ = 0;
    std::int64_t column_ = -1;  // the row's last cell, for the short records
    SharedStringFields sharedFields_;
    CellValue cell_;
    std::string display_;
};

}  // namespace lanxi::workbook

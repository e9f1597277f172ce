// One worksheet of an opened workbook: Activate makes it the workbook's
// active sheet (which does not change the workbook order that WorkSheets(n)
// counts in); UsedRange gives its used range.
#pragma once

#include <cstddef>

#include "SpreadsheetSession.h"

namespace lanxi::workbook {

class SpreadsheetWorksheet : public SpreadsheetObject {
public:
    SpreadsheetWorksheet(std::shared_ptr<SpreadsheetSession> session,
                         std::shared_ptr<OpenedWorkbook> workbook, std::size_t index);

private:
    std::shared_ptr<OpenedWorkbook> workbook_;
    std::size_t index_;  // 0-based, in workbook order
};

}  // namespace lanxi::workbook

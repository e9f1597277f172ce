// An .xlsx / .xlsm workbook: its worksheets in workbook order (chart, dialog
// and macro sheets left out), each read on demand by XlsxSheetReader. The
// shared strings and styles are read once, at the first sheet asked for.
//
// A sheet entry whose relationship is missing (r:id="" or an id the
// relationships lack) fails only when that sheet is read: its kind is
// unknown, so it keeps its place among the worksheets, and a broken entry
// after the first worksheet leaves the first readable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Relationships.h"
#include "ZipPackage.h"
#include "workbook/sheet/SharedStrings.h"
#include "workbook/sheet/StyleFormats.h"
#include "workbook/sheet/WorkbookFile.h"

namespace lanxi::workbook {

class XlsxWorkbook : public WorkbookFile {
public:
    // Reads the package's relationships and workbook part. Throws WorkbookError.
    explicit XlsxWorkbook(ZipPackage package);

    std::size_t WorksheetCount() const override { return parts_.worksheets.size(); }

private:
    std::string SheetText(std::size_t index) override;
    ZipPackage package_;
    bool date1904_ = false;
    WorkbookParts parts_;
    std::optional<SharedStrings> strings_;
    std::optional<StyleFormats> styles_;
};

}  // namespace lanxi::workbook

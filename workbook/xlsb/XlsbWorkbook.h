// An .xlsb workbook (Excel's binary workbook): the zip package of an .xlsx
// whose parts hold BIFF12 records in place of XML. Its worksheets are those
// of workbook.bin's sheet list whose relationship is a worksheet's (chart,
// dialog and macro sheets left out), in that order; the date system comes
// from the workbook's properties, the number formats from styles.bin and
// the shared strings from sharedStrings.bin, read at the first sheet asked
// for. A sheet is inflated on this thread and its records cut and shown on
// another, as they arrive.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "workbook/sheet/SharedStrings.h"
#include "workbook/sheet/StyleFormats.h"
#include "workbook/sheet/WorkbookFile.h"
#include "workbook/xlsx/Relationships.h"
#include "workbook/xlsx/ZipPackage.h"

namespace lanxi::workbook {

class XlsbWorkbook : public WorkbookFile {
public:
    // Whether the package's main part is a binary workbook part.
    static bool Holds(const ZipPackage& package);

    // Reads the relationships and the workbook part. Throws WorkbookError.
    explicit XlsbWorkbook(ZipPackage package);

    std::size_t WorksheetCount() const override { return parts_.worksheets.size(); }

private:
    std::string SheetText(std::size_t index) override;
    void ReadStyles();
    void ReadSharedStrings();

    ZipPackage package_;
    bool date1904_ = false;
    WorkbookParts parts_;
    std::optional<SharedStrings> strings_;
    std::optional<StyleFormats> styles_;
};

}  // namespace lanxi::workbook

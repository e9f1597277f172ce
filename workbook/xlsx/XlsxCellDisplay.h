// The displayed text of a sheet's raw cells (XlsxCellBatch), laid out into a
// UsedRangeText: shared strings looked up, numbers through their style's
// number format, ISO dates (t="d") as the date serials they stand for
// through it too, ISO durations as their days (IsoDate.h; text that is
// neither is shown as written),
// booleans as TRUE/FALSE, errors as written; formatted cells and rows
// without a value widen the range (UsedRangeText). Throws
// WorkbookError for a shared-string index out of range or a number that is
// not one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RecentNumberFields.h"
#include "XlsxCellBatch.h"
#include "workbook/sheet/SharedStringFields.h"

namespace lanxi::workbook {

class SharedStrings;
class StyleFormats;
class UsedRangeText;

class XlsxCellDisplay {
public:
    XlsxCellDisplay(const SharedStrings& strings, StyleFormats& styles, bool date1904,
                    UsedRangeText& out);

    void Show(const XlsxCellBatch& batch);
    void Show(const XlsxRawCell& cell, std::string_view value);

private:
    // A cell whose <v> is empty: it has no value, but may have a format.
    void ShowWithoutValue(const XlsxRawCell& cell);

    const SharedStrings& strings_;
    StyleFormats& styles_;
    bool date1904_;
    UsedRangeText& out_;

    std::string text_;
    std::string display_;
    std::string field_;
    SharedStringFields sharedFields_;
    RecentNumberFields numberFields_;
};

}  // namespace lanxi::workbook

// Fuzz target over the reader of Excel 2.x to 4.0 files: an input is the
// file itself, a BIFF2 to BIFF4 stream without a container.
//
// The reader may refuse an input, with a WorkbookError; it must not crash,
// leak, hang, or lay out text that breaks the layout's rules.
#include <cstdint>
#include <string>

#include "SheetTextChecks.h"
#include "workbook/xls/XlsWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        lanxi::workbook::XlsWorkbook book(std::string(reinterpret_cast<const char*>(data), size));
        lanxi::fuzzing::CheckSheetTexts(book);
    } catch (const lanxi::workbook::WorkbookError&) {
    }
    return 0;
}

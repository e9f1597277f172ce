// Fuzz target over the .xlsb reader, on archives held in memory (an input
// is an archive, or parts packed into one: PackedParts.h), so that the
// fuzzer reaches the record reader with any record bytes.
//
// The reader may refuse an input, with a WorkbookError; it must not crash,
// leak, hang, or lay out text that breaks the layout's rules.
#include <cstdint>
#include <string>

#include "PackedParts.h"
#include "SheetTextChecks.h"
#include "workbook/xlsb/XlsbWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string archive = lanxi::fuzzing::PackParts(input);
    try {
        lanxi::workbook::XlsbWorkbook book(lanxi::workbook::ZipPackage::FromMemory(archive));
        lanxi::fuzzing::CheckSheetTexts(book);
    } catch (const lanxi::workbook::WorkbookError&) {
    }
    return 0;
}

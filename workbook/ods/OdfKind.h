// What an OpenDocument package that is no spreadsheet holds, said in the
// reason it is refused with.
#pragma once

#include <string>
#include <string_view>

namespace lanxi::workbook {

// `kind` is the body's element ("text", "presentation") or the last word of
// the package's media type ("text", "presentation", "graphics").
std::string NotASpreadsheetReason(std::string_view kind);

}  // namespace lanxi::workbook

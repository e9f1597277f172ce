// Which files a directory walk hands to a run: those whose whole path (the
// directory part included) contains the mode's extension, ASCII letters
// compared without case. A plain substring test, not a test of the ending:
// a.xls.bak and every file below a directory named x.xls are selected.
#pragma once

#include <string_view>

#include "base/ScanMode.h"

namespace lanxi {

// Excel: ".xls" (which ".xlsx" and ".xlsm" contain); Email and Mobile: ".txt".
// Exact on GBK bytes as well: "." never occurs inside a double-byte
// character, and the three bytes after it are then single-byte characters.
bool SelectsFile(ScanMode mode, std::string_view path);

}  // namespace lanxi

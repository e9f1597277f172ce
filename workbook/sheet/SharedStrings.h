// A workbook's shared-string table (an .xlsx's sharedStrings.xml, an .xls's
// SST record): the texts that cells name by their index.
//
// What the table holds in memory, its texts and 4 bytes an item, is counted
// against a limit as it grows (empty items cost memory as well as long
// ones), and neither of its buffers ever grows past it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Limits.h"

namespace lanxi::workbook {

class SharedStrings {
public:
    explicit SharedStrings(std::uint64_t limit = kSharedStringsLimit);

    std::size_t size() const { return ends_.size(); }
    // Throws WorkbookError for an index past the table.
    std::string_view operator[](std::size_t index) const;

    // Both throw WorkbookError when the table would pass its limit.
    void Append(std::string_view text);
    // Whether an item of `bytes` more would still fit (a reader checks
    // while it gathers an item's text).
    void CheckRoom(std::uint64_t bytes) const;

private:
    std::uint64_t limit_;
    std::string texts_;
    std::vector<std::uint32_t> ends_;  // below 4 GiB: the limit is
};

}  // namespace lanxi::workbook

// The shared-string table of an .xlsx (sharedStrings.xml): each item's text,
// rich-text runs joined, phonetic guides (<rPh>) left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi::workbook {

class ZipPackage;

class SharedStrings {
public:
    // Streams the part; throws WorkbookError on damage or past its limit.
    static SharedStrings Read(const ZipPackage& package, const std::string& part);

    std::size_t size() const { return ends_.size(); }
    // Throws WorkbookError for an index past the table.
    std::string_view operator[](std::size_t index) const;

    void Append(std::string_view text);

private:
    std::string texts_;
    std::vector<std::uint64_t> ends_;
};

}  // namespace lanxi::workbook

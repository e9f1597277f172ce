// The fields of a shared-string table's texts as a sheet lays them out
// (CopiedField.h), each made at its first use and kept: most shared strings
// recur, and making a field (quoting it, encoding it) costs more than
// copying it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi::workbook {

class SharedStrings;
class UsedRangeText;

class SharedStringFields {
public:
    SharedStringFields(const SharedStrings& strings, UsedRangeText& out);

    // Lays out shared string `index`, shown as it is, at the cell. Throws
    // WorkbookError for an index past the table.
    void Add(std::uint32_t row, std::uint32_t column, std::size_t index);

private:
    struct Field {
        enum class State : std::uint8_t { Unknown, Plain, Made };
        std::uint64_t offset = 0;
        std::uint32_t length = 0;  // below 4 GiB: the table's part is below 1 GiB
        State state = State::Unknown;
    };

    const SharedStrings& strings_;
    UsedRangeText& out_;
    std::vector<Field> fields_;
    std::string made_;  // the fields that are not the text itself
};

}  // namespace lanxi::workbook

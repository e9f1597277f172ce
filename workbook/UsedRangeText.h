// Collects the cells of one sheet and lays out the text that copying its used
// range gives.
//
// The used range runs from the first to the last row and column that hold a
// cell with a value: a number, a boolean, an error or a text, an empty text
// included (a formula's ""). A cell with a style but no value does not count.
// Cells are joined by TAB and every row, the last one too, ends in CR LF; rows
// and columns without cells inside the range give empty fields. A cell whose
// text holds a TAB, a CR, an LF or a double quote is put in double quotes with
// its quotes doubled. A sheet without cells gives "\r\n". The text is in code
// page 936 (CodePage936Encoder).
//
// Cells may come in any order; a position given twice keeps the last text.
// Memory: the UTF-8 texts plus 8 bytes a cell, then the result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Limits.h"

namespace lanxi::workbook {

class UsedRangeText {
public:
    explicit UsedRangeText(std::uint64_t textLimit = kSheetTextLimit,
                           std::uint64_t cellLimit = kSheetCellLimit);

    // `row` and `column` are 0-based, below kMaxRows and kMaxColumns. Throws
    // WorkbookError when the used range's text would pass the text limit.
    void Add(std::uint32_t row, std::uint32_t column, std::string_view utf8);

    // Room for about `bytes` of cell text, to spare regrowing it (a hint,
    // capped at 128 MiB).
    void ReserveText(std::uint64_t bytes);

    // The laid-out text; the collector is empty afterwards.
    std::string Finish();

private:
    static constexpr int kLengthBits = 30;

    std::uint64_t ProjectedSize() const;
    std::string Lay(const std::vector<std::uint64_t>& keys,
                    const std::vector<std::uint64_t>& offsets);

    std::uint64_t textLimit_;
    std::uint64_t cellLimit_;
    std::string texts_;  // the cells' texts, quoted where needed, in arrival order
    // Per cell: (row << 14 | column) << 30 | text length.
    std::vector<std::uint64_t> cells_;
    bool ordered_ = true;  // positions strictly increase in arrival order
    std::uint32_t firstRow_ = UINT32_MAX, lastRow_ = 0;
    std::uint32_t firstColumn_ = UINT32_MAX, lastColumn_ = 0;
};

}  // namespace lanxi::workbook

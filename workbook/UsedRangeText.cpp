/*
 * Gathers a sheet's cells as quoted UTF-8 texts in one string, plus one packed 64-bit key per
 * cell, and tracks the bounding rows and columns as cells arrive. Add enforces the cell count and
 * a projected output size. Finish sorts and de-duplicates the keys only when cells arrived out of
 * order. Lay then walks the range row by row, fills gaps with tabs and encodes each row to code
 * page 936. Finish resets the collector, so it is called once per sheet.
 */
#include "UsedRangeText.h"

#include <algorithm>
#include <numeric>

#include "CodePage936.h"
#include "WorkbookFile.h"

namespace lanxi::workbook {

namespace {

// The row sits above the column by this many bits, so comparing packed positions orders cells by
// row, then by column.
constexpr std::uint64_t kPositionBits = 14;

std::uint64_t PositionOf(std::uint64_t cell, int lengthBits) {
    return cell >> lengthBits;
}

void AppendTabs(std::string& out, std::uint64_t count) {
    out.append(count, '\t');
}

std::string LimitReason(std::uint64_t limit) {
    return "工作表已用区域的文本超过 " + std::to_string(limit / kMiB) + " MiB 上限";
}

}  // namespace

UsedRangeText::UsedRangeText(std::uint64_t textLimit, std::uint64_t cellLimit)
    : textLimit_(textLimit), cellLimit_(cellLimit) {}

void UsedRangeText::ReserveText(std::uint64_t bytes) {
    // The hint comes from the file and may be a lie: never reserve more than
    // a modest amount on its word; larger texts grow as they arrive.
    constexpr std::uint64_t kMostReserved = 128 * kMiB;
    texts_.reserve(std::min({bytes, textLimit_, kMostReserved}));
}

std::uint64_t UsedRangeText::ProjectedSize() const {
    // An empty collector lays out as "\r\n", two bytes. With 3 rows and 4 columns, 3 × (3 tabs +
    // CR LF) = 15 bytes are added to the texts, and overwritten duplicates still count in texts_.
    if (cells_.empty()) return 2;
    const std::uint64_t rows = lastRow_ - firstRow_ + 1;
    const std::uint64_t columns = lastColumn_ - firstColumn_ + 1;
    // Tabs between the fields of every row, CR LF after each.
    return texts_.size() + rows * (columns - 1 + 2);
}

void UsedRangeText::Add(std::uint32_t row, std::uint32_t column, std::string_view utf8) {
    if (row >= kMaxRows || column >= kMaxColumns) throw WorkbookError("单元格位置超出工作表范围");
    if (cells_.size() >= cellLimit_) {
        throw WorkbookError("工作表的单元格超过 " + std::to_string(cellLimit_) + " 个上限");
    }
    const std::size_t start = texts_.size();
    // Only texts holding TAB, CR, LF or a quote are quoted, so a"b becomes "a""b".
    if (utf8.find_first_of("\t\r\n\"") == std::string_view::npos) {
        texts_.append(utf8);
    } else {
        texts_ += '"';
        for (char c : utf8) {
            if (c == '"') texts_ += '"';
            texts_ += c;
        }
        texts_ += '"';
    }
    const std::uint64_t length = texts_.size() - start;
    const std::uint64_t position = std::uint64_t{row} << kPositionBits | column;
    // An equal position, which is a duplicate, also clears ordered_, so Finish sorts it and drops
    // the earlier text.
    if (!cells_.empty() && position <= PositionOf(cells_.back(), kLengthBits)) ordered_ = false;
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = std::max(lastRow_, row);
    firstColumn_ = std::min(firstColumn_, column);
    lastColumn_ = std::max(lastColumn_, column);
    cells_.push_back(position << kLengthBits | length);
    // The length must fit the key's low 30 bits; the check runs after the cell has been recorded.
    if (length >= (std::uint64_t{1} << kLengthBits) || ProjectedSize() > textLimit_) {
        throw WorkbookError(LimitReason(textLimit_));
    }
}

std::string UsedRangeText::Finish() {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> offsets;
    if (!ordered_) {
        // Rare: cells out of order or given twice. Sort positions with their
        // arrival order so that the last text of a position wins.
        offsets.resize(cells_.size());
        // Offsets are rebuilt from the stored lengths, because texts_ stays in arrival order while
        // the keys are reordered.
        std::uint64_t offset = 0;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            offsets[i] = offset;
            offset += cells_[i] & ((std::uint64_t{1} << kLengthBits) - 1);
        }
        std::vector<std::uint32_t> order(cells_.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return PositionOf(cells_[a], kLengthBits) < PositionOf(cells_[b], kLengthBits);
        });
        std::vector<std::uint64_t> sortedCells, sortedOffsets;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The stable sort keeps equal positions in arrival order, so only the last of a run
            // survives: (0,1) "a", (0,0) "b", (0,1) "c" keep "b", then "c".
            const bool overwritten =
                i + 1 < order.size() && PositionOf(cells_[order[i]], kLengthBits) ==
                                            PositionOf(cells_[order[i + 1]], kLengthBits);
            if (overwritten) continue;
            sortedCells.push_back(cells_[order[i]]);
            sortedOffsets.push_back(offsets[order[i]]);
        }
        cells_.swap(sortedCells);
        offsets.swap(sortedOffsets);
    }
    // Lay reads texts_ and the bounds, so the reset has to come after it.
    std::string text = Lay(cells_, offsets);
    *this = UsedRangeText(textLimit_, cellLimit_);
    return text;
}

std::string UsedRangeText::Lay(const std::vector<std::uint64_t>& cells,
                               const std::vector<std::uint64_t>& offsets) {
    if (cells.empty()) return "\r\n";
    CodePage936Encoder encoder;
    std::string out;
    out.reserve(ProjectedSize());
    std::string row;
    std::size_t next = 0;
    std::uint64_t sequentialOffset = 0;
    const std::uint64_t lengthMask = (std::uint64_t{1} << kLengthBits) - 1;
    for (std::uint32_t r = firstRow_; r <= lastRow_; ++r) {
        row.clear();
        std::uint32_t column = firstColumn_;
        // Cells are in position order, so next only moves forward; a row with no cells breaks at
        // once and gets only tabs.
        for (; next < cells.size(); ++next) {
            const std::uint64_t position = PositionOf(cells[next], kLengthBits);
            if (position >> kPositionBits != r) break;
            const auto cellColumn = static_cast<std::uint32_t>(position & (kMaxColumns - 1));
            const std::uint64_t length = cells[next] & lengthMask;
            // Empty offsets mean arrival order, in which each text directly follows the previous
            // one in texts_.
            const std::uint64_t offset = offsets.empty() ? sequentialOffset : offsets[next];
            sequentialOffset += length;
            // Tabs count from the last column placed: with columns 1 to 3 and a single cell "x" at
            // column 2, the row is TAB x TAB CR LF.
            AppendTabs(row, cellColumn - column);
            column = cellColumn;
            row.append(texts_, offset, length);
        }
        AppendTabs(row, lastColumn_ - column);
        row += "\r\n";
        encoder.Append(row, out);
        // Characters outside GBK grow by one byte in GB18030.
        if (out.size() > textLimit_) throw WorkbookError(LimitReason(textLimit_));
    }
    return out;
}

}  // namespace lanxi::workbook

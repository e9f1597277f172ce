#include "UsedRangeText.h"

#include <algorithm>
#include <cstring>

#include "CopiedField.h"
#include "ScatteredCells.h"
#include "TextGrowth.h"
#include "WorkbookFile.h"

namespace lanxi::workbook {

namespace {

constexpr std::uint64_t kPositionBits = 14;
// ScatteredCells keeps a field's length in 30 bits.
constexpr std::uint64_t kLongestField = (std::uint64_t{1} << 30) - 1;

std::string LimitReason(std::uint64_t limit) {
    return "工作表已用区域的文本超过 " + std::to_string(limit / kMiB) + " MiB 上限";
}

std::string CellLimitReason(std::uint64_t limit) {
    return "工作表的单元格超过 " + std::to_string(limit) + " 个上限";
}

}  // namespace

UsedRangeText::UsedRangeText(std::uint64_t textLimit, std::uint64_t cellLimit)
    : textLimit_(std::min<std::uint64_t>(textLimit, UINT32_MAX)),
      cellLimit_(cellLimit),
      lease_(TextBudgetScope::Current()),
      encoder_(std::make_unique<TextEncoder>(SheetTextEncoding())) {}

UsedRangeText::~UsedRangeText() = default;
UsedRangeText::UsedRangeText(UsedRangeText&&) noexcept = default;
UsedRangeText& UsedRangeText::operator=(UsedRangeText&&) noexcept = default;

void UsedRangeText::ReserveText(std::uint64_t bytes) {
    // The hint comes from the file and may be a lie: never reserve more than
    // a modest amount on its word; larger texts grow as they arrive.
    constexpr std::uint64_t kMostReserved = 128 * kMiB;
    text_.reserve(std::min({bytes, textLimit_, kMostReserved}));
    AdviseHugePages(text_.data(), text_.capacity());
}

std::uint32_t UsedRangeText::FirstRow() const {
    return std::min(firstRow_, firstFormattedRow_);
}

std::uint32_t UsedRangeText::LastRow() const {
    return std::max(lastRow_, lastFormattedRow_);
}

std::uint64_t UsedRangeText::ProjectedSize() const {
    if (cellCount_ == 0 && !formattedRows_) return 2;
    const std::uint64_t rows = LastRow() - FirstRow() + 1;
    const std::uint64_t columns = cellCount_ == 0 ? 1 : lastColumn_ - firstColumn_ + 1;
    // Tabs between the fields of every row, CR LF after each.
    return fieldBytes_ + rows * (columns - 1 + 2);
}

std::uint64_t UsedRangeText::CheckLimit() {
    const std::uint64_t size = ProjectedSize();
    if (size > textLimit_) throw WorkbookError(LimitReason(textLimit_));
    if (size > drawn_) Draw(size);
    return size;
}

void UsedRangeText::Draw(std::uint64_t size) {
    // Half as much again each time: a few dozen calls for the largest text.
    constexpr std::uint64_t kLeast = kMiB;
    drawn_ = std::min(std::max({size, drawn_ + drawn_ / 2, kLeast}), textLimit_);
    if (lease_ != nullptr) lease_->Hold(drawn_);
}

void UsedRangeText::Add(std::uint32_t row, std::uint32_t column, std::string_view utf8) {
    AddField(row, column, CopiedField(utf8, *encoder_, field_));
}

void UsedRangeText::AddField(std::uint32_t row, std::uint32_t column, std::string_view field) {
    if (field.size() > kLongestField) throw WorkbookError(LimitReason(textLimit_));
    if (Place(row, column, field.size())) {
        text_.append(field);
    } else {
        scattered_->Add(row, column, field);
    }
}

void UsedRangeText::ExpectCells(std::uint64_t count) {
    if (count > cellLimit_ - std::min(cellCount_, cellLimit_)) {
        throw WorkbookError(CellLimitReason(cellLimit_));
    }
}

void UsedRangeText::AddFormattedRow(std::uint32_t row) {
    if (row >= kMaxRows) throw WorkbookError("单元格位置超出工作表范围");
    formattedRows_ = true;
    firstFormattedRow_ = std::min(firstFormattedRow_, row);
    lastFormattedRow_ = std::max(lastFormattedRow_, row);
    CheckLimit();
}

bool UsedRangeText::Place(std::uint32_t row, std::uint32_t column, std::uint64_t fieldSize) {
    if (row >= kMaxRows || column >= kMaxColumns) throw WorkbookError("单元格位置超出工作表范围");
    if (cellCount_ >= cellLimit_) throw WorkbookError(CellLimitReason(cellLimit_));
    const std::uint64_t position = std::uint64_t{row} << kPositionBits | column;
    if (!scattered_ && cellCount_ > 0 && position <= lastPosition_) Scatter();
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = std::max(lastRow_, row);
    firstColumn_ = std::min(firstColumn_, column);
    lastColumn_ = std::max(lastColumn_, column);
    ++cellCount_;
    fieldBytes_ += fieldSize;
    // Checked before anything is laid out: neither a far cell (gigabytes of
    // tabs) nor a long text may grow the buffer past the limit.
    const std::uint64_t projected = CheckLimit();
    if (scattered_) return false;
    // The text laid out so far, with this cell, never passes the size of the
    // whole range's: with that much room, nothing below reallocates.
    RoomFor(text_, projected, textLimit_);

    if (cellCount_ == 1) {
        base_ = column;
    } else if (row != openRow_) {
        CloseRow();
        for (std::uint32_t empty = openRow_ + 1; empty < row; ++empty) {
            text_.append(lastColumn_ - base_, '\t');
            text_ += "\r\n";
        }
        if (row > openRow_ + 1) narrowestPad_ = std::min(narrowestPad_, lastColumn_);
        // A row starting left of the first cell cannot be laid out yet: it
        // is laid out again at the end.
        if (column > base_) text_.append(column - base_, '\t');
    } else if (column == column_ + 1) {
        text_.push_back('\t');  // the next cell of the row, as most are
    } else {
        text_.append(column - column_, '\t');
    }
    if (cellCount_ == 1 || row != openRow_) {
        openRow_ = row;
        rowStart_ = text_.size();
        rowFirstColumn_ = column;
    }
    column_ = column;
    lastPosition_ = position;
    return true;
}

void UsedRangeText::CloseRow() {
    rows_.push_back(Row{rowStart_, static_cast<std::uint32_t>(text_.size() - rowStart_), openRow_,
                        static_cast<std::uint16_t>(rowFirstColumn_),
                        static_cast<std::uint16_t>(column_)});
    text_.append(lastColumn_ - column_, '\t');
    text_ += "\r\n";
    narrowestPad_ = std::min(narrowestPad_, lastColumn_);
}

void UsedRangeText::Scatter() {
    CloseRow();
    scattered_ = std::make_unique<ScatteredCells>(textLimit_);
    // Split the laid-out rows into their fields again. Empty fields are
    // left out: they lay out as no cell does, and the range's bounds are
    // already known.
    for (const Row& laid : rows_) {
        const std::string_view row(text_.data() + laid.start, laid.length);
        std::uint32_t column = laid.firstColumn;
        std::size_t at = 0;
        for (;;) {
            std::size_t end = at;
            if (at < row.size() && row[at] == '"') {
                for (end = at + 1;; end += 2) {
                    end = row.find('"', end);
                    if (end == std::string_view::npos || end + 1 >= row.size() ||
                        row[end + 1] != '"') {
                        break;
                    }
                }
                end = end == std::string_view::npos ? row.size() : end + 1;
            } else {
                end = std::min(row.find('\t', at), row.size());
            }
            if (end > at) scattered_->Add(laid.row, column, row.substr(at, end - at));
            if (end >= row.size()) break;
            at = end + 1;
            ++column;
        }
    }
    text_ = std::string();
    rows_ = std::vector<Row>();
}

void UsedRangeText::LayAgainInPlace() {
    const std::uint64_t size = ProjectedSize();
    RoomFor(text_, size, textLimit_);
    text_.resize(size);
    char* const data = text_.data();
    const std::uint32_t width = lastColumn_ - firstColumn_;  // the tabs of a row
    // Every row starts at or after where it was laid out, as the rows
    // before it only grew: moved from the last to the first, none is
    // overwritten before it is moved.
    std::uint64_t end = size;
    auto laid = rows_.rbegin();
    for (std::uint32_t row = LastRow() + 1; row-- > FirstRow();) {
        end -= 2;
        std::memcpy(data + end, "\r\n", 2);
        if (laid != rows_.rend() && laid->row == row) {
            const std::uint32_t trailing = lastColumn_ - laid->lastColumn;
            end -= trailing;
            std::memset(data + end, '\t', trailing);
            end -= laid->length;
            std::memmove(data + end, data + laid->start, laid->length);
            const std::uint32_t leading = laid->firstColumn - firstColumn_;
            end -= leading;
            std::memset(data + end, '\t', leading);
            ++laid;
        } else {
            end -= width;
            std::memset(data + end, '\t', width);
        }
    }
}

std::string UsedRangeText::Finish() {
    std::string out;
    if (cellCount_ == 0) {
        // Formatted rows alone make a range of column A.
        const std::uint64_t rows = formattedRows_ ? LastRow() - FirstRow() + 1 : 1;
        out.reserve(2 * rows);
        for (std::uint64_t i = 0; i < rows; ++i) out += "\r\n";
    } else if (scattered_) {
        out = scattered_->Lay(FirstRow(), LastRow(), firstColumn_, lastColumn_, ProjectedSize());
    } else {
        CloseRow();
        const bool laidRight = base_ == firstColumn_ && narrowestPad_ == lastColumn_ &&
                               FirstRow() == firstRow_ && LastRow() == lastRow_;
        if (!laidRight) LayAgainInPlace();
        out = std::move(text_);
    }
    TextBudget::Lease* const lease = lease_;
    *this = UsedRangeText(textLimit_, cellLimit_);
    lease_ = lease;  // Finish may run on another thread than the one that made it
    return out;
}

}  // namespace lanxi::workbook

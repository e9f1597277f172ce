/*
 * Drives a streaming read of content.xml through one place state: Outside, Styles, Table, Row or
 * Cell. Each place is entered at an element's depth and left when that depth closes. Style events
 * go to OdsStyles and cell events to OdsCell. Each finished cell's shown text goes to
 * UsedRangeText, at once for a single row, or held until a repeated row ends. Column default
 * styles come from table-column elements and are walked with a per-row cursor.
 */
#include "OdsContentHandler.h"

#include <algorithm>

#include "OdfKind.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/UsedRangeText.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

// A missing attribute, no digits, or 0 give 1. Every step is clamped to kMaxRows, so a long digit
// string cannot overflow.
std::uint64_t Repeats(const char** attributes, std::string_view name) {
    const char* text = FindAttribute(attributes, name);
    if (text == nullptr) return 1;
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value =
            std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(*text - '0'), kMaxRows);
    }
    return value == 0 ? 1 : value;
}

// Positions past the sheet's end stay there, however many more repeats come.
std::uint64_t Advance(std::uint64_t at, std::uint64_t count) {
    // Capping at 2^40 keeps long chains of repeated rows or cells from wrapping the counter.
    return std::min<std::uint64_t>(at + count, std::uint64_t{1} << 40);
}

bool IsCell(std::string_view name) {
    return name == "table-cell" || name == "covered-table-cell";
}

}  // namespace

OdsContentHandler::OdsContentHandler(OdsStyles& styles, std::size_t wanted, UsedRangeText* out,
                                     bool stopAfterWanted)
    : styles_(styles), wanted_(wanted), out_(out), stopAfterWanted_(stopAfterWanted) {}

void OdsContentHandler::StartElement(std::string_view name, const char** attributes) {
    ++depth_;
    switch (place_) {
        case Place::Cell:
            return cell_.Start(name, attributes);
        case Place::Styles:
            return styles_.Start(name, attributes);
        case Place::Table:
        case Place::Row:
            return StartInTable(name, attributes);
        case Place::Outside:
            break;
    }
    if (depth_ == 2 && (name == "automatic-styles" || name == "styles")) {
        place_ = Place::Styles;
        placeDepth_ = depth_;
    } else if (depth_ == 2 && name == "body") {
        inBody_ = true;
    } else if (depth_ == 3 && inBody_ && !spreadsheet_) {
        // The body's one child says what the document is.
        if (name == "spreadsheet") {
            spreadsheet_ = true;
        } else {
            // Any other body child, e.g. text, makes the whole read fail with a reason naming its
            // kind.
            throw WorkbookError(NotASpreadsheetReason(name));
        }
    } else if (depth_ == 4 && spreadsheet_ && name == "table") {
        // Every table is counted, but only the wanted one is read, and only when there is an
        // output.
        if (tables_++ == wanted_ && out_ != nullptr) {
            place_ = Place::Table;
            tableDepth_ = depth_;
        }
    }
}

void OdsContentHandler::StartInTable(std::string_view name, const char** attributes) {
    if (place_ == Place::Row) {
        // Inside a row only cell elements matter. Covered cells count as cells too, so they move
        // the column on like any other.
        if (IsCell(name)) {
            cell_.Begin(attributes);
            place_ = Place::Cell;
            placeDepth_ = depth_;
        }
        return;
    }
    if (name == "table-row") {
        place_ = Place::Row;
        rowDepth_ = depth_;
        rowRepeats_ = Repeats(attributes, "number-rows-repeated");
        const char* style = FindAttribute(attributes, "default-cell-style-name");
        rowStyle_ = style == nullptr ? "" : style;
        column_ = 0;
        columnCursor_ = 0;
    } else if (name == "table-column") {
        const std::uint64_t count = Repeats(attributes, "number-columns-repeated");
        const char* style = FindAttribute(attributes, "default-cell-style-name");
        // Only styled columns that start inside the sheet are recorded, as inclusive ranges
        // clipped to the last column, e.g. column 3 repeated 2 gives 3..4. nextColumn_ advances
        // either way.
        if (style != nullptr && *style != '\0' && nextColumn_ < kMaxColumns) {
            columnStyles_.push_back({nextColumn_,
                                     std::min<std::uint64_t>(nextColumn_ + count, kMaxColumns) - 1,
                                     style});
        }
        nextColumn_ = Advance(nextColumn_, count);
    }
}

void OdsContentHandler::EndElement(std::string_view name) {
    // depth is that of the element now closing, so a place ends when the depth it opened at
    // closes.
    const std::uint32_t depth = depth_--;
    switch (place_) {
        case Place::Cell:
            if (depth > placeDepth_) return cell_.End(name);
            place_ = Place::Row;
            return EndCell();
        case Place::Styles:
            if (depth > placeDepth_) return styles_.End(name);
            place_ = Place::Outside;
            return;
        case Place::Row:
            if (depth > rowDepth_) return;
            place_ = Place::Table;
            return EndRow();
        case Place::Table:
            if (depth > tableDepth_) return;
            place_ = Place::Outside;
            wantedRead_ = true;
            // TableRead unwinds the parser, so the remaining tables are not read.
            if (stopAfterWanted_) throw TableRead{};
            return;
        case Place::Outside:
            if (depth == 2) inBody_ = false;
            return;
    }
}

void OdsContentHandler::Text(std::string_view text) {
    if (place_ == Place::Cell) {
        cell_.Text(text);
    } else if (place_ == Place::Styles) {
        styles_.Text(text);
    }
}

std::string_view OdsContentHandler::DefaultStyle(std::uint64_t column) {
    if (!rowStyle_.empty()) return rowStyle_;
    // The cursor only moves forward. This works because the cells of a row come in rising columns
    // and each row resets the cursor.
    while (columnCursor_ < columnStyles_.size() && columnStyles_[columnCursor_].last < column) {
        ++columnCursor_;
    }
    if (columnCursor_ < columnStyles_.size() && columnStyles_[columnCursor_].first <= column) {
        return columnStyles_[columnCursor_].style;
    }
    return {};
}

void OdsContentHandler::EndCell() {
    const std::uint64_t first = column_;
    // The column advances even for empty or off-sheet cells, so later cells land in the right
    // place.
    column_ = Advance(column_, cell_.repeated());
    if (!cell_.HasContent() || first >= kMaxColumns || row_ >= kMaxRows) return;
    const std::string_view style = cell_.style().empty() ? DefaultStyle(first) : cell_.style();
    if (style != lastStyle_) {
        lastStyle_ = style;
        lastDisplay_ = styles_.ForCellStyle(style);
    }
    shown_.clear();
    // The text is shown once and laid out in each repeated column inside the sheet, e.g. a cell
    // repeated 3 times at column 5 fills columns 5, 6 and 7.
    cell_.Show(lastDisplay_, shown_);
    const std::uint64_t end = std::min<std::uint64_t>(column_, kMaxColumns);
    for (std::uint64_t column = first; column < end; ++column) Emit(row_, column, shown_);
}

void OdsContentHandler::Emit(std::uint64_t row, std::uint64_t column, std::string_view text) {
    if (rowRepeats_ == 1) {
        return out_->Add(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), text);
    }
    // In a repeated row the text is copied into heldText_, because shown_ is reused for the next
    // cell.
    held_.push_back({column, heldText_.size(), text.size()});
    heldText_ += text;
}

void OdsContentHandler::EndRow() {
    const std::uint64_t first = row_;
    row_ = Advance(row_, rowRepeats_);
    const std::uint64_t end = std::min<std::uint64_t>(row_, kMaxRows);
    // The total is announced first, e.g. 2 held cells in a row repeated 1000 times from row 10
    // give 2000 cells on rows 10 to 1009.
    if (first < end) out_->ExpectCells(held_.size() * (end - first));
    for (std::uint64_t row = first; row < end && !held_.empty(); ++row) {
        for (const HeldCell& cell : held_) {
            out_->Add(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(cell.column),
                      std::string_view(heldText_).substr(cell.offset, cell.length));
        }
    }
    held_.clear();
    heldText_.clear();
}

}  // namespace lanxi::workbook

// Collects the cells of one sheet and lays out the text that copying its used
// range gives.
//
// The used range runs from the first to the last row and column that hold a
// cell, as the spreadsheet keeps cells: a cell with a value (a number, a
// boolean, an error or a text, an empty text included: a formula's "") or a
// cell with formatting but no value (AddFormatted). A row with a format of
// its own (AddFormattedRow) widens the range to that row, not to any column:
// its columns are those of the cells (column A when there are none). Column
// formats count for nothing. What carries formatting is the readers' to say:
// a cell or row style other than the workbook's default one.
//
// Cells are joined by TAB and every row, the last one too, ends in CR LF; rows
// and columns without cells inside the range give empty fields. A cell whose
// text holds a TAB, a CR, an LF or a double quote is put in double quotes with
// its quotes doubled. A sheet without cells or formatted rows gives "\r\n".
// The text is in code page 936, or in UTF-8 inside a SheetTextFormScope
// (TextEncoder).
//
// Cells may come in any order; a position given twice keeps the last text.
// Cells in reading order (rows, and columns within a row, ascending: what
// spreadsheet programs write) are laid out as they arrive, into the buffer
// that becomes the result, so memory is that of the text plus 24 bytes a
// row. Only when the range turns out wider or taller than the rows already
// laid out is the text laid out again, once, at the end, in place. Cells out
// of order switch to collecting them (ScatteredCells) and laying them out at
// the end, beside them.
//
// The text limit is checked before a cell's text is laid out, against the
// size the whole range's text would have with it, and the buffer never grows
// past the limit (RoomFor): a sheet that passes the limit fails with memory
// near the limit, never twice it (out of order, about twice the text).
// Made inside a TextBudgetScope, the collector also draws on that file's
// lease of the process's text budget as the range's text grows (and may
// wait there for room), so that files read side by side share one limit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Limits.h"
#include "SheetTextForm.h"
#include "TextBudget.h"
#include "base/TextEncoder.h"

namespace lanxi::workbook {

class ScatteredCells;

class UsedRangeText {
public:
    // The text limit is at most 4 GiB.
    explicit UsedRangeText(std::uint64_t textLimit = kSheetTextLimit,
                           std::uint64_t cellLimit = kSheetCellLimit);
    ~UsedRangeText();
    UsedRangeText(UsedRangeText&&) noexcept;
    UsedRangeText& operator=(UsedRangeText&&) noexcept;

    // `row` and `column` are 0-based, below kMaxRows and kMaxColumns. Throws
    // WorkbookError when the used range's text would pass the text limit, or
    // the cells the cell limit.
    void Add(std::uint32_t row, std::uint32_t column, std::string_view utf8);
    // The same with the cell's field already made (AppendCopiedField), for
    // texts that recur such as shared strings.
    void AddField(std::uint32_t row, std::uint32_t column, std::string_view field);
    // A cell with formatting and no value: an empty field that counts.
    void AddFormatted(std::uint32_t row, std::uint32_t column) { AddField(row, column, {}); }
    // Throws the cell limit's reason at once when `count` more cells would
    // pass it: a reader that knows a long run of repeated cells is coming
    // fails before laying any of them out.
    void ExpectCells(std::uint64_t count);
    // A row with a format of its own. Throws as Add does.
    void AddFormattedRow(std::uint32_t row);

    // Room for about `bytes` of text, to spare regrowing it (a hint, capped
    // at 128 MiB).
    void ReserveText(std::uint64_t bytes);

    // The laid-out text; the collector is empty afterwards.
    std::string Finish();

    TextEncoder& encoder() { return *encoder_; }

private:
    // A row laid out in `text_`: its fields from the first cell to the last.
    struct Row {
        std::uint64_t start;
        std::uint32_t length;
        std::uint32_t row;
        std::uint16_t firstColumn;
        std::uint16_t lastColumn;
    };

    // Checks the position and the limits with a field of `fieldSize` bytes
    // added, and lays out what goes before the field. True: the caller
    // appends the field to `text_`; false: it gives it to `scattered_`.
    bool Place(std::uint32_t row, std::uint32_t column, std::uint64_t fieldSize);
    void CloseRow();
    void Scatter();
    void LayAgainInPlace();
    // The rows of the range: those of the cells and the formatted rows.
    std::uint32_t FirstRow() const;
    std::uint32_t LastRow() const;
    std::uint64_t ProjectedSize() const;
    // The range's text size; throws past the text limit, and draws on the
    // lease for it.
    std::uint64_t CheckLimit();
    void Draw(std::uint64_t size);

    std::uint64_t textLimit_;
    std::uint64_t cellLimit_;
    TextBudget::Lease* lease_;
    std::uint64_t drawn_ = 0;  // what the lease was asked to hold for this text
    std::unique_ptr<TextEncoder> encoder_;
    std::string text_;
    std::string field_;  // a cell's field when it is not its text
    std::vector<Row> rows_;
    std::unique_ptr<ScatteredCells> scattered_;

    std::uint64_t cellCount_ = 0;
    std::uint64_t fieldBytes_ = 0;
    std::uint32_t firstRow_ = UINT32_MAX, lastRow_ = 0;
    std::uint32_t firstColumn_ = UINT32_MAX, lastColumn_ = 0;
    bool formattedRows_ = false;
    std::uint32_t firstFormattedRow_ = UINT32_MAX, lastFormattedRow_ = 0;

    // Laying out in arrival order. Columns are counted from `base_`, the
    // first cell's column; rows are padded to the widest column seen so far,
    // and `narrowestPad_` is the narrowest such padding.
    std::uint64_t lastPosition_ = 0;
    std::uint32_t base_ = 0;
    std::uint32_t narrowestPad_ = UINT32_MAX;
    std::uint32_t openRow_ = 0;
    std::uint32_t rowFirstColumn_ = 0;
    std::uint32_t column_ = 0;
    std::uint64_t rowStart_ = 0;
};

}  // namespace lanxi::workbook

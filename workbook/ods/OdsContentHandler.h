// Reads an OpenDocument spreadsheet's content.xml as it streams by: its
// automatic styles into OdsStyles, then the cells of one of its tables
// (office:spreadsheet's table:table elements, counted from 0) into a
// UsedRangeText, the other tables only counted.
//
// Rows and cells repeated (table:number-rows-repeated,
// table:number-columns-repeated) count as that many, bounded by the
// sheet's largest size: a repeated run without content only moves on,
// whatever its count, and a run with content is laid out as often as it
// stands inside the sheet. Only cells with content make the used range, so
// the formatted rows and columns a writer repeats to the sheet's end add
// nothing. Cells without a style of their own take the row's default cell
// style, else the column's.
//
// Throws WorkbookError when the document's body is not a spreadsheet, and
// OdsContentHandler::TableRead from the end of the wanted table when asked
// to stop there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OdsCell.h"
#include "OdsStyles.h"
#include "workbook/xlsx/XmlStream.h"

namespace lanxi::workbook {

class UsedRangeText;

class OdsContentHandler : public XmlHandler {
public:
    struct TableRead {};

    // `out` may be null: the handler then only counts the tables.
    OdsContentHandler(OdsStyles& styles, std::size_t wanted, UsedRangeText* out,
                      bool stopAfterWanted);

    void StartElement(std::string_view name, const char** attributes) override;
    void EndElement(std::string_view name) override;
    void Text(std::string_view text) override;

    // Tables begun so far.
    std::size_t tables() const { return tables_; }
    // Whether the wanted table has ended.
    bool wantedRead() const { return wantedRead_; }
    // Whether the body was found to be a spreadsheet.
    bool spreadsheet() const { return spreadsheet_; }

private:
    enum class Place : std::uint8_t { Outside, Styles, Table, Row, Cell };

    void StartInTable(std::string_view name, const char** attributes);
    void EndCell();
    void EndRow();
    // The style a cell without one of its own takes at column `column`.
    std::string_view DefaultStyle(std::uint64_t column);
    void Emit(std::uint64_t row, std::uint64_t column, std::string_view text);

    OdsStyles& styles_;
    std::size_t wanted_;
    UsedRangeText* out_;
    bool stopAfterWanted_;

    std::uint32_t depth_ = 0;
    Place place_ = Place::Outside;
    std::uint32_t placeDepth_ = 0;  // depth of the element that opened the place
    std::uint32_t tableDepth_ = 0;
    std::uint32_t rowDepth_ = 0;
    std::size_t tables_ = 0;
    bool inBody_ = false;
    bool spreadsheet_ = false;
    bool wantedRead_ = false;

    struct ColumnStyle {
        std::uint64_t first, last;  // inclusive
        std::string style;
    };
    std::vector<ColumnStyle> columnStyles_;
    std::uint64_t nextColumn_ = 0;  // of the column elements
    std::size_t columnCursor_ = 0;

    std::uint64_t row_ = 0;
    std::uint64_t rowRepeats_ = 1;
    std::string rowStyle_;
    std::uint64_t column_ = 0;
    OdsCell cell_;
    std::string shown_;
    // A repeated row's cells, laid out once per repetition at its end.
    struct HeldCell {
        std::uint64_t column;
        std::size_t offset, length;
    };
    std::vector<HeldCell> held_;
    std::string heldText_;
    // The display last looked up, by style name: most cells share a style
    // with the cell before.
    std::string lastStyle_ = "\x01";
    OdsStyles::Display lastDisplay_;
};

}  // namespace lanxi::workbook

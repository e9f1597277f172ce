// Streams one worksheet part of an .xlsx into batches of raw cells for the
// thread that shows them, without holding the document: memory stays a few
// batches.
//
// Reads <c> in <row> in <sheetData>: t="s" (shared string), "inlineStr",
// "str" (a formula's cached text; formulas are never recalculated), "b",
// "e", "n" or none (a number through the style's number format), "d" (an
// ISO date, through the style's number format too). Cells and rows without
// an r attribute follow the one before. A cell without <v> (or <is>) has no
// value: it is passed on as Formatted when its style (s) is not the default
// 0, and left out otherwise; so is a row with customFormat="1" and a style
// other than 0, as FormattedRow. Throws WorkbookError for a row number or cell position that is not
// one, and what the pipeline throws.
#pragma once

#include <cstdint>
#include <string_view>

#include "BatchPipeline.h"
#include "XlsxCellBatch.h"
#include "XmlStream.h"

namespace lanxi::workbook {

using CellPipeline = BatchPipeline<XlsxCellBatch>;

class XlsxSheetReader : public XmlHandler {
public:
    explicit XlsxSheetReader(CellPipeline& pipeline);

    void StartElement(std::string_view name, const char** attributes) override;
    void EndElement(std::string_view name) override;
    void Text(std::string_view text) override;
    void PlainCell(const PlainCellTag& tag, std::string_view value) override;

    // After the part: hands over the last cells and waits until all are shown.
    void Finish();

private:
    void StartCell(const char** attributes);
    // A cell's start in three steps, for <c> and for a plain cell alike:
    // reset, each attribute but r in document order, then the position
    // (`reference` null when there is no r).
    void OpenCell();
    void CellAttribute(std::string_view localName, std::string_view value);
    void PlaceCell(const std::string_view* reference);
    void StartValue();
    void EndCell();
    void Push(const XlsxRawCell& cell);

    CellPipeline& pipeline_;
    XlsxCellBatch batch_;

    bool inSheetData_ = false;
    bool inCell_ = false;
    bool collecting_ = false;
    bool inInline_ = false;
    int phoneticDepth_ = 0;
    std::int64_t row_ = -1;
    std::uint32_t nextColumn_ = 0;

    XlsxRawCell cell_{};
    bool hasValue_ = false;
    std::size_t valueStart_ = 0;  // where the cell's value begins in batch_.values
};

}  // namespace lanxi::workbook

// The raw cells a worksheet part's XML gives through XlsxSheetReader, and
// the XML events it gives any handler, read either by expat (XmlStream) or
// by SheetDataScanner in chunks of chosen sizes, written out as text so that
// two readings compare as strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/sheet/WorkbookError.h"
#include "workbook/xlsx/SheetDataScanner.h"
#include "workbook/xlsx/XlsxSheetReader.h"
#include "workbook/xlsx/XmlStream.h"

namespace lanxi::testing {

struct SheetCells {
    bool failed = false;
    // One line a cell: row, column, style, type, then the value's length and bytes.
    std::string cells;
    std::string reason;       // when it failed
    bool handedOver = false;  // whether the scanner left any of it to expat
};

// Feeds `xml` to `parser` in `chunks`: the sizes the bytes arrive in, the
// last repeated; none: at once.
template <typename Parser>
void FeedInChunks(Parser& parser, std::string_view xml, const std::vector<std::size_t>& chunks) {
    std::size_t at = 0;
    for (std::size_t i = 0; at < xml.size(); ++i) {
        const std::size_t size =
            chunks.empty() ? xml.size() : chunks[i < chunks.size() ? i : chunks.size() - 1];
        const std::size_t piece = std::min(size == 0 ? 1 : size, xml.size() - at);
        parser.Feed(xml.data() + at, piece);
        at += piece;
    }
    parser.Finish();
}

template <typename Parser>
SheetCells ReadSheetCells(std::string_view xml, const std::vector<std::size_t>& chunks = {}) {
    SheetCells result;
    workbook::CellPipeline pipeline([&result](const workbook::XlsxCellBatch& batch) {
        batch.ForEach([&result](const workbook::XlsxRawCell& cell, std::string_view value) {
            result.cells += std::to_string(cell.row) + " " + std::to_string(cell.column) + " " +
                            std::to_string(cell.style) + " " +
                            std::to_string(static_cast<int>(cell.type)) + " " +
                            std::to_string(value.size()) + ":";
            result.cells.append(value);
            result.cells += "\n";
        });
    });
    workbook::XlsxSheetReader reader(pipeline);
    Parser parser(reader, "工作表");
    try {
        FeedInChunks(parser, xml, chunks);
        reader.Finish();
    } catch (const workbook::WorkbookError& error) {
        result.failed = true;
        result.cells.clear();
        result.reason = error.what();
    }
    if constexpr (std::is_same_v<Parser, workbook::SheetDataScanner>) {
        result.handedOver = parser.HandedOver();
    }
    return result;
}

// The events of a handler, one a line: start tags with their attributes
// (each value after its length), end tags, and text, its runs joined.
class XmlEventLog : public workbook::XmlHandler {
public:
    void StartElement(std::string_view name, const char** attributes) override {
        log += "<" + std::string(name);
        for (; attributes[0] != nullptr; attributes += 2) {
            const std::string_view value = attributes[1];
            log += " " + std::string(attributes[0]) + "=" + std::to_string(value.size()) + ":";
            log.append(value);
        }
        log += ">\n";
        inText_ = false;
    }
    void EndElement(std::string_view name) override {
        log += "</" + std::string(name) + ">\n";
        inText_ = false;
    }
    void Text(std::string_view text) override {
        // Runs are split where the parser likes: only their joins count.
        if (!inText_) {
            log += "text:";
            inText_ = true;
        } else {
            log.pop_back();
        }
        log.append(text);
        log += "\n";
    }
    std::string log;

private:
    bool inText_ = false;
};

// The events, or "" when the XML fails.
template <typename Parser>
std::string ReadXmlEvents(std::string_view xml, const std::vector<std::size_t>& chunks = {}) {
    XmlEventLog events;
    Parser parser(events, "工作表");
    try {
        FeedInChunks(parser, xml, chunks);
    } catch (const workbook::WorkbookError&) {
        return "";
    }
    return events.log;
}

}  // namespace lanxi::testing

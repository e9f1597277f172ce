// Streams one worksheet part of an .xlsx into a UsedRangeText, cell by cell,
// without holding the document: memory stays that of the collected text,
// plus the code page 936 form of the shared strings it uses that are not
// plain ASCII (made once each, as most recur).
//
// Reads <c> in <row> in <sheetData>: t="s" (shared string), "inlineStr",
// "str" (a formula's cached text; formulas are never recalculated), "b",
// "e", "n" or none (a number through the style's number format), "d" (an
// ISO date, shown as written). Cells and rows without an r attribute follow
// the one before. Cells without <v> (or <is>) have no value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "XmlStream.h"

namespace lanxi::workbook {

class SharedStrings;
class StyleFormats;
class UsedRangeText;

class XlsxSheetReader : public XmlHandler {
public:
    XlsxSheetReader(const SharedStrings& strings, StyleFormats& styles, bool date1904,
                    UsedRangeText& out);

    void StartElement(std::string_view name, const char** attributes) override;
    void EndElement(std::string_view name) override;
    void Text(std::string_view text) override;

private:
    enum class Type { Number, Shared, Inline, Formula, Boolean, Error, Date };

    void StartCell(const char** attributes);
    void EndCell();
    void AddSharedString(std::size_t index, std::string_view text);

    // A shared string's field, made at its first use: most recur.
    struct SharedField {
        enum class State : std::uint8_t { Unknown, Plain, Made };
        std::uint64_t offset = 0;
        std::uint32_t length = 0;  // below 4 GiB: the table's part is below 1 GiB
        State state = State::Unknown;
    };

    const SharedStrings& strings_;
    StyleFormats& styles_;
    bool date1904_;
    UsedRangeText& out_;

    bool inSheetData_ = false;
    bool inCell_ = false;
    bool collecting_ = false;
    bool inInline_ = false;
    int phoneticDepth_ = 0;
    std::int64_t row_ = -1;
    std::uint32_t nextColumn_ = 0;

    std::uint32_t cellRow_ = 0;
    std::uint32_t cellColumn_ = 0;
    std::uint32_t cellStyle_ = 0;
    Type cellType_ = Type::Number;
    bool hasValue_ = false;
    std::string value_;
    std::string display_;
    std::vector<SharedField> sharedFields_;
    std::string fields_;  // the shared strings' fields that are not the text itself
};

}  // namespace lanxi::workbook

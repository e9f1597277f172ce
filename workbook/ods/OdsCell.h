// One table cell of an OpenDocument spreadsheet as it streams by: the
// attributes of its value, then the text of its paragraphs, then the text
// it shows.
//
// A paragraph's text follows the format's white-space rules: tabs and line
// ends in the text count as spaces, runs of spaces as one, and spaces at
// the paragraph's start as none; <text:s text:c="n"/>, <text:tab/> and
// <text:line-break/> are the spaces, tab and line end the writer meant.
// Several paragraphs are lines of the cell, joined by LF. Comments, notes
// and drawings in a cell are no part of its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "OdsStyles.h"

namespace lanxi::workbook {

class OdsCell {
public:
    // A cell element starts: takes its attributes.
    void Begin(const char** attributes);
    // Events inside the cell element, which itself is left out.
    void Start(std::string_view name, const char** attributes);
    void End(std::string_view name);
    void Text(std::string_view text);

    // Whether the cell holds something: a value or a paragraph.
    bool HasContent() const { return type_ != Type::None || paragraphs_ > 0; }
    const std::string& style() const { return style_; }
    std::uint64_t repeated() const { return repeated_; }

    // Appends the text the cell shows through `display` to `out`.
    void Show(const OdsStyles::Display& display, std::string& out) const;

private:
    // Scaled: a percentage or a currency amount.
    enum class Type : std::uint8_t { None, Number, Scaled, Date, Time, Boolean, String };

    // The cell's saved text; without a paragraph, its value as written.
    void AppendSaved(std::string& out) const;

    Type type_ = Type::None;
    std::string value_;
    std::string stringValue_;
    std::string style_;
    std::uint64_t repeated_ = 1;

    std::string text_;
    std::uint32_t paragraphs_ = 0;
    int depth_ = 0;     // elements open inside the cell
    int skipFrom_ = 0;  // depth of an element whose text is left out, or 0
    bool inParagraph_ = false;
    bool afterSpace_ = false;
};

}  // namespace lanxi::workbook

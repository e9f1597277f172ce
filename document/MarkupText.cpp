/*
 * Turns the element and text callbacks for one office XML part into plain text for a TextSink.
 * StartElement and EndElement keep three pieces of state in step: a stack of run flags, a depth of
 * skipped elements, and a count of open elements whose character data is text. Text passes
 * character data on only while such an element is open and nothing is being skipped.
 * ReadMarkupText runs one handler over a whole part with workbook::ParseXml.
 */
#include "MarkupText.h"

#include <algorithm>
#include <cstdlib>

namespace lanxi::document {
namespace {

// text:s c="N": N spaces, of which a few are as good as any number.
constexpr long kMaxSpaces = 16;

}  // namespace

// The element just started is on top of the stack, so its parent sits at size - 2. For w:r > w:tab
// the stack ends in [true, false], and this returns true.
bool MarkupText::InRun() const {
    return runs_.size() >= 2 && runs_[runs_.size() - 2];
}

void MarkupText::StartElement(std::string_view name, const char** attributes) {
    // The push comes before the skip check so that EndElement's unconditional pop stays balanced
    // with it, skipped or not.
    runs_.push_back(name == "r");
    // Once skipped_ is positive, each nested start adds one and each end removes one, so skipping
    // ends exactly at the end of the Fallback element.
    if (skipped_ > 0 || (markup_ == Markup::Wordprocessing && name == "Fallback")) {
        ++skipped_;
        return;
    }
    switch (markup_) {
        case Markup::Wordprocessing:
            if (name == "t") ++textOpen_;
            // w:tab and w:br also define tab stops and page breaks outside a run.
            if (InRun() && name == "tab") sink_.Put("\t");
            if (InRun() && (name == "br" || name == "cr")) sink_.Put("\n");
            break;
        case Markup::Presentation:
            if (name == "t") ++textOpen_;
            if (name == "br") sink_.Put("\n");
            break;
        case Markup::OpenDocument:
            if (name == "p" || name == "h") ++textOpen_;
            // Outside a text:p or text:h, tab, line-break and s elements add nothing.
            if (textOpen_ == 0) break;
            if (name == "tab") sink_.Put("\t");
            if (name == "line-break") sink_.Put("\n");
            if (name == "s") {
                const char* count = workbook::FindAttribute(attributes, "c");
                // A missing c counts as 1. Text that is not a number parses as 0 and, like a
                // negative count, is raised to 1, while c="100" gives 16 spaces.
                const long n = count != nullptr ? std::strtol(count, nullptr, 10) : 1;
                sink_.Put(
                    std::string(static_cast<std::size_t>(std::clamp(n, 1L, kMaxSpaces)), ' '));
            }
            break;
    }
}

void MarkupText::EndElement(std::string_view name) {
    runs_.pop_back();
    if (skipped_ > 0) {
        --skipped_;
        return;
    }
    switch (markup_) {
        case Markup::Wordprocessing:
        case Markup::Presentation:
            if (name == "t") --textOpen_;
            if (name == "p") sink_.Put("\n");
            break;
        case Markup::OpenDocument:
            if (name == "p" || name == "h") {
                --textOpen_;
                sink_.Put("\n");
            }
            break;
    }
}

void MarkupText::Text(std::string_view text) {
    if (textOpen_ == 0 || skipped_ > 0) return;
    // Data with no tab or line end goes straight to the sink without a copy.
    if (text.find_first_of("\t\r\n") == std::string_view::npos) return sink_.Put(text);
    spaced_.assign(text);
    std::replace_if(
        spaced_.begin(), spaced_.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
        ' ');
    sink_.Put(spaced_);
}

void ReadMarkupText(std::string_view xml, Markup markup, TextSink& sink) {
    MarkupText handler(markup, sink);
    workbook::ParseXml(xml, handler, "文档");
}

}  // namespace lanxi::document

// The text of one XML part of an office document, streamed: what a reader
// of the document sees, each paragraph ended by '\n', tabs as TAB, line
// breaks as '\n'. Line ends and tabs inside character data are white space
// in these formats and become spaces. Parts with a DOCTYPE or nested past
// the XML depth limit are refused (XmlStream).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/readers/TextSink.h"
#include "workbook/xlsx/XmlStream.h"

namespace lanxi::document {

enum class Markup {
    Wordprocessing,  // w:p, w:t, w:tab, w:br, w:cr; mc:Fallback repeats its mc:Choice and is
                     // skipped
    Presentation,    // a:p, a:t, a:br
    OpenDocument,    // text:p, text:h, their character data, text:s, text:tab, text:line-break
};

class MarkupText : public workbook::XmlHandler {
public:
    MarkupText(Markup markup, TextSink& sink) : markup_(markup), sink_(sink) {}

    void StartElement(std::string_view name, const char** attributes) override;
    void EndElement(std::string_view name) override;
    void Text(std::string_view text) override;

private:
    bool InRun() const;

    Markup markup_;
    TextSink& sink_;
    std::vector<bool> runs_;      // for each open element, whether it is a run (w:r)
    std::uint32_t skipped_ = 0;   // open elements from the first skipped one on
    std::uint32_t textOpen_ = 0;  // open elements whose character data is text
    std::string spaced_;
};

// Parses `xml`, a whole part, as `what` (for reasons). Throws
// workbook::WorkbookError as XmlStream does.
void ReadMarkupText(std::string_view xml, Markup markup, TextSink& sink);

}  // namespace lanxi::document

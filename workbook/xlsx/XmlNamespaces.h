// The namespace each prefix stands for at a point of a document read
// without expat's namespace processing (XmlStream hands on names as
// written). For a handler that must tell an element of the spreadsheet's
// own namespace from an extension's element of the same local name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi::workbook {

class XmlNamespaces {
public:
    // An element opens: its xmlns and xmlns:p attributes bind from here to
    // its end.
    void Enter(const char** attributes);
    void Leave();
    // The namespace of a qualified name ("x:workbookPr", "workbookPr") at
    // the current element; empty when its prefix is bound to none.
    std::string_view UriOf(std::string_view qualified) const;

private:
    struct Binding {
        std::string prefix;
        std::string uri;
        std::uint32_t depth;
    };
    std::vector<Binding> bindings_;
    std::uint32_t depth_ = 0;
};

// Whether `uri` is the spreadsheet's main namespace, transitional or strict.
bool IsSpreadsheetMainNamespace(std::string_view uri);

}  // namespace lanxi::workbook

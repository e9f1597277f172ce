/*
 * Keeps a stack of prefix bindings, each tagged with the depth of the element that declared it.
 * Enter pushes an element's xmlns declarations and Leave pops those of the closing element. UriOf
 * searches from the innermost binding outward, so inner declarations shadow outer ones.
 */
#include "XmlNamespaces.h"

namespace lanxi::workbook {

void XmlNamespaces::Enter(const char** attributes) {
    ++depth_;
    for (; attributes[0] != nullptr; attributes += 2) {
        const std::string_view name = attributes[0];
        if (name == "xmlns") {
            // A default namespace is stored under the empty prefix, which is what UriOf looks for
            // when a name has no colon.
            bindings_.push_back({"", attributes[1], depth_});
        } else if (name.starts_with("xmlns:")) {
            bindings_.push_back({std::string(name.substr(6)), attributes[1], depth_});
        }
    }
}

void XmlNamespaces::Leave() {
    while (!bindings_.empty() && bindings_.back().depth == depth_) bindings_.pop_back();
    if (depth_ > 0) --depth_;
}

std::string_view XmlNamespaces::UriOf(std::string_view qualified) const {
    const std::size_t colon = qualified.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
    for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding) {
        if (binding->prefix == prefix) return binding->uri;
    }
    return {};
}

bool IsSpreadsheetMainNamespace(std::string_view uri) {
    return uri == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           uri == "http://purl.oclc.org/ooxml/spreadsheetml/main";
}

}  // namespace lanxi::workbook

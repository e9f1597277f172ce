/*
 * Reads the text of a zip-based office package. From the package's part names it picks the parts
 * that carry text for the document's kind, then streams each one through a fresh MarkupText
 * handler into the same sink. Pick matches names case-insensitively against an ordered list of
 * patterns. Numbered parts such as headers or slides are ordered by their number, not by their
 * spelling. Errors from the zip and XML layers are rethrown as DocumentError.
 */
#include "OfficeText.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "MarkupText.h"
#include "OwnStream.h"
#include "workbook/sheet/WorkbookError.h"
#include "workbook/xlsx/XmlStream.h"
#include "workbook/xlsx/ZipPackage.h"

namespace lanxi::document {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// "word/header12.xml" with prefix "word/header": 12; -1 when the name is not
// the prefix, digits (none count as 0) and ".xml".
long NumberedPart(const std::string& lowered, std::string_view prefix) {
    // Requires the prefix at the very start, room for ".xml" after it, and ".xml" as the ending.
    if (lowered.rfind(prefix, 0) != 0 || lowered.size() < prefix.size() + 4 ||
        lowered.compare(lowered.size() - 4, 4, ".xml") != 0) {
        return -1;
    }
    const std::string digits = lowered.substr(prefix.size(), lowered.size() - prefix.size() - 4);
    // More than nine digits is refused, so stol cannot overflow. Any other character also gives
    // -1, as in "word/headerx.xml".
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    // For example, "ppt/slides/slide.xml" with prefix "ppt/slides/slide" gives 0.
    return digits.empty() ? 0 : std::stol(digits);
}

// Parts matched by each pattern in turn: a whole name ("….xml"), or the start
// of numbered ones, taken in their numbers' order.
std::vector<std::string> Pick(const std::vector<std::string>& names,
                              std::initializer_list<std::string_view> patterns) {
    std::vector<std::string> parts;
    for (std::string_view pattern : patterns) {
        std::vector<std::tuple<long, std::string>> matched;
        for (const std::string& name : names) {
            const std::string lowered = Lower(name);
            // Whole-name patterns are compared with the lowered name, so "Word/Document.xml"
            // matches, but the result keeps the name as the package spells it.
            const long number = pattern.ends_with(".xml") ? (lowered == pattern ? 0 : -1)
                                                          : NumberedPart(lowered, pattern);
            if (number >= 0) matched.emplace_back(number, name);
        }
        // Tuples sort by number first and then by name, so slide2 comes before slide10, and names
        // with equal numbers keep a fixed order.
        std::sort(matched.begin(), matched.end());
        for (auto& [number, name] : matched) parts.push_back(std::move(name));
    }
    return parts;
}

}  // namespace

std::vector<std::string> TextParts(DocumentKind kind, const std::vector<std::string>& names) {
    switch (kind) {
        case DocumentKind::Wordprocessing:
            return Pick(names, {"word/document.xml", "word/header", "word/footer",
                                "word/footnotes.xml", "word/endnotes.xml", "word/comments.xml"});
        case DocumentKind::Presentation:
            return Pick(names, {"ppt/slides/slide", "ppt/notesslides/notesslide"});
        // Every kind other than the two above is read as an OpenDocument package.
        default:
            return Pick(names, {"content.xml", "styles.xml"});
    }
}

void ReadOfficeText(int fd, DocumentKind kind, TextSink& sink) {
    const Markup markup = kind == DocumentKind::Wordprocessing ? Markup::Wordprocessing
                          : kind == DocumentKind::Presentation ? Markup::Presentation
                                                               : Markup::OpenDocument;
    try {
        const workbook::ZipPackage package = workbook::ZipPackage::FromFile(OwnStream(fd));
        for (const std::string& part : TextParts(kind, package.PartNames())) {
            // Each part gets its own handler, so counters left open by one unbalanced part do not
            // carry over into the next.
            MarkupText handler(markup, sink);
            workbook::XmlStream stream(handler, part);
            package.Stream(part, kDocumentPartLimit, part, stream);
            stream.Finish();
        }
    } catch (const workbook::WorkbookError& error) {
        throw DocumentError(error.what());
    }
}

}  // namespace lanxi::document

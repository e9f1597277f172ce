// The text of a zip-based office document: a word-processing document
// (body, headers, footers, footnotes, endnotes, comments; text boxes are in
// those parts), a presentation (slides in their order, then their notes), or
// an OpenDocument package (content, then the headers and footers of its
// styles). Parts are streamed: inflated in pieces straight into the XML
// parser, never held whole. Throws DocumentError.
#pragma once

#include <string>
#include <vector>

#include "DocumentKind.h"
#include "document/readers/TextSink.h"

namespace lanxi::document {

// The largest a part may inflate to; past it the document fails (a zip bomb
// costs bounded time).
inline constexpr std::uint64_t kDocumentPartLimit = std::uint64_t{4} << 30;

// `kind` is Wordprocessing, Presentation or OpenDocument; `fd` a regular file.
void ReadOfficeText(int fd, DocumentKind kind, TextSink& sink);

// The parts that hold the text of a document of `kind`, in reading order,
// picked from the package's `names`.
std::vector<std::string> TextParts(DocumentKind kind, const std::vector<std::string>& names);

}  // namespace lanxi::document

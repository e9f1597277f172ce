// The text of a PDF document, page by page, as its fonts' ToUnicode maps
// give it. Throws DocumentError.
#pragma once

#include "TextSink.h"

namespace lanxi::document {

// `fd` is a regular file open for reading at offset 0; it is not closed.
void ReadPdfText(int fd, TextSink& sink);

}  // namespace lanxi::document

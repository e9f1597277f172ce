// The text of an HTML or XHTML page: tags dropped, entities decoded, the
// addresses of mailto: links taken, in the page's declared charset. Throws
// DocumentError.
#pragma once

#include "TextSink.h"

namespace lanxi::document {

// `fd` is a regular file open for reading at offset 0; it is not closed.
void ReadHtmlText(int fd, TextSink& sink);

}  // namespace lanxi::document

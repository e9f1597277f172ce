// The text of a web page (HTML or XHTML): what HtmlTokenizer keeps of it,
// read in its declared character set.
//
// The character set is, in this order: a byte order mark; `charset` when
// given (what a mail part says of its page); the page's own declaration in
// its first 8 KiB (<meta charset=...>, <meta http-equiv content="...;
// charset=...">); else the program's choice between UTF-8 and code page 936
// for text.
#pragma once

#include <string_view>

#include "TextSink.h"

namespace lanxi::document {

void ReadHtmlText(int fd, TextSink& sink);
void ReadHtmlText(int fd, TextSink& sink, std::string_view charset);

// The charset a page declares in `start` (its first bytes), empty when none.
std::string DeclaredHtmlCharset(std::string_view start);

}  // namespace lanxi::document

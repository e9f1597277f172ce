// The text of a PDF, through poppler: every page's text in reading order
// (columns read one after another, as a person reads them), Chinese
// included where the fonts carry ToUnicode maps, each line ended by '\n'.
//
// A PDF encrypted without an open password (restrictions only) is read; one
// that needs a password fails with DocumentError("PDF 设有打开密码"). A
// damaged PDF fails with a reason. poppler reads the file through its own
// descriptor in pieces, never whole into memory, and its messages about
// damage are silenced: they would reach the terminal, not the user.
#pragma once

#include "TextSink.h"

namespace lanxi::document {

void ReadPdfText(int fd, TextSink& sink);

}  // namespace lanxi::document

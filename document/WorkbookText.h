// The text of every worksheet of a workbook (.xlsx, .xlsm, .xlsb, .xls), each as
// the workbook step gives its used range (cells as they are shown: a number
// in General format as its digits), in UTF-8. Throws DocumentError.
#pragma once

#include "document/readers/TextSink.h"

namespace lanxi::document {

void ReadWorkbookText(int fd, TextSink& sink);

}  // namespace lanxi::document

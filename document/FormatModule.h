// Where the program finds the readers of PDF, mail and archives
// (document/readers/DocumentFormats.h): in the module lanxi-documents.so
// (base/OwnModule.h), opened on the first such document, so that a run that
// meets none never loads poppler, GMime, libarchive and what they pull in.
#pragma once

#include "document/readers/DocumentFormats.h"

namespace lanxi::document {

// The readers: the linked ones when UseDocumentFormats was called, else the
// module's, opened on the first call (thread-safe). When the module is
// missing, damaged or of another build, every call throws DocumentError
// with the reason, which fails that document, not the run.
const DocumentFormats& DocumentFormatReaders();

// Takes `formats` in place of the module (programs and tests that link the
// readers). Call before the first document is read.
void UseDocumentFormats(const DocumentFormats& formats);

}  // namespace lanxi::document

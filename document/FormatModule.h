// Where the program finds the readers of PDF, mail and archives
// (document/readers/DocumentFormats.h): in the module lanxi-documents.so,
// opened on the first such document, so that a run that meets none never
// loads poppler, GMime, libarchive and the libraries below them.
//
// The module is taken only from one place, fixed when the program is built
// relative to the program's own file (/proc/self/exe): beside it in the
// build tree, in the install's lib/lanxi folder when installed; never from a
// search path that the environment or an input could change.
#pragma once

#include <string>

#include "document/readers/DocumentFormats.h"

namespace lanxi::document {

// The readers: linked ones when UseDocumentFormats was called, else the
// module's, opened on the first call (thread-safe). When the module is
// missing, damaged or of another build, every call throws DocumentError
// with the reason, which fails that document, not the run.
const DocumentFormats& DocumentFormatReaders();

// Takes `formats` in place of the module (programs and tests that link the
// readers). Call before the first document is read.
void UseDocumentFormats(const DocumentFormats& formats);

// The absolute path the module is opened from.
std::string DocumentsModulePath();

}  // namespace lanxi::document

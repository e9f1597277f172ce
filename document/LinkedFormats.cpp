// Linked into test and bench programs that read documents in-process: they
// take the readers linked into them, as they have no module beside them.
#include "FormatModule.h"

namespace {

const bool kUsingLinkedFormats = [] {
    lanxi::document::UseDocumentFormats(lanxi::document::LinkedDocumentFormats());
    return true;
}();

}  // namespace

// The entry of lanxi-documents.so, the one symbol it exports
// (DocumentsModule.map).
#include "DocumentFormats.h"

extern "C" __attribute__((visibility("default"))) const lanxi::document::DocumentFormats*
lanxi_document_formats() {
    return &lanxi::document::LinkedDocumentFormats();
}

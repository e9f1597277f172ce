// The readers of the documents whose libraries are heavy to load (PDF
// through poppler, mail through GMime, archives through libarchive), as one
// table: what the module lanxi-documents.so hands the program
// (base/OwnModule.h), and what a program that links lanxi_document_formats
// has at once.
#pragma once

#include "TextSink.h"
#include "base/OwnModule.h"

namespace lanxi::document {

struct DocumentFormats {
    OwnModuleStamp stamp;
    void (*read_pdf)(int fd, TextSink& sink);
    void (*read_mail)(int fd, TextSink& sink, const MemberReader& attachments, int depth);
    void (*read_archive)(int fd, TextSink& sink, const MemberReader& members, int depth);
};

// The readers themselves, linked into the caller.
const DocumentFormats& LinkedDocumentFormats();

inline constexpr char kDocumentsModule[] = "lanxi-documents.so";
// The module's one exported function: const DocumentFormats* ().
inline constexpr char kDocumentFormatsEntry[] = "lanxi_document_formats";

}  // namespace lanxi::document

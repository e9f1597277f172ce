// The readers of the documents whose libraries are heavy to load (PDF
// through poppler, mail through GMime, archives through libarchive), as one
// table: what the module lanxi-documents.so hands the program, and what a
// program that links lanxi_document_formats has at once.
//
// Module and program pass C++ objects (TextSink, MemberReader, std::string)
// and exceptions (DocumentError) to each other, so a module is only taken
// from the same build as the program: `version` and `layout` must match.
#pragma once

#include "TextSink.h"

namespace lanxi::document {

// Raised whenever the table or the types it passes change.
inline constexpr int kDocumentFormatsLayout = 1;

struct DocumentFormats {
    int layout;
    const char* version;  // the program's version, e.g. "1.0.0"
    void (*read_pdf)(int fd, TextSink& sink);
    void (*read_mail)(int fd, TextSink& sink, const MemberReader& attachments, int depth);
    void (*read_archive)(int fd, TextSink& sink, const MemberReader& members, int depth);
};

// The readers themselves, linked into the caller.
const DocumentFormats& LinkedDocumentFormats();

// The name of the module's one exported function, of type DocumentFormatsEntry.
inline constexpr char kDocumentFormatsEntry[] = "lanxi_document_formats";
using DocumentFormatsEntry = const DocumentFormats* (*)();

}  // namespace lanxi::document

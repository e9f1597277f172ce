// Reads a file as the text of what it is (DocumentKind), for the e-mail and
// mobile steps: documents, and the members of archives and the attachments
// of mails, which are documents in their turn, to a bounded depth.
#pragma once

#include "DocumentKind.h"
#include "document/readers/TextSink.h"

namespace lanxi::document {

// Containers inside containers: a member deeper than this fails its file.
inline constexpr int kMaxDepth = 4;

// Hands the text of the file at `fd`, of `kind`, to `sink`. `depth` is 0
// for a file the user gave, 1 for its members and so on. Plain text is
// decoded from code page 936 or UTF-8 as the text step decides, up to its
// first zero byte; a binary file gives no text. Throws DocumentError with
// the reason (the workbook readers' reasons included).
void ReadDocument(int fd, DocumentKind kind, TextSink& sink, int depth);

// What containers hand their members to: ReadDocument of the member's kind.
// Throws DocumentError past kMaxDepth.
void ReadMember(int fd, const std::string& name, int depth, TextSink& sink);

}  // namespace lanxi::document

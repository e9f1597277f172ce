// What a file is, decided by its content, never by its name.
#pragma once

#include <cstddef>
#include <string_view>

namespace lanxi::document {

enum class DocumentKind {
    Text,            // plain text: code page 936 or UTF-8, read as the text step reads it
    Utf16Le,         // text that begins with the UTF-16 byte order mark FF FE
    Utf16Be,         // ... FE FF
    Wordprocessing,  // .docx / .docm
    Presentation,    // .pptx
    Workbook,        // .xlsx / .xlsm, and .xls (or an encrypted .xlsx) in a compound file
    OpenDocument,    // .odt / .ods / .odp and the other OpenDocument packages
    Pdf,
    Html,
    Mail,     // one message (.eml) or a mailbox (mbox)
    Archive,  // zip, tar, gzip and the other archive formats
    Binary,   // none of the above: a picture, a program, another compound file
};

// How much of a file's start the content checks look at (the zip and
// compound containers are opened to look inside).
inline constexpr std::size_t kSniffBytes = 8192;

// The kind of the file open at `fd` (a regular file, read with pread, its
// offset left alone). A container that cannot be opened is what its
// signature says (its reader then fails with the reason). Throws
// DocumentError when the file cannot be read.
DocumentKind SniffDocument(int fd);

// The kind that `head`, the first kSniffBytes of a file (all of it when
// shorter), shows without looking inside a container: a zip is Archive, a
// compound file Binary, until the container says more.
DocumentKind SniffHead(std::string_view head);

}  // namespace lanxi::document
